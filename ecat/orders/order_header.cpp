/*
 * Reads and edits the order header lines in table ShapkaZak, addressing each row by its rowid and
 * listing the rows in rowid order. Every read goes through readLines, with or without the Sost = 1
 * filter. Every update goes through writeValues, which cuts both texts to kHeaderTextLength.
 * Reordering exchanges the values of two rows rather than their rowids, so each row keeps its id
 * while the visible order changes.
 */
#include "orders/order_header.h"

#include "store/store.h"

#include <QSqlQuery>
#include <algorithm>

namespace ecat::orders {

namespace {

QVector<HeaderLine> readLines(store::Store &store, bool printedOnly)
{
    // Only one of two fixed texts is spliced into the statement, and rowid order is the display
    // order.
    QSqlQuery query = store.exec(QStringLiteral("SELECT rowid, HarShapki, TextShapki, Sost FROM ShapkaZak %1 ORDER BY rowid")
                                     .arg(printedOnly ? QStringLiteral("WHERE Sost = 1") : QString()));
    QVector<HeaderLine> lines;
    while (query.next())
        lines.append({query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString(),
                      query.value(3).toBool()});
    return lines;
}

void writeValues(store::Store &store, qint64 id, const HeaderLine &values)
{
    store.exec(QStringLiteral("UPDATE ShapkaZak SET HarShapki = :name, TextShapki = :text, Sost = :print WHERE rowid = :id"),
               {{QStringLiteral("name"), values.name.left(kHeaderTextLength)},
                {QStringLiteral("text"), values.text.left(kHeaderTextLength)},
                {QStringLiteral("print"), values.print ? 1 : 0},
                {QStringLiteral("id"), id}});
}

} // namespace

QVector<HeaderLine> headerLines(store::Store &store)
{
    return readLines(store, false);
}

QVector<HeaderLine> printedHeaderLines(store::Store &store)
{
    return readLines(store, true);
}

HeaderLine addHeaderLine(store::Store &store)
{
    store::Transaction transaction(store);
    store.exec(QStringLiteral("INSERT INTO ShapkaZak (HarShapki, TextShapki, Sost) VALUES ('', '', 0)"));
    HeaderLine line;
    // MAX(rowid), read inside the same transaction, finds the row just inserted. The returned line
    // keeps empty texts and print off.
    line.id = store.scalar(QStringLiteral("SELECT MAX(rowid) FROM ShapkaZak")).toLongLong();
    transaction.commit();
    return line;
}

void saveHeaderLine(store::Store &store, const HeaderLine &line)
{
    writeValues(store, line.id, line);
}

void deleteHeaderLine(store::Store &store, qint64 id)
{
    store.exec(QStringLiteral("DELETE FROM ShapkaZak WHERE rowid = :id"), {{QStringLiteral("id"), id}});
}

int moveHeaderLine(store::Store &store, int index, int step)
{
    store::Transaction transaction(store);
    const QVector<HeaderLine> lines = headerLines(store);
    const int target = index + step;
    // A move out of range writes nothing and returns the index clamped to the list, or 0 for an
    // empty list. For example, index 0 with step -1 on three lines returns 0.
    if (index < 0 || index >= lines.size() || target < 0 || target >= lines.size())
        return std::clamp(index, 0, int(std::max<qsizetype>(lines.size() - 1, 0)));
    // Both rows are written from the list read before either update, so the exchange needs no
    // temporary copy.
    writeValues(store, lines[index].id, lines[target]);
    writeValues(store, lines[target].id, lines[index]);
    transaction.commit();
    return target;
}

} // namespace ecat::orders
