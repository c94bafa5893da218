#include "orders/order_marks.h"

#include "store/catalog_schema.h"
#include "store/store.h"

namespace ecat::orders {

int CountMarked(store::Store &store, const QString &treeTable)
{
    const QString table = store::quoteIdentifier(schema::checkedCatalogTableName(treeTable));
    return store.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE GZak = 1").arg(table)).toInt();
}

} // namespace ecat::orders
