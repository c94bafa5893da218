#pragma once

#include "store/catalog_schema.h"

#include <QString>
#include <functional>

namespace ecat::store {
class Store;
}

// Times the save of an item that occurs 5,000 times in a generated catalog with a new name: the
// tree rows, characteristic values, price row, picture links, positions and order line all follow
// the new key. Baseline: the same rename one row at a time, each statement committed by itself,
// as the written-out algorithm runs. `report(name, value, baseline, unit, target)` prints a line.
void benchItemRename(ecat::store::Store &store, const ecat::schema::CatalogTables &tables, int runs,
                     const std::function<void(const QString &, double, double, const QString &, const QString &)> &report);
