/*
 * Keeps the SortPoz display order of siblings in a catalog tree. It renumbers the whole tree when
 * some SortPoz is empty, and it moves one row to another place among its siblings, either by drag
 * and drop or before a chosen row. Each move fills the TempSort buffer with the parent's children
 * in display order and reorders them in memory. It then hands the new order to SQLite as JSON and
 * writes each 0-based place back as SortPoz through SortPozNew. dropSibling refills the buffer
 * itself rather than relying on what beginSiblingDrag left there.
 */
#include "editing/sibling_order.h"

#include "editing/tree_rows.h"
#include "store/catalog_schema.h"
#include "store/store.h"
#include "store/store_error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>

namespace ecat::editing {

namespace {

const QString kSortTable = store::quoteIdentifier(schema::kTempSortTable);

// Display order of siblings: rows without SortPoz first, then by SortPoz, then by Child.
const QString kDisplayOrder = QStringLiteral("SortPoz IS NOT NULL, SortPoz, Child");

// A sibling's Child with its SortPoz as buffered, which may be NULL.
struct Sibling {
    int child;
    QVariant sortPoz;
};

// Empties TempSort and fills it with the parent's children (-1: the top level) in display
// order; returns them in that order.
QVector<Sibling> fillSortBuffer(store::Store &store, const QString &table, int parent)
{
    // The buffer table is created on first use, so callers need not prepare it.
    if (!store.tableExists(schema::kTempSortTable))
        store.createTable(schema::tempSortTable());
    store.exec(QStringLiteral("DELETE FROM %1").arg(kSortTable));
    // The :top flag lets one statement serve both cases: for parent -1, rows with NULL Parent also
    // match. The buffer's rowid order keeps the display order, which is read back next.
    store.exec(QStringLiteral("INSERT INTO %1 (Child, SortPozOld) SELECT Child, SortPoz FROM %2 "
                              "WHERE Parent = :parent OR (:top = 1 AND Parent IS NULL) ORDER BY %3")
                   .arg(kSortTable, table, kDisplayOrder),
               {{QStringLiteral("parent"), parent}, {QStringLiteral("top"), parent == -1 ? 1 : 0}});
    QVector<Sibling> siblings;
    QSqlQuery q = store.exec(QStringLiteral("SELECT Child, SortPozOld FROM %1 ORDER BY rowid").arg(kSortTable));
    while (q.next())
        siblings.append({q.value(0).toInt(), q.value(1)});
    return siblings;
}

// Linear search; -1 when child is not among the siblings.
qsizetype placeOf(const QVector<Sibling> &siblings, int child)
{
    for (qsizetype i = 0; i < siblings.size(); ++i)
        if (siblings[i].child == child)
            return i;
    return -1;
}

// Moves the sibling at one place to another and stores the places of all of them as their
// SortPoz, through TempSort's SortPozNew.
SiblingOrder applyMove(store::Store &store, const QString &table, int parent, const QVector<Sibling> &siblings,
                       qsizetype from, qsizetype to)
{
    SiblingOrder order{parent, {}};
    for (const Sibling &s : siblings)
        order.children.append(s.child);
    // QList::move shifts the rows in between: children 5, 8, 9, 11 with move(0, 2) give 8, 9, 5,
    // 11.
    order.children.move(from, to);
    QJsonArray array;
    for (int child : order.children)
        array.append(child);
    // json_each gives each array index as key and each element as value, so each buffered Child
    // gets its new 0-based place.
    store.exec(QStringLiteral("UPDATE %1 SET SortPozNew = j.key FROM json_each(:order) j WHERE %1.Child = j.value")
                   .arg(kSortTable),
               {{QStringLiteral("order"), QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact))}});
    // IS NOT compares NULLs as values and skips rows whose place is unchanged, so only moved rows
    // are written.
    store.exec(QStringLiteral("UPDATE %1 SET SortPoz = s.SortPozNew FROM %2 s "
                              "WHERE %1.Child = s.Child AND %1.SortPoz IS NOT s.SortPozNew")
                   .arg(table, kSortTable));
    return order;
}

} // namespace

bool hasEmptySortPoz(store::Store &store, const QString &treeTable)
{
    return store.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE SortPoz IS NULL)").arg(schema::quotedCatalogTable(treeTable)))
        .toBool();
}

