#pragma once

#include "store/catalog_schema.h"

#include <QString>
#include <functional>

namespace ecat::store {
class Store;
}

using Report = std::function<void(const QString &, double, double, const QString &, const QString &)>;

// Times publishing four catalogs that show 5,000 pictures beside cp of the same picture files,
// and the picture clean-up of a folder of 10,000 files of which 2,000 nobody references.
// `report(name, value, baseline, unit, target)` prints one line.
void benchPublishing(const QString &folder, int runs, const Report &report);
// Times the catalog check of a generated catalog.
void benchCatalogCheck(ecat::store::Store &store, const ecat::schema::CatalogTables &tables, int runs, const Report &report);
