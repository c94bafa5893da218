#pragma once

#include "catalog/catalog_register.h"
#include "web/web_pictures.h"

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace ecat::store {
class Store;
}

namespace ecat::web {

// Pictures rendered so far, by lower-case source file name: a drawing shown by several
// catalogs or rows is rendered once.
struct PictureCache {
    QString folder; // the edition's pictures folder
    QHash<QString, WebPicture> rendered;
    QStringList missing;
};

struct CatalogWritten {
    int rows = 0;
    QJsonObject summary; // the catalog's entry of edition.js
};

// Writes one catalog's data scripts into `dataFolder`/<Tree>/ and its pictures into the cache's folder.
CatalogWritten writeCatalogData(store::Store &store, const catalog::CatalogEntry &catalog, const QString &dataFolder,
                                PictureCache &pictures);

// A data script: "ECAT.<call>(<arguments as JSON>);". Throws StoreError when it cannot be written.
void writeDataScript(const QString &path, const QString &call, const QByteArray &arguments);

} // namespace ecat::web
