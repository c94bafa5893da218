#pragma once

#include "browser/tree_data.h"

namespace ecat::editing {

// The tree rows that hold an item key (every occurrence of the item), as the browser shows
// them, ascending by Child: what a window updates in its tree after a save.
QVector<browser::TreeRow> occurrenceRows(store::Store &store, const QString &treeTable, const QString &itemKey);

} // namespace ecat::editing
