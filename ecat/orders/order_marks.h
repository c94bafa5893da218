#pragma once

#include <QString>

namespace ecat::store {
class Store;
}

namespace ecat::orders {

// The number of tree rows whose order mark is set.
int CountMarked(store::Store &store, const QString &treeTable);

} // namespace ecat::orders
