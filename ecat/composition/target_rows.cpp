#include "composition/target_rows.h"

#include "store/store.h"

#include <QSqlQuery>
#include <QStringList>

namespace ecat::composition {

QVector<int> deleteTreeRows(store::Store &store, const schema::CatalogTables &tables, const QVector<int> &children)
{
    if (children.isEmpty())
        return {};
    const schema::CatalogTables checked = schema::checkedCatalogTables(tables);
    const QString tree = store::quoteIdentifier(checked.tree);
    const QString links = store::quoteIdentifier(checked.pictureLinks);
    QStringList numbers;
    for (const int child : children)
        numbers << QString::number(child);
    // UNION keeps each row once, so Parent links in a cycle end the walk.
    const QString branch = QStringLiteral("WITH RECURSIVE Branch(c) AS (SELECT Child FROM %1 WHERE Child IN (%2) "
                                          "UNION SELECT t.Child FROM %1 t JOIN Branch b ON t.Parent = b.c) ")
                               .arg(tree, numbers.join(QLatin1Char(',')));
    store::Transaction transaction(store);
    QVector<int> deleted;
    QSqlQuery q = store.exec(branch + QStringLiteral("SELECT c FROM Branch"));
    while (q.next())
        deleted << q.value(0).toInt();
    q.finish();
    store.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS DeletedRows (c INTEGER PRIMARY KEY)"));
    store.exec(QStringLiteral("DELETE FROM temp.DeletedRows"));
    store.exec(branch + QStringLiteral("INSERT INTO temp.DeletedRows SELECT c FROM Branch"));
    store.exec(QStringLiteral("DELETE FROM %1 WHERE Child IN (SELECT c FROM temp.DeletedRows)").arg(tree));
    // A link is found by the row's number, and the next copy hands the freed numbers out again:
    // a deleted row's links go with it unless another row of the catalog has the item they show.
    store.exec(QStringLiteral("DELETE FROM %1 WHERE ChildD IN (SELECT c FROM temp.DeletedRows) "
                              "AND NOT EXISTS (SELECT 1 FROM %2 t WHERE t.FNN = %1.FNNRDL)")
                   .arg(links, tree));
    store.exec(QStringLiteral("DELETE FROM temp.DeletedRows"));
    transaction.commit();
    return deleted;
}

} // namespace ecat::composition
