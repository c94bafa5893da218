#pragma once

#include "catalog/catalog_register.h"
#include "store/catalog_schema.h"

#include <QString>
#include <stdexcept>

namespace ecat::store {
class Store;
}

// Creating, opening and deleting catalogs. Every command applies whole or not at all:
// a failure leaves no register row and no half-made tables.
namespace ecat::catalog {

// A command refused for a reason the user must read (the text is the message to show).
class CatalogRefused : public std::runtime_error {
public:
    explicit CatalogRefused(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

inline const QString kNormTemplateName = QStringLiteral("OtrNormAuto1");

// The table names of the next catalog: one more than the largest number in TreeLink.
// Throws StoreError when a TreeLink's number is not an integer.
schema::CatalogTables nextCatalogTables(store::Store &store);

// An empty catalog with its four tables and the shared tables that are missing.
schema::CatalogTables createCatalog(store::Store &store, const QString &name, const QString &nameEn);

// A copy of an existing catalog's four tables, rows and indexes, under new names. The source is
// read again by its tree table inside the command's transaction; one that is gone is refused.
schema::CatalogTables createVariant(store::Store &store, const CatalogEntry &source, const QString &name,
                                    const QString &nameEn);

// The industry-norm template beside a data folder: the folder with its last two components
// removed + "/OtrNormAuto1.sqlite" (for Baza/Item/Baza that is Baza).
QString normTemplateFile(const QString &dataFolder);

// A catalog whose tree is the template's tree. A missing template refuses the command.
schema::CatalogTables createFromNorm(store::Store &store, const QString &templateFile, const QString &name,
                                     const QString &nameEn);

struct OpenedCatalog {
    CatalogEntry entry;
    QStringList addedColumns; // columns an old tree table was given
    bool emptied = false;     // the tree's only row had no name and was removed
};

// Prepares a catalog for browsing: brings an old tree table up to date and empties a tree
// whose only row has no name.
OpenedCatalog openCatalog(store::Store &store, const CatalogEntry &entry);

// Deletes the catalog's four tables and its register row, found again by its tree table inside
// the command's transaction (a catalog that is gone is refused, nothing else is touched). The
// catalog that is open (its tree table equal to `openCatalogTree`) is refused.
void deleteCatalog(store::Store &store, const CatalogEntry &entry, const QString &openCatalogTree);

// Writes a template tree (table OtrNormAuto1) into the given database file, replacing it.
void writeNormTemplate(const QString &templateFile, const QList<QVariantList> &rows);

} // namespace ecat::catalog
