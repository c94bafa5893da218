/*
 * Shared helpers for the adding stages: reading one column of numbers, giving clashing numbers new
 * ones, mapping a value through such a renumbering, and inserting rows through one prepared
 * statement.
 */
#include "legacy/legacy_adder.h"

#include "store/store.h"
#include "store/store_error.h"

#include <QSqlError>
#include <algorithm>

namespace ecat::legacy::adding {

using store::quoteIdentifier;
using store::Store;
using store::StoreError;

const QRegularExpression &priceColumnPattern()
{
    // The pattern is built once, and its limit of nine digits keeps the captured number within an
    // int.
    static const QRegularExpression pattern(QStringLiteral("^(Price|DataAct)([0-9]{1,9})$"), QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

QSet<int> numbersOf(Store &store, const QString &sql)
{
    QSet<int> numbers;
    QSqlQuery q = store.exec(sql);
    while (q.next())
        if (!q.value(0).isNull())
            numbers.insert(q.value(0).toInt());
    return numbers;
}

void renumber(const QSet<int> &numbers, const QSet<int> &used, QHash<int, int> &fixed)
{
    // The numbers are sorted so that new ones go out in ascending order. For example, with numbers
    // {3, 5} and used {5, 7}, largest is 7, so 3 keeps 3 and 5 becomes 8.
    QList<int> sorted(numbers.cbegin(), numbers.cend());
    std::sort(sorted.begin(), sorted.end());
    int largest = 0;
    for (int n : used)
        largest = std::max(largest, n);
    for (int n : sorted)
        largest = std::max(largest, n);
    for (int n : sorted) {
        if (fixed.contains(n))
            continue;
        fixed.insert(n, used.contains(n) ? ++largest : n);
    }
}

QVariant mapped(const QVariant &value, const QHash<int, int> &numbers)
{
    if (value.isNull())
        return value;
    // A number absent from the map keeps its value, and NULL stays NULL.
    return numbers.value(value.toInt(), value.toInt());
}

Inserter::Inserter(Store &store, const QString &table, const QStringList &columns) : m_query(store.database())
{
    QStringList quoted, marks;
    for (const QString &column : columns) {
        quoted << quoteIdentifier(column);
        marks << QStringLiteral("?");
    }
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(quoteIdentifier(table), quoted.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    // The error carries the SQL text, so a bad table or column name shows in the message.
    if (!m_query.prepare(sql))
        throw StoreError(QStringLiteral("%1\n[%2]").arg(m_query.lastError().text(), sql));
}

void Inserter::insert(const QVariantList &row)
{
    // Values bind by position, so the row must follow the column order given to the constructor.
    for (int i = 0; i < row.size(); ++i)
        m_query.bindValue(i, row[i]);
    if (!m_query.exec())
        throw StoreError(m_query.lastError().text());
}

} // namespace ecat::legacy::adding
