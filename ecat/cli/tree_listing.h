#pragma once

#include <QString>
#include <QTextStream>

namespace ecat::store {
class Store;
}

namespace ecat::cli {

// Prints a catalog's tree as `tree` does: the lines about rows left out on `err`, then one
// record a row in display order on `out` (depth, Child, Parent, name, designation, Kol, GZak,
// KZak). The rows are linked by the tree's own rules; their texts go out as the UTF-8 the
// database holds, never decoded, since a large tree is listed in about the time the database
// takes to read it.
void printTree(store::Store &store, const QString &treeTable, bool english, QTextStream &out, QTextStream &err);

} // namespace ecat::cli
