/*
 * Deletes a row of a catalog's structure tree together with its subtree and picture links, in one
 * transaction. deleteBranch reads the row and its parent to decide whether the delete covers that
 * one row or every occurrence of its item under its parent item. branchOf then gathers the
 * descendants of those tops with a recursive query, and the links and tree rows are removed with
 * one set-based statement each. Row numbers reach SQLite as JSON array text that json_each reads
 * back.
 */
#include "editing/branch_delete.h"

#include "store/store.h"
#include "store/store_error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>

namespace ecat::editing {

namespace {

// A list of Child numbers bound as one value; statements read it with json_each, so that a
// branch of any size is one statement.
QString numberList(const QVector<int> &numbers)
{
    // Compact JSON array text: {3, 7} gives "[3,7]", and an empty vector gives "[]", which
    // json_each reads as no rows.
    QJsonArray array;
    for (int n : numbers)
        array.append(n);
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

const QString kTops = QStringLiteral("tops");
const QString kBelow = QStringLiteral("below");

// The tops and every row below them, breadth first; UNION ends on cycles of Parent links.
BranchDeletion branchOf(store::Store &store, const QString &table, const QVector<int> &tops)
{
    BranchDeletion result;
    result.tops = tops;
    result.removed = tops;
    // The tops are bound twice: once to seed the walk with their direct children, and once to drop
    // any top the walk reaches again (a top below another top, or a cycle back to a top). This
    // keeps each number once in removed, with the tops at its front. Example: tops {5} with rows 8
    // (Parent 5) and 9 (Parent 8) give removed {5, 8, 9}.
    QSqlQuery q = store.exec(QStringLiteral("WITH RECURSIVE below(Child) AS ("
                                            "  SELECT t.Child FROM %1 t WHERE t.Parent IN (SELECT value FROM json_each(:tops))"
                                            "  UNION SELECT t.Child FROM %1 t JOIN below b ON t.Parent = b.Child) "
                                            "SELECT Child FROM below WHERE Child NOT IN (SELECT value FROM json_each(:again))")
                                 .arg(table),
                             {{kTops, numberList(tops)}, {QStringLiteral("again"), numberList(tops)}});
    while (q.next())
        result.removed.append(q.value(0).toInt());
    return result;
}

void deleteRows(store::Store &store, const QString &table, const QVector<int> &rows)
{
    store.exec(QStringLiteral("DELETE FROM %1 WHERE Child IN (SELECT value FROM json_each(:rows))").arg(table),
               {{QStringLiteral("rows"), numberList(rows)}});
}

bool hasKey(const QVariant &key) { return !key.isNull() && !key.toString().isEmpty(); }

} // namespace

QString deleteBranchQuestion() { return QStringLiteral("Удалить выделенную ветвь, и ее содержимое?"); }
QString deleteBranchCaption() { return QStringLiteral("Внимание !"); }

BranchDeletion deleteBranch(store::Store &store, const schema::CatalogTables &tables, int child)
{
    const schema::CatalogTables checked = schema::checkedCatalogTables(tables);
    const QString tree = store::quoteIdentifier(checked.tree);
    const QString links = store::quoteIdentifier(checked.pictureLinks);
    store::Transaction transaction(store);

    // The LEFT JOIN's third column tells whether Parent names an existing row, and the fourth
    // gives that parent's item key; a Parent of NULL, -1 or a missing row makes the row count as
    // top level.
    QSqlQuery row = store.exec(QStringLiteral("SELECT t.Parent, t.FNN, p.Child IS NOT NULL, p.FNN FROM %1 t "
                                              "LEFT JOIN %1 p ON p.Child = t.Parent WHERE t.Child = :child")
                                   .arg(tree),
                               {{QStringLiteral("child"), child}});
    if (!row.next())
        throw store::MissingRow(child, checked.tree);
    const bool underParent = !row.value(0).isNull() && row.value(0).toInt() != -1 && row.value(2).toBool();
    const QVariant key = row.value(1);
    const QVariant parentKey = row.value(3);
    row.finish();

    QVector<int> tops{child};
    if (underParent && hasKey(key) && hasKey(parentKey)) {
        // Every occurrence of the item under every occurrence of its parent item.
        tops.clear();
        // The row itself is among these, since its parent carries parentKey. Example: item A
        // appears as rows 12 and 40 under two copies of parent item B, so tops become {12, 40}.
        QSqlQuery q = store.exec(QStringLiteral("SELECT Child FROM %1 WHERE FNN = :key AND "
                                                "Parent IN (SELECT Child FROM %1 WHERE FNN = :parentKey) ORDER BY Child")
                                     .arg(tree),
                                 {{QStringLiteral("key"), key}, {QStringLiteral("parentKey"), parentKey}});
        while (q.next())
            tops.append(q.value(0).toInt());
    }
    BranchDeletion deletion = branchOf(store, tree, tops);
    // Only the descendants; this relies on branchOf putting the tops first.
    const QVector<int> below = deletion.removed.mid(deletion.tops.size());

    // The rows below lose all their picture links; the tops those of their item (a top-level row
    // all of its own).
    if (underParent)
        store.exec(QStringLiteral("DELETE FROM %1 WHERE ChildD IN (SELECT value FROM json_each(:below)) OR "
                                  "(ChildD IN (SELECT value FROM json_each(:tops)) AND FNNRDL IS :key)")
                       .arg(links),
                   {{kBelow, numberList(below)}, {kTops, numberList(deletion.tops)}, {QStringLiteral("key"), key}});
    else
        store.exec(QStringLiteral("DELETE FROM %1 WHERE ChildD IN (SELECT value FROM json_each(:rows))").arg(links),
                   {{QStringLiteral("rows"), numberList(deletion.removed)}});
    // Commit runs only after the link and row deletes have both run.
    deleteRows(store, tree, deletion.removed);
    transaction.commit();
    return deletion;
}

} // namespace ecat::editing
