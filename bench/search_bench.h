#pragma once

#include "store/catalog_schema.h"

#include <QString>
#include <functional>

namespace ecat::store {
class Store;
}

// Times the parametric search on a generated catalog, its characteristic values topped up to
// 300,000: three characteristic criteria and one name criterion, the marks of the found items
// set in the tree ("Только найденные"). Baseline: one hand-written statement that marks the
// same rows. `report(name, value, baseline, unit, target)` prints one line.
void benchSearch(ecat::store::Store &store, const ecat::schema::CatalogTables &tables, int runs,
                 const std::function<void(const QString &, double, double, const QString &, const QString &)> &report);
