#pragma once

// The web edition: catalogs of the workspace as a folder of static files that a browser opens
// from a disk (file://) or from any web server. Layout of DIR:
//   index.html, app.css, *.js     the reader, compiled into the program
//   data/edition.js              catalogs, characteristic dictionary, information pages
//   data/<Tree>/t<k>.js          tree rows with their characteristics in chunks (chunk 0: the
//                                roots and the small branches)
//   data/<Tree>/p<n>.js          an illustration: its files, natural size and positions
//   data/<Tree>/search.js        every row in display order with its parent and chunk
//   pictures/                    every illustration rendered once
//   pages/                       the information pages
// Data are scripts, not JSON: browsers refuse fetches from file://. DIR is built beside itself
// and put in place by one rename, so it holds a whole edition or none.

#include "catalog/catalog_register.h"

#include <QString>
#include <QStringList>

namespace ecat::store {
class Store;
}

namespace ecat::web {

struct WebOutcome {
    QString root;
    int catalogs = 0;
    int rows = 0;
    int pictures = 0;            // illustration files rendered
    QStringList missingPictures; // referenced but unreadable
    QStringList pages;
    qint64 bytes = 0;            // size of the whole edition
};

// Writes the edition of `catalogs` into `outDir`. `english` opens it in English. A folder that
// is there and holds no earlier web edition is refused (StoreError), so nothing else is replaced.
WebOutcome publishWebEdition(store::Store &store, const QString &programFolder, const QList<catalog::CatalogEntry> &catalogs,
                             const QString &outDir, bool english);

} // namespace ecat::web
