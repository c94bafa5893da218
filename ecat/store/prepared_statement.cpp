/*
 * Wraps Qt SQL's prepare and exec so that a failure in either throws StoreError with the driver's
 * message instead of returning false.
 */
#include "store/prepared_statement.h"

#include "store/store.h"
#include "store/store_error.h"

#include <QSqlError>

namespace ecat::store {

QSqlQuery prepareStatement(Store &store, const QString &sql)
{
    QSqlQuery query(store.database());
    if (!query.prepare(sql))
        throw StoreError(query.lastError().text());
    return query;
}

void runPrepared(QSqlQuery &query, const QVariantList &values)
{
    // Values bind by position from 0. A shorter list leaves the later placeholders with whatever
    // was bound to them before.
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values[i]);
    if (!query.exec())
        throw StoreError(query.lastError().text());
}

} // namespace ecat::store
