/*
 * Lists the rows of one catalog tree whose FNN equals the item key, in ascending Child order.
 */
#include "editing/item_occurrences.h"

#include "store/catalog_schema.h"
#include "store/store.h"

#include <QSqlQuery>

namespace ecat::editing {

QVector<browser::TreeRow> occurrenceRows(store::Store &store, const QString &treeTable, const QString &itemKey)
{
    const QString tree = schema::quotedCatalogTable(treeTable);
    // The column list and the reader come from the browser module, so the SELECT order matches
    // what readTreeRow reads.
    QSqlQuery q = store.exec(QStringLiteral("SELECT %1 FROM %2 WHERE FNN = :key ORDER BY Child")
                                 .arg(browser::treeRowColumns(), tree),
                             {{QStringLiteral("key"), itemKey}});
    QVector<browser::TreeRow> rows;
    while (q.next()) {
        rows.append(browser::readTreeRow(q));
    }
    return rows;
}

} // namespace ecat::editing
