#pragma once

#include "store/catalog_schema.h"

#include <QString>

namespace ecat::store {
class Store;
}

// A save that gives an item the key of another item makes the two one item.
namespace ecat::editing {

// The question asked before such a save; an answer other than Yes writes nothing.
QString mergeQuestion();

// True when `newKey` is another item's key than `oldKey`: a row of the catalog's tree, a
// characteristic value (shared by all catalogs) or a price row of the catalog has it.
bool keyOfAnotherItem(store::Store &store, const schema::CatalogTables &tables, const QString &oldKey,
                      const QString &newKey);

// Before `oldKey` is renamed to `newKey`: drops the old item's values of characteristics the
// other item has a value of, and its price row when the other item has one, so that the
// merged item keeps one value per characteristic and one price row (the other item's).
// Nothing happens when no item has `newKey`.
void dropWhatTheOtherItemHas(store::Store &store, const schema::CatalogTables &tables, const QString &oldKey,
                             const QString &newKey);

} // namespace ecat::editing
