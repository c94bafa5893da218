#pragma once

#include "autoplace/position_matching.h"

#include <QSet>

namespace ecat::store {
class Store;
}
namespace ecat::picture {
class Picture;
}

// Positions proposed from the callouts found on an item's drawing, and writing the accepted ones.
namespace ecat::autoplace {

// The item's own children, in tree order.
QList<editing::WorkTreeRow> drawingChildren(store::Store &store, const schema::CatalogTables &tables, int assembly);
// The children that have a position on the illustration already.
QSet<int> placedChildren(store::Store &store, const schema::CatalogTables &tables, int illustration);

// Finds the callouts on `drawing` and matches them with the item's children; children placed
// on the illustration already are left out unless `includePlaced`. Nothing is written.
Matching proposePositions(store::Store &store, const schema::CatalogTables &tables, int assembly, int illustration,
                          const picture::Picture &drawing, bool includePlaced, QString *error = nullptr);

// Writes proposals as ordinary positions of the illustration, all in one transaction: whole or
// not at all. A child placed already is skipped, or with `replace` its positions on this
// illustration are replaced. Returns the positions written.
int applyProposals(store::Store &store, const schema::CatalogTables &tables, int illustration,
                   const QList<Proposal> &proposals, bool replace);

} // namespace ecat::autoplace
