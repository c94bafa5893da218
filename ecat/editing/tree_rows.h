#pragma once

#include "browser/tree_data.h"

#include <QString>
#include <optional>

namespace ecat::store {
class Store;
}

// New rows of a catalog's structure tree. Rows are addressed by their Child number; every
// function that writes runs in one transaction.
namespace ecat::editing {

// The key of the next new row: the largest Child + 1, 0 in an empty tree. Throws StoreError
// when the largest Child leaves no number after it.
int newChildKey(store::Store &store, const QString &treeTable);

// One row as the tree shows it. Throws StoreError when the table has no row with that Child.
browser::TreeRow readTreeRow(store::Store &store, const QString &treeTable, int child);

// Where a new row goes: at the current row's level, or under it.
enum class AddPlace { CurrentLevel, UnderCurrent };

// The Parent of a new row placed beside or under the current row (none: the tree is empty).
// At the current level a row without a Parent, or no current row at all, gives -1; under the
// current row there must be one: nullopt then (addNeedsFirstLevelText).
std::optional<int> parentForNewRow(const std::optional<browser::TreeRow> &current, AddPlace place);

// The message for a sub-level asked for without a current row.
QString addNeedsFirstLevelText();

// Adds an empty row under that parent (-1: a top-level row), which must exist, with the next key
// and nothing else filled: its SortPoz stays empty until the next renumbering. Returns the row.
browser::TreeRow addTreeRow(store::Store &store, const QString &treeTable, int parent);

} // namespace ecat::editing
