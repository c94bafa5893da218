#include "app/catalog_register.h"

#include "store/store.h"
#include "store/store_error.h"

#include <QSqlQuery>

namespace ecat::app {

using store::StoreError;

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
    for (const CatalogEntry &e : entries)
        if (e.name == nameOrTreeTable)
            return e;
    for (const CatalogEntry &e : entries)
        if (e.tables.tree.compare(nameOrTreeTable, Qt::CaseInsensitive) == 0)
            return e;
    return std::nullopt;
}

void updateCatalogTexts(store::Store &store, qint64 rowId, const QString &name, const QString &nameEn,
                        const QString &about)
{
    store.exec(QStringLiteral("UPDATE Modif SET ModifM = :name, ModifMEn = :nameEn, About = :about WHERE rowid = :row"),
               {{QStringLiteral("name"), name}, {QStringLiteral("nameEn"), nameEn}, {QStringLiteral("about"), about},
                {QStringLiteral("row"), rowId}});
}

void updateCatalogName(store::Store &store, qint64 rowId, const QString &column, const QString &value)
{
    // Only the columns the open dialog edits; the column name is never taken from outside.
    static const QStringList editable = {QStringLiteral("ModifM"), QStringLiteral("ModifMEn"), QStringLiteral("About")};
    if (!editable.contains(column))
        throw StoreError(QStringLiteral("The register column %1 cannot be edited").arg(column));
    store.exec(QStringLiteral("UPDATE Modif SET %1 = :value WHERE rowid = :row").arg(store::quoteIdentifier(column)),
               {{QStringLiteral("value"), value}, {QStringLiteral("row"), rowId}});
}

} // namespace ecat::app
