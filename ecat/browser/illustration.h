#pragma once

#include "store/catalog_schema.h"

#include <QPoint>
#include <QSizeF>
#include <QString>
#include <optional>

namespace ecat::store {
class Store;
}

// Which picture belongs to which tree node, where its file is, and its position hotspots.
namespace ecat::browser {

struct IllustrationRef {
    int number = 0;       // RisLink.NmRis
    QString storedPath;   // RisLink.PathRis as stored ("..\Ris\" + file name)
    QString caption;      // NameRis
    QString captionEn;    // NameRisEn
};

// The illustration linked to a tree row (the first link row that has a registered picture).
std::optional<IllustrationRef> illustrationOf(store::Store &store, const schema::CatalogTables &tables, int child);

// The file of a stored picture path: its file name in the picture folder beside the data folder.
// A stored name that holds a folder separator or is "..", or a symbolic link that leads out of the
// picture folder, is refused with StoreError, so nothing outside the picture folder is ever opened.
// When no file has the exact name, a file whose name differs only in letter case is taken.
QString picturePath(const QString &dataFolder, const QString &storedPath);

// One position hotspot: a leader from (x1, y1) to (x2, y2), natural picture pixels.
struct Position {
    qint64 rowId = 0;
    int illustration = 0; // RisL
    QString itemKey;      // FNNL
    std::optional<int> child; // ChildL
    QString number;       // Poz
    QString hint;         // NameSysL
    std::optional<int> x1, x2, y1, y2;
    bool complete() const { return x1 && x2 && y1 && y2; }
};

// The position rows of an illustration in table order.
QList<Position> positionsOf(store::Store &store, const schema::CatalogTables &tables, int illustration);

// Top-left corner of a position's label of the given size: beyond the end of the leader, away
// from the pointed place (right of the end when x1 ≤ x2, else left; below when y1 < y2, else
// above). Points are divided by the scales and shifted by the picture's offset; rounding is to
// the nearest integer, halves to even.
QPoint labelTopLeft(const Position &position, double scaleX, double scaleY, QSizeF label, QPointF offset = {});

enum class SidePicture { ExternalView, InstallationSite };
// The external-view or installation-site picture of a row, as a stored path.
std::optional<QString> sidePictureOf(store::Store &store, const schema::CatalogTables &tables, int child,
                                     const QString &itemKey, SidePicture kind);
// Whether the row has an illustration of its own (it is an assembly with a drawing).
bool hasOwnIllustration(store::Store &store, const schema::CatalogTables &tables, int child, const QString &itemKey);

} // namespace ecat::browser
