#pragma once

#include "store/catalog_schema.h"

#include <QString>
#include <QVector>

namespace ecat::store {
class Store;
}

namespace ecat::composition {

// Deletes these rows of a tree with everything below them (a row left without its parent
// would drop out of the tree). Their picture links go too, except those of an item another
// row of the catalog still has; hotspots stay. One transaction; returns the Child numbers
// deleted.
QVector<int> deleteTreeRows(store::Store &store, const schema::CatalogTables &tables, const QVector<int> &children);

} // namespace ecat::composition
