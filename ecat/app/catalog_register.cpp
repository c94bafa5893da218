/*
 * Reads and edits the Modif register, where each row describes one catalog. listCatalogs turns
 * every row into a CatalogEntry in rowid order, and findCatalog searches that list.
 * updateCatalogText writes one of the three editable texts back, with the column chosen from a
 * fixed set and the value bound as a parameter.
 */
#include "app/catalog_register.h"

#include "store/store.h"

#include <QSqlQuery>

namespace ecat::app {


QList<CatalogEntry> listCatalogs(store::Store &store)
{
    QList<CatalogEntry> entries;
    QSqlQuery q = store.exec(QStringLiteral("SELECT rowid, ModifM, ModifMEn, TreeLink, RisDocLink, ListPozLink, "
                                            "PriceLink, HTMLLink, About, Exprt FROM Modif ORDER BY rowid"));
    while (q.next()) {
        CatalogEntry e;
        e.rowId = q.value(0).toLongLong();
        e.name = q.value(1).toString();
        e.nameEn = q.value(2).toString();
        // The brace list follows the query's column order, so the member order of CatalogTables
        // must match TreeLink, RisDocLink, ListPozLink, PriceLink.
        e.tables = {q.value(3).toString(), q.value(4).toString(), q.value(5).toString(), q.value(6).toString()};
        e.infoPage = q.value(7).toString();
        e.about = q.value(8).toString();
        e.exported = q.value(9).toBool();
        entries << e;
    }
    return entries;
}

std::optional<CatalogEntry> findCatalog(store::Store &store, const QString &nameOrTreeTable)
{
    const QList<CatalogEntry> entries = listCatalogs(store);
    // Exact, case-sensitive name matches are tried over the whole list first. A name match in a
    // later row therefore wins over a tree-table match in an earlier row.
    for (const CatalogEntry &e : entries)
        if (e.name == nameOrTreeTable)
            return e;
    // Tree table names compare case-insensitively: "TREE1" finds a row storing "Tree1".
    for (const CatalogEntry &e : entries)
        if (e.tables.tree.compare(nameOrTreeTable, Qt::CaseInsensitive) == 0)
            return e;
    return std::nullopt;
}

QString textOf(const CatalogEntry &entry, RegisterText text)
{
    switch (text) {
    case RegisterText::Name: return entry.name;
    case RegisterText::NameEn: return entry.nameEn;
    case RegisterText::About: return entry.about;
    }
    return {};
}

void updateCatalogText(store::Store &store, qint64 rowId, RegisterText text, const QString &value)
{
    // The column comes from this switch only, never from outside.
    const QString column = text == RegisterText::Name ? QStringLiteral("ModifM")
        : text == RegisterText::NameEn               ? QStringLiteral("ModifMEn")
                                                     : QStringLiteral("About");
    // Names are cut to their first 255 characters; About is written whole.
    store.exec(QStringLiteral("UPDATE Modif SET %1 = :value WHERE rowid = :row").arg(store::quoteIdentifier(column)),
               {{QStringLiteral("value"), text == RegisterText::About ? value : value.left(255)},
                {QStringLiteral("row"), rowId}});
}

} // namespace ecat::app
