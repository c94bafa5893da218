/*
 * Reads the rows of a catalog tree table that are marked for the order (GZak = 1) and splits item
 * keys into name and designation.
 */
#include "orders/order_items.h"

#include "store/catalog_schema.h"
#include "store/store.h"

#include <QSqlQuery>

namespace ecat::orders {

bool hasMarkedItems(store::Store &store, const QString &treeTable)
{
    return store.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE GZak = 1)").arg(schema::quotedCatalogTable(treeTable)))
               .toBool();
}

QVector<OrderItem> markedOrderItems(store::Store &store, const QString &treeTable)
{
    // Rows with the same key, names and designations collapse into one line. TOTAL adds up their
    // KZak as a floating value and gives 0.0, not NULL, when every value is null.
    QSqlQuery query = store.exec(
        QStringLiteral("SELECT FNN, NameSys, Obozn, NameSysEn, OboznEn, TOTAL(KZak) FROM %1 WHERE GZak = 1 "
                       "GROUP BY FNN, NameSys, Obozn, NameSysEn, OboznEn ORDER BY FNN, NameSys, Obozn, NameSysEn, OboznEn")
            .arg(schema::quotedCatalogTable(treeTable)));
    QVector<OrderItem> items;
    while (query.next()) {
        OrderItem item;
        item.fnn = query.value(0).toString();
        item.nameSys = query.value(1).toString();
        item.obozn = query.value(2).toString();
        item.nameSysEn = query.value(3).toString();
        item.oboznEn = query.value(4).toString();
        item.quantity = query.value(5).toDouble();
        items.append(item);
    }
    return items;
}

ItemKeyParts splitItemKey(const QString &fnn)
{
    // Only the first '#' splits, so "Bolt#M6#A" gives name "Bolt" and designation "M6#A". A key
    // without '#' becomes all designation with an empty name.
    const qsizetype hash = fnn.indexOf(QLatin1Char('#'));
    if (hash < 0)
        return {QString(), fnn};
    ItemKeyParts parts{fnn.left(hash), fnn.mid(hash + 1)};
    // A designation that is "_" alone after trimming is cleared.
    if (parts.designation.trimmed() == QLatin1String("_"))
        parts.designation.clear();
    return parts;
}

} // namespace ecat::orders
