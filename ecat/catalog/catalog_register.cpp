/*
 * Reads and edits the register table Modif. Every read goes through readCatalogs, which adds a
 * fixed WHERE clause and bound parameters and returns rows in rowid order. findCatalog turns
 * several matches into AmbiguousCatalog. updateCatalogText writes one text column and fails when
 * no row matches.
 */
#include "catalog/catalog_register.h"

#include "store/store.h"
#include "store/store_error.h"

#include <QSqlQuery>

namespace ecat::catalog {


namespace {

// `where` is pasted into the SQL text, so only the fixed clauses in this file are passed. Values
// go through `params`.
QList<CatalogEntry> readCatalogs(store::Store &store, const QString &where, const store::Params &params)
{
    QList<CatalogEntry> entries;
    QSqlQuery q = store.exec(QStringLiteral("SELECT ModifM, ModifMEn, TreeLink, RisDocLink, ListPozLink, "
                                            "PriceLink, HTMLLink, About, Exprt FROM Modif %1 ORDER BY rowid")
                                 .arg(where),
                             params);
    while (q.next()) {
        CatalogEntry e;
        e.name = q.value(0).toString();
        e.nameEn = q.value(1).toString();
        e.tables = {q.value(2).toString(), q.value(3).toString(), q.value(4).toString(), q.value(5).toString()};
        e.infoPage = q.value(6).toString();
        e.about = q.value(7).toString();
        e.exported = q.value(8).toBool();
        entries << e;
    }
    return entries;
}

} // namespace

QList<CatalogEntry> listCatalogs(store::Store &store)
{
    return readCatalogs(store, QString(), {});
}

std::optional<CatalogEntry> catalogByTreeLink(store::Store &store, const QString &treeLink)
{
    const QList<CatalogEntry> entries =
        readCatalogs(store, QStringLiteral("WHERE TreeLink = :tree COLLATE NOCASE"), {{QStringLiteral("tree"), treeLink}});
    if (entries.isEmpty())
        return std::nullopt;
    // If several rows share the tree table, the first in rowid order is returned.
    return entries.first();
}

QList<CatalogEntry> matchingCatalogs(store::Store &store, const QString &nameOrTreeTable)
{
    // COLLATE NOCASE applies only to the TreeLink comparison. ModifM is compared with the column's
    // own collation.
    return readCatalogs(store, QStringLiteral("WHERE ModifM = :name OR TreeLink = :tree COLLATE NOCASE"),
                        {{QStringLiteral("name"), nameOrTreeTable}, {QStringLiteral("tree"), nameOrTreeTable}});
}

std::optional<CatalogEntry> findCatalog(store::Store &store, const QString &nameOrTreeTable)
{
    const QList<CatalogEntry> matches = matchingCatalogs(store, nameOrTreeTable);
    if (matches.isEmpty())
        return std::nullopt;
    // Several matches can come from two catalogs with the same name, or from a name equal to
    // another catalog's tree table.
    if (matches.size() > 1) {
        QStringList trees;
        for (const CatalogEntry &e : matches)
            trees << e.tables.tree;
        const QString names = trees.join(QStringLiteral(", "));
        throw AmbiguousCatalog(QStringLiteral("%1 обозначает несколько каталогов: %2").arg(nameOrTreeTable, names),
                               QStringLiteral("%1 names more than one catalog: %2").arg(nameOrTreeTable, names));
    }
    return matches.first();
}

QString textOf(const CatalogEntry &entry, RegisterText text)
{
    switch (text) {
    case RegisterText::Name: return entry.name;
    case RegisterText::NameEn: return entry.nameEn;
    case RegisterText::About: return entry.about;
    }
    // Reached only for a value outside the enum's three cases.
    return {};
}

void updateCatalogText(store::Store &store, const QString &treeLink, RegisterText text, const QString &value)
{
    // The column comes from this switch only, never from outside.
    const QString column = text == RegisterText::Name ? QStringLiteral("ModifM")
        : text == RegisterText::NameEn               ? QStringLiteral("ModifMEn")
                                                     : QStringLiteral("About");
    // About is written whole; the two names are cut to kCatalogNameLength. The TreeLink match uses
    // the column's collation, without NOCASE.
    const int changed =
        store.exec(QStringLiteral("UPDATE Modif SET %1 = :value WHERE TreeLink = :tree").arg(store::quoteIdentifier(column)),
                   {{QStringLiteral("value"), text == RegisterText::About ? value : value.left(kCatalogNameLength)},
                    {QStringLiteral("tree"), treeLink}})
            .numRowsAffected();
    // No affected row means no register row has this TreeLink.
    if (changed == 0)
        throw store::LocalizedError(QStringLiteral("Каталога %1 больше нет в реестре.").arg(treeLink),
                                    QStringLiteral("The catalog %1 is no longer in the register.").arg(treeLink));
}

} // namespace ecat::catalog
