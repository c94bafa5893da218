/*
 * Adds rows to a catalog's structure tree and reads single rows back. addTreeRow checks that the
 * parent exists, takes the key from newChildKey, inserts only Child and Parent, and reads the new
 * row back through readTreeRow. All of this runs inside one transaction, so a missing parent or a
 * failed read throws before commit() is reached. parentForNewRow works out the Parent from the
 * current row before any of this is called.
 */
#include "editing/tree_rows.h"

#include "store/catalog_schema.h"
#include "store/store.h"
#include "store/store_error.h"

#include <QSqlQuery>
#include <limits>

namespace ecat::editing {

int newChildKey(store::Store &store, const QString &treeTable)
{
    // Rows whose Child is not a whole number are no rows of the tree and take no part.
    const QVariant largest =
        store.scalar(QStringLiteral("SELECT MAX(Child) FROM %1 WHERE typeof(Child) = 'integer'").arg(schema::quotedCatalogTable(treeTable)));
    // MAX over no rows gives NULL, so an empty tree, or one with no integer Child, starts at 0.
    if (largest.isNull())
        return 0;
    const qlonglong value = largest.toLongLong();
    // Adding 1 to a largest Child of 2147483647 would not fit in an int, so that case throws
    // instead of returning a key.
    if (value >= std::numeric_limits<int>::max())
        throw store::StoreError(QStringLiteral("%1: no Child number is left after %2").arg(treeTable).arg(value));
    // A negative largest Child, for example -5, still gives 0, so new keys are never negative.
    return value < 0 ? 0 : int(value + 1);
}

browser::TreeRow readTreeRow(store::Store &store, const QString &treeTable, int child)
{
    QSqlQuery q = store.exec(QStringLiteral("SELECT %1 FROM %2 WHERE Child = :child")
                                 .arg(browser::treeRowColumns(), schema::quotedCatalogTable(treeTable)),
                             {{QStringLiteral("child"), child}});
    if (!q.next())
        throw store::MissingRow(child, treeTable);
    return browser::readTreeRow(q);
}

std::optional<int> parentForNewRow(const std::optional<browser::TreeRow> &current, AddPlace place)
{
    if (place == AddPlace::UnderCurrent)
        return current ? std::optional<int>(current->child) : std::nullopt;
    // Beside the current row the new row takes that row's own Parent; with no current row it gets
    // -1 and becomes a top-level row.
    return current ? current->parent : -1;
}

QString addNeedsFirstLevelText() { return QStringLiteral("Необходимо создать ветвь первого уровня."); }

browser::TreeRow addTreeRow(store::Store &store, const QString &treeTable, int parent)
{
    const QString table = schema::quotedCatalogTable(treeTable);
    store::Transaction transaction(store);
    if (parent != -1)
        readTreeRow(store, treeTable, parent); // refuses a parent that is gone before anything is written
    const int child = newChildKey(store, treeTable);
    store.exec(QStringLiteral("INSERT INTO %1 (Child, Parent) VALUES (:child, :parent)").arg(table),
               {{QStringLiteral("child"), child}, {QStringLiteral("parent"), parent}});
    // The row is read before commit, so a failing read throws with commit() never reached.
    browser::TreeRow row = readTreeRow(store, treeTable, child);
    transaction.commit();
    return row;
}

} // namespace ecat::editing
