#pragma once

#include <QString>

namespace ecat::store {
class Store;
}

namespace ecat::editing {

// Removes a row the editor added and that was never saved (no name), with any rows below it and
// their picture links. Nothing else refers to such a row. False when the row is gone or has a
// name (it was saved meanwhile): then nothing is removed. One transaction.
bool removeNeverSavedRow(store::Store &store, const QString &treeTable, const QString &pictureLinkTable, int child);

} // namespace ecat::editing