QHash<int, int> renumberSortPoz(store::Store &store, const QString &treeTable)
{
    const QString table = schema::quotedCatalogTable(treeTable);
    store::Transaction transaction(store);
    // Numbers each parent's children 0, 1, 2, … in display order, with a NULL Parent grouped as
    // -1. Example: Child 4 with SortPoz NULL, Child 2 with 3 and Child 9 with 7 become 0, 1 and 2.
    store.exec(QStringLiteral("UPDATE %1 SET SortPoz = r.place FROM ("
                              "  SELECT Child AS child, ROW_NUMBER() OVER ("
                              "    PARTITION BY COALESCE(Parent, -1) ORDER BY %2) - 1 AS place FROM %1) r "
                              "WHERE %1.Child = r.child AND %1.SortPoz IS NOT r.place")
                   .arg(table, kDisplayOrder));
    QHash<int, int> places;
    // Returns the place of every row, not only the changed ones.
    QSqlQuery q = store.exec(QStringLiteral("SELECT Child, SortPoz FROM %1").arg(table));
    while (q.next())
        places.insert(q.value(0).toInt(), q.value(1).toInt());
    transaction.commit();
    return places;
}

DragStart beginSiblingDrag(store::Store &store, const QString &treeTable, int sourceChild)
{
    const QString table = schema::quotedCatalogTable(treeTable);
    store::Transaction transaction(store);
    DragStart start;
    // After renumbering no SortPoz is NULL, so the source's SortPoz read below is a real place.
    if (hasEmptySortPoz(store, treeTable))
        start.renumbered = renumberSortPoz(store, treeTable);
    const browser::TreeRow source = readTreeRow(store, treeTable, sourceChild);
    start.sourceSortPoz = source.sortPoz.toInt();
    // The returned list is discarded; the filled buffer is what remains.
    fillSortBuffer(store, table, source.parent);
    transaction.commit();
    return start;
}

std::optional<SiblingOrder> dropSibling(store::Store &store, const QString &treeTable, int sourceChild, int targetChild)
{
    const QString table = schema::quotedCatalogTable(treeTable);
    store::Transaction transaction(store);
    const browser::TreeRow source = readTreeRow(store, treeTable, sourceChild);
    const browser::TreeRow target = readTreeRow(store, treeTable, targetChild);
    // Dropping a row on itself is no move.
    if (sourceChild == targetChild)
        return std::nullopt;
    const QVector<Sibling> siblings = fillSortBuffer(store, table, source.parent);
    const qsizetype from = placeOf(siblings, sourceChild);
    qsizetype to = placeOf(siblings, targetChild);
    // A row of another parent: the sibling that holds its SortPoz.
    for (qsizetype i = 0; to < 0 && !target.sortPoz.isNull() && i < siblings.size(); ++i)
        if (!siblings[i].sortPoz.isNull() && siblings[i].sortPoz.toLongLong() == target.sortPoz.toLongLong())
            to = i;
    // Any of these ends the drop without writing and without committing.
    if (from < 0 || to < 0 || from == to)
        return std::nullopt;
    SiblingOrder order = applyMove(store, table, source.parent, siblings, from, to);
    transaction.commit();
    return order;
}

std::optional<SiblingOrder> moveSiblingBefore(store::Store &store, const QString &treeTable, int child, int beforeChild)
{
    const QString table = schema::quotedCatalogTable(treeTable);
    store::Transaction transaction(store);
    const browser::TreeRow row = readTreeRow(store, treeTable, child);
    const browser::TreeRow before = readTreeRow(store, treeTable, beforeChild);
    // Unlike a drop, a target outside the branch is an error: both rows must share a parent.
    if (row.parent != before.parent || child == beforeChild)
        throw store::LocalizedError(
            QStringLiteral("Строку %1 можно поставить только перед другой строкой того же уровня и той же ветви, "
                           "а строка %2 к ним не относится.")
                .arg(child)
                .arg(beforeChild),
            QStringLiteral("Row %1 can only be moved before another row of its own branch and level; row %2 is not one.")
                .arg(child)
                .arg(beforeChild));
    // Renumbers the whole tree, not only this branch, whenever any row lacks SortPoz.
    if (hasEmptySortPoz(store, treeTable))
        renumberSortPoz(store, treeTable);
    const QVector<Sibling> siblings = fillSortBuffer(store, table, row.parent);
    const qsizetype from = placeOf(siblings, child);
    const qsizetype at = placeOf(siblings, beforeChild);
    // When moving forward, removing the row shifts the target one place left, so the row goes to
    // at−1 and still ends up before it. Example: from 1 and at 4 give to 3; from 4 and at 1 give
    // to 1. Placing a row before its next sibling gives to == from, so there is nothing to do.
    const qsizetype to = at < from ? at : at - 1;
    if (from < 0 || at < 0 || to == from)
        return std::nullopt;
    SiblingOrder order = applyMove(store, table, row.parent, siblings, from, to);
    transaction.commit();
    return order;
}

} // namespace ecat::editing
