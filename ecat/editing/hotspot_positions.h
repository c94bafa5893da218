#pragma once

#include "browser/illustration.h"
#include "store/catalog_schema.h"

#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>

namespace ecat::store {
class Store;
}

// The position hotspots an author places on an illustration: the rows of the catalog's position
// list, each a leader from the pointed place (x1, y1) to the place of its label (x2, y2) in the
// picture's natural pixels, bound to one item of the assembly's subtree.
namespace ecat::editing {

inline const QString kNoPositionTextText = QStringLiteral("Вы не ввели номер позиции!!!");
// The label text of a position: a number of up to 3 characters or a designation of up to 22.
enum class PositionType { Designation, Number };
int positionTextLimit(PositionType type);

// A refusal the user must read (an empty position text).
class PositionRefused : public std::runtime_error {
public:
    explicit PositionRefused(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// One row of the work tree the position dialog offers.
struct WorkTreeRow {
    int child = 0;
    int parent = -1;
    QString name;        // NameSys
    QString designation; // Obozn
    QString key;         // FNN
    std::optional<double> orderQuantity; // KZak; none for the assembly itself
};

// The assembly and its whole subtree, breadth first: the assembly first, then the children of
// each row in turn (tree order among siblings). Every Child is taken once, so a cycle in the
// tree cannot make it endless. Empty when the row does not exist.
QList<WorkTreeRow> workTree(store::Store &store, const schema::CatalogTables &tables, int assembly);

// The first position of any illustration of the catalog bound to `child`: its Poz.
std::optional<QString> existingPositionOf(store::Store &store, const schema::CatalogTables &tables, int child);
QString existingPositionQuestion(const QString &position);

struct NewPosition {
    int illustration = 0; // RisL
    QString text;         // Poz, trimmed before it is stored
    WorkTreeRow item;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
// Stores a new position row; returns its row id. An empty text throws PositionRefused.
qint64 addPosition(store::Store &store, const schema::CatalogTables &tables, const NewPosition &position);
// Sets a position's text. An empty text throws PositionRefused; false when the row is gone.
bool changePosition(store::Store &store, const schema::CatalogTables &tables, qint64 rowId, const QString &text);
// False when the row is gone.
bool deletePosition(store::Store &store, const schema::CatalogTables &tables, qint64 rowId);

// The label a position of this type gets without typing: the item's designation (its name when it
// has none), or the next free whole number of the illustration; cut to the type's limit.
QString defaultPositionText(store::Store &store, const schema::CatalogTables &tables, int illustration,
                            const WorkTreeRow &item, PositionType type);

// Writes the illustration's rendering with its positions burnt in ("R5.bmp" gives "R5_1.jpg"
// beside it); the illustration and its rows are not changed. Returns the rendering's path;
// StoreError when the picture cannot be read or written.
QString burnPositions(store::Store &store, const schema::CatalogTables &tables, int illustration,
                      const QString &picturePath);

} // namespace ecat::editing
