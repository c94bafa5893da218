#pragma once

#include <QString>
#include <QVector>

namespace ecat::store {
class Store;
}

namespace ecat::composition {

// Deletes these rows of a tree with everything below them (a row left without its parent
// would drop out of the tree). Their picture links and hotspots stay. One transaction;
// returns the Child numbers deleted.
QVector<int> deleteTreeRows(store::Store &store, const QString &treeTable, const QVector<int> &children);

} // namespace ecat::composition
