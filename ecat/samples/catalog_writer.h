#pragma once

#include "store/catalog_schema.h"

#include <QImage>
#include <QSqlQuery>
#include <QString>

namespace ecat::store {
class Store;
}

namespace ecat::catalog {
class PendingPictures;
}

namespace ecat::samples {

struct ItemSpec {
    QString name;
    QString nameEn;
    QString designation;   // empty: none ("_")
    QString designationEn;
    QString quantity;
    QString lkn;
    QString group;
    QString groupEn;
};

// Fills one catalog's tables: tree rows, pictures and their links, positions, characteristics.
// Runs inside the caller's transaction; statements are prepared once and reused.
class CatalogWriter {
public:
    CatalogWriter(store::Store &store, const schema::CatalogTables &tables, const QString &pictureFolder);

    // Adds a tree row under `parent` (-1: top level); returns its Child.
    int addItem(int parent, const ItemSpec &item);
    QString keyOf(int child) const;
    // A characteristic value of an item key.
    void addValue(const QString &key, int characteristic, const QString &value, const QString &valueEn);
    // Saves a picture into the picture folder as prefix + number + "." + format and registers it.
    int addPicture(const QImage &image, const QString &prefix, const char *format);
    // Saves a picture file's bytes as prefix + number + "." + extension and registers it.
    int addPictureFile(const QByteArray &bytes, const QString &prefix, const QString &extension);
    void linkIllustration(int child, int picture, const QString &caption, const QString &captionEn);
    void linkSidePictures(int child, int externalView, int installationSite);
    void addPosition(int picture, int child, const QString &number, QPoint pointed, QPoint label);
    // Every picture file this writer has started to write, for clean-up after a failure.
    const QStringList &writtenFiles() const { return m_writtenFiles; }
    // Notes each picture file in `pending` before it is written, so that a killed run's files
    // are found and removed later.
    void setPendingPictures(catalog::PendingPictures *pending) { m_pending = pending; }

private:
    store::Store &m_store;
    schema::CatalogTables m_tables;
    QString m_pictureFolder;
    QHash<int, ItemSpec> m_items;
    QStringList m_writtenFiles;
    catalog::PendingPictures *m_pending = nullptr;
    QHash<int, int> m_sortPozOfParent;
    int m_nextChild = 0;
    QSqlQuery m_insertItem;
    QSqlQuery m_insertValue;
    QSqlQuery m_insertLink;
    QSqlQuery m_insertPosition;
};

} // namespace ecat::samples
