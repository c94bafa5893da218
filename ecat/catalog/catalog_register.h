#pragma once

#include "store/catalog_schema.h"

#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>

namespace ecat::store {
class Store;
}

namespace ecat::catalog {

// One row of the register Modif: a catalog. Rows are addressed by their tree table (TreeLink):
// SQLite gives the row number of a deleted row to the next new one.
struct CatalogEntry {
    QString name;        // ModifM
    QString nameEn;      // ModifMEn
    schema::CatalogTables tables; // as stored; checked before use as identifiers
    QString infoPage;    // HTMLLink, empty when null
    QString about;       // About
    bool exported = false; // Exprt
};

// A name that matches more than one catalog; the text names the matching tree tables, in
// Russian (message) or English.
class AmbiguousCatalog : public std::runtime_error {
public:
    AmbiguousCatalog(const QString &message, const QString &english)
        : std::runtime_error(message.toStdString()), m_english(english)
    {
    }
    QString message() const { return QString::fromUtf8(what()); }
    QString english() const { return m_english; }

private:
    QString m_english;
};

// The register's rows in table order.
QList<CatalogEntry> listCatalogs(store::Store &store);
// The catalog whose tree table is `treeLink` (as stored, compared without regard to case).
std::optional<CatalogEntry> catalogByTreeLink(store::Store &store, const QString &treeLink);
// Every catalog whose Russian name or tree table name is `nameOrTreeTable`.
QList<CatalogEntry> matchingCatalogs(store::Store &store, const QString &nameOrTreeTable);
// The one catalog named by its Russian name or its tree table name. Throws AmbiguousCatalog
// when the text names more than one (a shared name, or a name that is another's table name).
std::optional<CatalogEntry> findCatalog(store::Store &store, const QString &nameOrTreeTable);
// The texts of a register row that the open dialog's grid edits.
enum class RegisterText { Name, NameEn, About };
QString textOf(const CatalogEntry &entry, RegisterText text);
// The length of the register's name fields; longer names are cut to it wherever they are stored.
constexpr int kCatalogNameLength = 255;
// Writes one of them into the row of the catalog with tree table `treeLink` (names are cut to
// their 255 characters). Throws StoreError when that catalog is no longer in the register.
void updateCatalogText(store::Store &store, const QString &treeLink, RegisterText text, const QString &value);

} // namespace ecat::catalog
