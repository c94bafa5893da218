#pragma once

#include "browser/tree_data.h"
#include "store/catalog_schema.h"

#include <QVector>

#include <optional>

namespace ecat::store {
class Store;
}

// Copying an item with its branch from one catalog into another.
namespace ecat::composition {

struct BranchCopyResult {
    int newRoot = 0;   // the copy of the dragged item
    int rows = 0;
    int pictureLinks = 0;
    int hotspots = 0;
    QVector<browser::TreeRow> copiedRows; // as written, breadth first
};

// Copies the source row `sourceChild` with its whole branch into the target tree, under
// `targetParent` (a target row) or at the top level. The rows are numbered breadth first from
// the target's largest Child + 1 (0 in an empty target), siblings in the order of their Child.
// The copied root carries no order mark, an order quantity of 0 and no group labels; no copied
// row has a sort position. Each copied row's picture links are copied; for the first picture
// link of each copied row, the illustration's hotspots are copied when the target has none for
// it yet, their ChildL moved to the new numbers of copied items. One transaction.
// Throws StoreError (nothing changed) when a row is missing or a statement fails.
BranchCopyResult copyBranch(store::Store &store, const schema::CatalogTables &source, int sourceChild,
                            const schema::CatalogTables &target, std::optional<int> targetParent);

} // namespace ecat::composition
