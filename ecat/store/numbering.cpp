/*
 * Derives each new number from the largest value already stored in a column, with one SELECT MAX
 * per call; the picture case reads NmRis of RisLink.
 */
#include "store/numbering.h"

#include "store/store.h"
#include "store/store_error.h"

#include <limits>

namespace ecat::store {

int nextNumber(Store &store, const QString &table, const QString &column)
{
    const QVariant largest =
        store.scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(quoteIdentifier(column), quoteIdentifier(table)));
    // MAX over an empty table, or over a column holding only NULLs, is NULL, and that gives the
    // first number, 1.
    if (largest.isNull() || !largest.isValid())
        return 1;
    const qlonglong value = largest.toLongLong();
    // The limit is INT_MAX, so a largest of 41 gives 42, and a largest of 2147483647 throws
    // instead of wrapping to a negative int.
    if (value >= std::numeric_limits<int>::max())
        throw StoreError(QStringLiteral("%1: no %2 number is left after %3").arg(table, column).arg(value));
    return int(value + 1);
}

int nextPictureNumber(Store &store)
{
    return nextNumber(store, QStringLiteral("RisLink"), QStringLiteral("NmRis"));
}

} // namespace ecat::store
