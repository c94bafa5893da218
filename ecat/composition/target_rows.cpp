#include "composition/target_rows.h"

#include "store/catalog_schema.h"
#include "store/store.h"

#include <QSqlQuery>
#include <QStringList>

namespace ecat::composition {

QVector<int> deleteTreeRows(store::Store &store, const QString &treeTable, const QVector<int> &children)
{
    if (children.isEmpty())
        return {};
    const QString tree = store::quoteIdentifier(schema::checkedCatalogTableName(treeTable));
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
    store.exec(branch + QStringLiteral("DELETE FROM %1 WHERE Child IN (SELECT c FROM Branch)").arg(tree));
    transaction.commit();
    return deleted;
}

} // namespace ecat::composition
