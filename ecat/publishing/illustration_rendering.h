#pragma once

#include "store/catalog_schema.h"

#include <QImage>
#include <QSize>
#include <QString>

namespace ecat::store {
class Store;
}

// The illustration as printed books show it: the drawing with its position numbers and leaders.
namespace ecat::publishing {

// The cached rendering of the picture stored as `storedPath` ("..\Ris\R17.dxf" is cached as
// R17_1.jpg beside it) when it can be read; otherwise the drawing rendered with the positions of
// illustration `illustration`, written to that cache for later prints (unless the catalog is
// read-only or the file cannot be written) and returned. At most `most` pixels, keeping its
// shape (an empty size: as large as it is). A null image when neither can be read.
QImage illustrationWithPositions(store::Store &store, const schema::CatalogTables &tables, int illustration,
                                 const QString &storedPath, QSize most = {});

} // namespace ecat::publishing
