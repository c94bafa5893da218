#pragma once

#include "store/catalog_schema.h"

#include <QString>
#include <functional>

namespace ecat::store {
class Store;
}

// Times the tree editor's set-based statements on a generated catalog: deleting a top-level
// branch of 10,000 rows below it (with a picture link on every row) and renumbering SortPoz of the
// whole tree. Baseline: the written-out algorithms, a statement per row, each committed by itself
// as they run without a transaction (the renumbering's baseline is timed on its first rows and
// scaled to the whole tree); the same per-row statements inside one transaction are printed too.
// `report(name, value, baseline, unit, target)` prints a line.
void benchTreeEditing(ecat::store::Store &store, const ecat::schema::CatalogTables &tables, int runs,
                      const std::function<void(const QString &, double, double, const QString &, const QString &)> &report);

// The same edits through the main window with the tree editor on the generated catalog, its
// first system expanded: adding a row beside the current one, deleting a branch of 10,000 rows
// and a drag-mode press that renumbers the whole tree first. Baseline: the same edit followed by
// a reload of the whole tree, which the window never does.
void benchTreeEditingWindow(const QString &workspace, const QString &configFolder, const ecat::schema::CatalogTables &tables,
                            int runs,
                            const std::function<void(const QString &, double, double, const QString &, const QString &)> &report);
