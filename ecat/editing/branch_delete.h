#pragma once

#include "store/catalog_schema.h"

#include <QString>
#include <QVector>

namespace ecat::store {
class Store;
}

// Deleting branches of a catalog's structure tree. Each delete runs in one transaction, as a few
// set-based statements whatever the size of the branch.
namespace ecat::editing {

// What a delete removed, for the window to take the rows out of its tree.
struct BranchDeletion {
    QVector<int> tops;    // the rows deleted with their subtrees
    QVector<int> removed; // every removed row: the tops first, then their descendants
};

// The question the normal delete asks, and its caption.
QString deleteBranchQuestion();
QString deleteBranchCaption();

// The normal delete of a row. A top-level row goes with its whole subtree and the picture links
// of every removed row. A row under a parent goes with every occurrence of its item under every
// occurrence of the parent item (rows with its item key under rows with the parent's key), with
// their subtrees and picture links. Hotspot rows, prices and characteristic values stay. A row
// or parent without an item key (a row never saved) stands only for itself. Throws StoreError
// when the row is gone.
BranchDeletion deleteBranch(store::Store &store, const schema::CatalogTables &tables, int child);

} // namespace ecat::editing
