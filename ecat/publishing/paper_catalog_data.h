#pragma once

#include "publishing/paper_catalog_choice.h"
#include "store/catalog_schema.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace ecat::store {
class Store;
}

// The content of a paper catalog, read from the catalog before anything is laid out.
namespace ecat::publishing {

// One line of a group's parts table.
struct BookLine {
    int child = 0;
    QString name;         // group label + " " + name
    QString designation;  // empty when the stored one holds "_"
    QString quantity;
    QStringList values;   // one per chosen characteristic, in column order
};

// A group of the book: a tree node with children (its own line, then its children's), or an
// item without children that has an illustration of its own (the picture alone).
struct BookGroup {
    int child = 0;
    int parentGroup = -1;  // index of the nearest enclosing group, -1 at the top
    int depth = 0;         // of the node in the tree
    QString heading;       // group label + " " + name
    QString caption;       // "Рис.  " + the illustration's name; empty without illustration
    QString storedPath;    // RisLink.PathRis of the illustration; empty without one
    int pictureNumber = 0; // NmRis
    bool pictureOnly = false;
    QVector<BookLine> lines;
    bool hasPicture() const { return !storedPath.trimmed().isEmpty(); }
};

struct BookData {
    QVector<PaperCharacteristic> columns;
    QVector<BookGroup> groups;  // in the tree's display order
};

// Reads the groups of the catalog in the tree's display order (a reader expects the book to
// follow the tree), each with the values of the chosen characteristics. A node's illustration is
// the first picture linked to its item that has a stored path. An item without children and
// without illustration is left out.
BookData loadBook(store::Store &store, const schema::CatalogTables &tables, const QVector<PaperCharacteristic> &columns);

// A designation as the book prints it: empty when it holds "_".
QString printedDesignation(const QString &designation);

} // namespace ecat::publishing
