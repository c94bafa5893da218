/*
 * Keeps the order mark (GZak) and quantity (KZak) of each catalog tree row and steps through the
 * marked rows. Every write runs in a store transaction that first reads the row through
 * orderMarkOf. A missing Child therefore throws MissingRow before anything changes, and the row is
 * read again afterwards so that the stored state is returned. Typed quantities are parsed by
 * parseOrderQuantity and stored rounded to three decimals by roundQuantity, which rounds the
 * shortest decimal text of the double, not its binary value.
 */
#include "orders/order_marks.h"

#include "store/catalog_schema.h"
#include "store/store.h"
#include "store/store_error.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <charconv>
#include <cmath>

namespace ecat::orders {

namespace {

const QString kChild = QStringLiteral("child");

// The shortest fixed-point text that reads back as the same double ("2.0005", "1.5", "3").
QString shortestDecimal(double value)
{
    char buffer[1100]; // the longest fixed form of a double is about 330 characters
    // With no precision, to_chars in fixed format writes the fewest digits that read back to the
    // same double, so 0.1 gives "0.1" and not its binary expansion.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

// Rounds unsigned decimal digits ("12.34567") to three decimals, ties to even.
QString roundDecimalDigits(const QString &digits)
{
    // Example: "2.0005" keeps "000" with rest "5". No nonzero digit follows and the last kept
    // digit is even, so the result is "2.000". "2.0015" keeps "001", which is odd, so it rounds up
    // to "2.002".
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? digits : digits.left(point);
    const QString fraction = point < 0 ? QString() : digits.mid(point + 1);
    QString kept = fraction.left(3).leftJustified(3, QLatin1Char('0'));
    const QString rest = fraction.mid(3);
    bool up = false;
    if (!rest.isEmpty() && rest[0] > QLatin1Char('5'))
        up = true;
    else if (!rest.isEmpty() && rest[0] == QLatin1Char('5'))
        up = rest.mid(1).contains(QRegularExpression(QStringLiteral("[1-9]"))) || (kept[2].digitValue() % 2 == 1);
    // The carry runs over the whole and fraction digits as one string. "9.9996" gives "9999",
    // which carries through every digit to "10000", read as "10.000".
    QString number = whole + kept; // three implied decimals
    for (qsizetype i = number.size() - 1; up && i >= 0; --i) {
        const int digit = number[i].digitValue() + 1;
        number[i] = QLatin1Char(char('0' + digit % 10));
        up = digit == 10;
    }
    if (up)
        number.prepend(QLatin1Char('1'));
    return number.left(number.size() - 3) + QLatin1Char('.') + number.right(3);
}

} // namespace

int CountMarked(store::Store &store, const QString &treeTable)
{
    const QString table = schema::quotedCatalogTable(treeTable);
    return store.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE GZak = 1").arg(table)).toInt();
}

OrderMark orderMarkOf(store::Store &store, const QString &treeTable, int child)
{
    QSqlQuery q = store.exec(QStringLiteral("SELECT GZak, KZak FROM %1 WHERE Child = :child").arg(schema::quotedCatalogTable(treeTable)),
                             {{kChild, child}});
    if (!q.next())
        throw store::MissingRow(child, treeTable);
    // A GZak other than 1 reads as unmarked, and KZak is returned as read, without conversion.
    return {q.value(0).toInt() == 1, q.value(1)};
}

OrderMark setMark(store::Store &store, const QString &treeTable, int child, bool marked)
{
    const QString table = schema::quotedCatalogTable(treeTable);
    store::Transaction transaction(store);
    orderMarkOf(store, treeTable, child); // refuses a missing row before anything is written
    // Unmarking also zeroes the quantity, while marking keeps any stored quantity.
    if (marked)
        store.exec(QStringLiteral("UPDATE %1 SET GZak = 1 WHERE Child = :child").arg(table), {{kChild, child}});
    else
        store.exec(QStringLiteral("UPDATE %1 SET GZak = 0, KZak = 0 WHERE Child = :child").arg(table), {{kChild, child}});
    const OrderMark result = orderMarkOf(store, treeTable, child);
    transaction.commit();
    return result;
}

OrderMark toggleMark(store::Store &store, const QString &treeTable, int child)
{
    // Read and written under one write lock, so that two programs toggling at once both count.
    store::Transaction transaction(store);
    const OrderMark result = setMark(store, treeTable, child, !orderMarkOf(store, treeTable, child).marked);
    transaction.commit();
    return result;
}

OrderMark enterQuantity(store::Store &store, const QString &treeTable, int child, double quantity)
{
    const QString table = schema::quotedCatalogTable(treeTable);
    store::Transaction transaction(store);
    // A zero quantity only clears KZak and leaves GZak as it was. A nonzero quantity is rounded
    // before it is stored.
    orderMarkOf(store, treeTable, child);
    // Any quantity typed other than 0 marks the row, even one that rounds to 0.
    if (quantity != 0)
        store.exec(QStringLiteral("UPDATE %1 SET KZak = :quantity, GZak = 1 WHERE Child = :child").arg(table),
                   {{kChild, child}, {QStringLiteral("quantity"), roundQuantity(quantity)}});
    else
        store.exec(QStringLiteral("UPDATE %1 SET KZak = 0 WHERE Child = :child").arg(table), {{kChild, child}});
    const OrderMark result = orderMarkOf(store, treeTable, child);
    transaction.commit();
    return result;
}

void clearOrder(store::Store &store, const QString &treeTable)
{
    const QString table = schema::quotedCatalogTable(treeTable);
    store::Transaction transaction(store);
    // Only rows that carry something are rewritten: a large catalog usually has few.
    store.exec(QStringLiteral("UPDATE %1 SET GZak = 0 WHERE GZak <> 0").arg(table));
    // The columns are cleared separately, so a row that has a quantity but no mark is reset as
    // well.
    store.exec(QStringLiteral("UPDATE %1 SET KZak = 0 WHERE KZak <> 0").arg(table));
    transaction.commit();
}

double roundQuantity(double quantity)
{
    // Infinities, NaN and zeros come back unchanged. The sign is set aside so the rounding sees
    // only a magnitude: -1.23456 rounds "1.23456" to "1.235" and returns -1.235.
    if (!std::isfinite(quantity) || quantity == 0)
        return quantity;
    const QString rounded = roundDecimalDigits(shortestDecimal(std::fabs(quantity)));
    const double magnitude = rounded.toDouble();
    return quantity < 0 ? -magnitude : magnitude;
}

std::optional<double> parseOrderQuantity(const QString &text)
{
    // Blank text reads as 0, and a comma is taken as the decimal point, so "1,5" gives 1.5.
    QString digits = text.trimmed();
    if (digits.isEmpty())
        return 0.0;
    digits.replace(QLatin1Char(','), QLatin1Char('.'));
    // Only unsigned digits with at most one point pass, such as "2", "2." or ".5". Signs,
    // exponents and inner spaces are refused.
    static const QRegularExpression plainDecimal(QStringLiteral("^(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+)$"));
    if (!plainDecimal.match(digits).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = digits.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString quantityRefusedText(const QString &text, resources::UiLanguage language)
{
    if (language == resources::UiLanguage::English)
        return QStringLiteral("\"%1\" is not a quantity. Type a number such as 2 or 1.5.").arg(text);
    return QStringLiteral("«%1» — не количество. Введите число, например 2 или 1,5.").arg(text);
}

// Finds the next or previous marked row in Parent-then-Child order, with parentless rows before
// all others. Without fromChild it starts from the first or last row. A fromChild that matches no
// row gives nothing.
std::optional<int> stepMarked(store::Store &store, const QString &treeTable, std::optional<int> fromChild,
                              StepDirection direction)
{
    const QString table = schema::quotedCatalogTable(treeTable);
    const bool next = direction == StepDirection::Next;
    const QString order = next ? QStringLiteral("ORDER BY Parent ASC NULLS FIRST, Child ASC")
                               : QStringLiteral("ORDER BY Parent DESC NULLS LAST, Child DESC");
    QString where;
    store::Params params;
    // Example: going next from Parent 4, Child 7, the candidates are rows with a greater Parent,
    // or with Parent 4 and Child above 7. LIMIT 1 takes the first of them.
    if (fromChild) {
        QSqlQuery from = store.exec(QStringLiteral("SELECT Parent FROM %1 WHERE Child = :child").arg(table),
                                    {{kChild, *fromChild}});
        if (!from.next())
            return std::nullopt;
        const QVariant parent = from.value(0);
        params.insert(kChild, *fromChild);
        // Rows without a parent come first in the index, before every number.
        if (parent.isNull()) {
            where = next ? QStringLiteral("AND ((Parent IS NULL AND Child > :child) OR Parent IS NOT NULL)")
                         : QStringLiteral("AND Parent IS NULL AND Child < :child");
        } else {
            params.insert(QStringLiteral("parent"), parent);
            where = next ? QStringLiteral("AND (Parent > :parent OR (Parent = :parent AND Child > :child))")
                         : QStringLiteral("AND (Parent IS NULL OR Parent < :parent OR (Parent = :parent AND Child < :child))");
        }
    }
    const QVariant found =
        store.scalar(QStringLiteral("SELECT Child FROM %1 WHERE GZak = 1 %2 %3 LIMIT 1").arg(table, where, order), params);
    // When no marked row lies in the chosen direction, the result is nothing, and the search does
    // not wrap around.
    if (!found.isValid() || found.isNull())
        return std::nullopt;
    return found.toInt();
}

} // namespace ecat::orders
