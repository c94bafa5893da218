#pragma once

#include "store/catalog_schema.h"

#include <QList>
#include <QString>
#include <optional>

namespace ecat::store {
class Store;
}

namespace ecat::app {

// One row of the register Modif: a catalog.
struct CatalogEntry {
    qint64 rowId = 0;
    QString name;        // ModifM
    QString nameEn;      // ModifMEn
    schema::CatalogTables tables; // as stored; checked before use as identifiers
    QString infoPage;    // HTMLLink, empty when null
    QString about;       // About
    bool exported = false; // Exprt
};

// The register's rows in table order.
QList<CatalogEntry> listCatalogs(store::Store &store);
// A catalog by its Russian name or its tree table name; the first match in table order.
std::optional<CatalogEntry> findCatalog(store::Store &store, const QString &nameOrTreeTable);
// The texts of a register row that the open dialog's grid edits.
enum class RegisterText { Name, NameEn, About };
QString textOf(const CatalogEntry &entry, RegisterText text);
// Writes one of them (names are cut to their 255 characters).
void updateCatalogText(store::Store &store, qint64 rowId, RegisterText text, const QString &value);

} // namespace ecat::app
