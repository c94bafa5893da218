#pragma once

#include "publishing/paper_catalog_ahead.h"
#include "report/report_model.h"
#include "store/catalog_schema.h"

#include <QString>
#include <memory>
#include <optional>

namespace ecat::store {
class Store;
}

namespace ecat::publishing {

// The picture a printed page shows for an illustration: its cached rendering with the positions
// drawn in (the picture's name + "_1.jpg") when that reads; otherwise the drawing is rendered
// with its positions and cached first (on a read-only catalog it is rendered when its page is
// painted). Null when neither the cache nor the drawing can be read. Nothing is held in memory:
// the source reads its file when its page is painted.
// The store must outlive the source (it is read again only for a catalog that takes no files).
std::shared_ptr<const report::PictureSource> printedPicture(store::Store &store, const schema::CatalogTables &tables,
                                                            int illustration, const QString &storedPath);

// The same illustration to be made ready while the book is written (PicturesAhead): its cached
// rendering, or the drawing to render into it with the positions of illustration
// `illustration`. None when neither the cache nor the drawing is there, or when the catalog is
// read-only and has no cached rendering (printedPicture renders those in memory).
std::optional<PrintedIllustration> illustrationToPrint(store::Store &store, const schema::CatalogTables &tables,
                                                       int illustration, const QString &storedPath);

} // namespace ecat::publishing
