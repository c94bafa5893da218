/*
 * Reads and writes item prices kept in Parts rows with Har = 1, where Znach and ZnachEn hold the
 * value in two languages. addMissingPriceRows and fillPriceTable give each item of a catalog tree
 * table a Parts row and a row in a price table. currentPrices lists the rows, and savePrices and
 * clearPrices write values back. Keys split at their last '#' into a name and a designation, with
 * '_' standing for none.
 */
#include "prices/current_prices.h"

#include "store/catalog_schema.h"
#include "store/store.h"
#include "store/store_error.h"

namespace ecat::prices {

QString nameOfKey(const QString &key)
{
    // The last '#' decides the split, so "a#b#c" gives the name "a#b". A key without '#' is all
    // name.
    const qsizetype hash = key.lastIndexOf(QLatin1Char('#'));
    return hash < 0 ? key : key.left(hash);
}

QString designationOfKey(const QString &key)
{
    const qsizetype hash = key.lastIndexOf(QLatin1Char('#'));
    // Example: "valve#_" gives an empty designation, and "valve#V-2" gives "V-2".
    return shownDesignation(hash < 0 ? QString() : key.mid(hash + 1));
}

QString shownDesignation(const QString &designation)
{
    return designation == QLatin1String("_") ? QString() : designation;
}

QList<CurrentPrice> currentPrices(store::Store &store, const QString &treeTable)
{
    // Without a tree table, every price row is listed with an empty English name and designation.
    // With one, only items present in that tree are listed.
    QSqlQuery query = treeTable.isEmpty()
        ? store.exec(QStringLiteral("SELECT DISTINCT '' AS NameSysEn, '' AS OboznEn, FNNP, Znach, ZnachEn FROM Parts "
                                    "WHERE Har = 1 ORDER BY FNNP"))
        : store.exec(QStringLiteral("SELECT DISTINCT t.NameSysEn, t.OboznEn, p.FNNP, p.Znach, p.ZnachEn "
                                    "FROM Parts p JOIN %1 t ON p.FNNP = t.FNN WHERE p.Har = 1 ORDER BY p.FNNP")
                         .arg(schema::quotedCatalogTable(treeTable)));
    QList<CurrentPrice> rows;
    while (query.next()) {
        // Values are taken by position in the order FNNP, NameSysEn, OboznEn, Znach, ZnachEn,
        // which the fields of CurrentPrice must follow.
        rows.append({query.value(2).toString(), query.value(0).toString(), query.value(1).toString(),
                     query.value(3).toString(), query.value(4).toString()});
    }
    return rows;
}

int itemCount(store::Store &store, const QString &treeTable)
{
    // Counts distinct FNN, so an item that appears on several tree rows counts once.
    return store
        .scalar(QStringLiteral("SELECT COUNT(DISTINCT FNN) FROM %1")
                    .arg(schema::quotedCatalogTable(treeTable)))
        .toInt();
}

int addMissingPriceRows(store::Store &store, const QString &treeTable)
{
    const QString tree = schema::quotedCatalogTable(treeTable);
    // The rows are written with their characteristic at once: rows of other items whose
    // characteristic is unset stay as they are.
    QSqlQuery query = store.exec(QStringLiteral("INSERT INTO Parts (FNNP, Har) SELECT DISTINCT FNN, 1 FROM %1 "
                                                "WHERE FNN IS NOT NULL AND NOT EXISTS "
                                                "(SELECT FNNP FROM Parts WHERE FNNP = %1.FNN AND Har = 1)")
                                     .arg(tree));
    // Returns the number of inserted rows, one for each item that had no price row.
    return query.numRowsAffected();
}

bool fillPriceTable(store::Store &store, const QString &treeTable, const QString &priceTable, int itemCount)
{
    try {
        const QString tree = schema::quotedCatalogTable(treeTable);
        const QString prices = schema::quotedCatalogTable(priceTable);
        // A price table already holding itemCount rows is taken as complete, and nothing is
        // inserted.
        if (store.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(prices)).toInt() == itemCount)
            return true;
        // MIN picks one name and one designation per item when tree rows disagree. Items already
        // present are skipped, so repeated runs never add a row twice.
        store.exec(QStringLiteral("INSERT INTO %1 (FNNPr, NameSysPr, OboznPr) SELECT FNN, MIN(NameSys), MIN(Obozn) FROM %2 "
                                  "WHERE FNN IS NOT NULL AND NOT EXISTS (SELECT FNNPr FROM %1 WHERE FNNPr = %2.FNN) "
                                  "GROUP BY FNN")
                       .arg(prices, tree));
        return true;
    } catch (const store::StoreError &) {
        return false; // the price window goes on without it
    }
}

void savePrices(store::Store &store, const QList<PriceEdit> &edits)
{
    store::Transaction transaction(store);
    for (const PriceEdit &edit : edits) {
        // The unary plus keeps the planner on the item-key index (see the exchange's updates).
        store.exec(QStringLiteral("UPDATE Parts SET Znach = :value, ZnachEn = :valueEn WHERE FNNP = :key AND +Har = 1"),
                   {{QStringLiteral("value"), edit.value}, {QStringLiteral("valueEn"), edit.valueEn},
                    {QStringLiteral("key"), edit.key}});
    }
    // The commit is reached only after every update has run without throwing.
    transaction.commit();
}

void clearPrices(store::Store &store, const QString &priceTable)
{
    // Only Znach is cleared; ZnachEn keeps its value.
    store.exec(QStringLiteral("UPDATE Parts SET Znach = '' WHERE FNNP IN (SELECT FNNPr FROM %1) AND Har = 1")
                   .arg(schema::quotedCatalogTable(priceTable)));
}

} // namespace ecat::prices
