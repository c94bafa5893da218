/*
 * Copies a branch of one catalog tree into another inside one transaction. branchOrder lists the
 * source rows breadth first. copyBranch numbers those rows from just past the target's largest
 * Child and writes the old and new numbers into a temporary map table. Bulk SQL then copies the
 * tree rows, the picture links and the hotspots through that map. A second temporary table holds
 * the illustrations whose hotspots are brought along. readRows reads the new rows back for the
 * caller.
 */
#include "composition/branch_copy.h"

#include "store/store.h"
#include "store/store_error.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <limits>

namespace ecat::composition {

using store::quoteIdentifier;
using store::StoreError;

namespace {

// The tables live in the temp schema. They are dropped both before they are created, which clears
// anything a failed earlier call left behind, and at the end.
const QString kMap = QStringLiteral("temp.BranchMap");
const QString kPictures = QStringLiteral("temp.BranchPictures");

// The branch's source rows breadth first, siblings in ascending Child; each row once, so a
// damaged tree (a cycle of Parent links) cannot make the walk endless.
QVector<std::pair<int, int>> branchOrder(store::Store &store, const QString &sourceTree, int root)
{
    // Maps each Parent to its children, using only rows where both numbers are integers; ORDER BY
    // Child makes each list ascending.
    QHash<int, QVector<int>> children;
    QSqlQuery q = store.exec(QStringLiteral("SELECT Child, Parent FROM %1 WHERE typeof(Child) = 'integer' "
                                            "AND typeof(Parent) = 'integer' ORDER BY Child").arg(sourceTree));
    while (q.next())
        children[q.value(1).toInt()] << q.value(0).toInt();
    // Example: root 10 has children 12 and 11, and 12 has child 15. The order is then (10,-1),
    // (11,0), (12,0), (15,2).
    QVector<std::pair<int, int>> order{{root, -1}}; // (source Child, index of its parent in order)
    // The root starts out as seen, so a Parent link that leads back to it does not add it a second
    // time.
    QSet<int> seen{root};
    for (qsizetype i = 0; i < order.size(); ++i)
        for (const int child : children.value(order[i].first))
            if (!seen.contains(child)) {
                seen.insert(child);
                order.push_back({child, int(i)});
            }
    return order;
}

// A column of an older tree table that lacks it reads as empty.
QString columnOrNull(const QStringList &columns, const QString &name)
{
    // The check ignores case, as SQLite column names do. The result, "s.LKN" or "NULL", goes
    // straight into the SELECT list.
    return columns.contains(name, Qt::CaseInsensitive) ? QStringLiteral("s.") + name : QStringLiteral("NULL");
}

QVector<browser::TreeRow> readRows(store::Store &store, const QString &tree, int first)
{
    QVector<browser::TreeRow> rows;
    // Copied rows get the numbers from first upward, and first is past every older Child, so this
    // reads back exactly the copied rows.
    QSqlQuery q = store.exec(QStringLiteral("SELECT %1 FROM %2 WHERE Child >= :first ORDER BY Child")
                                 .arg(browser::treeRowColumns(), tree),
                             {{QStringLiteral("first"), first}});
    while (q.next()) {
        rows << browser::readTreeRow(q);
    }
    return rows;
}

} // namespace

BranchCopyResult copyBranch(store::Store &store, const schema::CatalogTables &source, int sourceChild,
                            const schema::CatalogTables &target, std::optional<int> targetParent)
{
    // The checked table names are quoted before they are put into SQL text.
    const schema::CatalogTables s = schema::checkedCatalogTables(source);
    const schema::CatalogTables t = schema::checkedCatalogTables(target);
    const QString S = quoteIdentifier(s.tree), SL = quoteIdentifier(s.pictureLinks), SP = quoteIdentifier(s.positions);
    const QString T = quoteIdentifier(t.tree), TL = quoteIdentifier(t.pictureLinks), TP = quoteIdentifier(t.positions);

    // The existence checks, the reads and all the writes run in this single transaction.
    store::Transaction transaction(store);
    const auto rowExists = [&](const QString &tree, int child) {
        // A row counts as present when the query returns a valid value.
        return store.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE Child = :c").arg(tree), {{QStringLiteral("c"), child}}).isValid();
    };
    if (!rowExists(S, sourceChild))
        throw StoreError(QStringLiteral("В каталоге-источнике нет узла %1.").arg(sourceChild));
    if (targetParent && !rowExists(T, *targetParent))
        throw StoreError(QStringLiteral("В каталоге-получателе нет узла %1.").arg(*targetParent));

    const QVector<std::pair<int, int>> order = branchOrder(store, S, sourceChild);
    const QVariant largest = store.scalar(QStringLiteral("SELECT MAX(Child) FROM %1").arg(T));
    // Example: a target whose largest Child is 41 gives first 42; an empty target gives 0. The sum
    // is qint64, so adding 1 cannot overflow.
    const qint64 first = largest.isNull() ? 0 : largest.toLongLong() + 1;
    // Example: first 2147483640 with 10 rows would make the last number 2147483649, which is above
    // the int maximum. The copy is then refused before anything is written.
    if (first + order.size() - 1 > std::numeric_limits<int>::max())
        throw StoreError(QStringLiteral("В каталоге-получателе не осталось номеров для %1 строк.").arg(order.size()));

    store.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(kMap));
    store.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(kPictures));
    store.exec(QStringLiteral("CREATE TEMP TABLE BranchMap (Ord INTEGER PRIMARY KEY, Child INTEGER UNIQUE, "
                              "Child_new INTEGER, Parent_new INTEGER)"));
    store.exec(QStringLiteral("CREATE TEMP TABLE BranchPictures (Ord INTEGER PRIMARY KEY, RisL INTEGER UNIQUE)"));
    {
        QSqlQuery insert(store.database());
        if (!insert.prepare(QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?, ?)").arg(kMap)))
            throw StoreError(insert.lastError().text());
        for (qsizetype i = 0; i < order.size(); ++i) {
            // The root gets targetParent, or -1 at the top level. Every other row gets first plus
            // its parent's index in order. With first 42 and the order above, 11 becomes 43 under
            // 42, and 15 becomes 45 under 44.
            const int parentNew = i == 0 ? targetParent.value_or(-1) : int(first + order[i].second);
            // Ord is the index in order, so ORDER BY m.Ord replays the breadth-first order.
            insert.bindValue(0, int(i));
            insert.bindValue(1, order[i].first);
            insert.bindValue(2, int(first + i));
            insert.bindValue(3, parentNew);
            if (!insert.exec())
                throw StoreError(insert.lastError().text());
        }
    }

    // A name or designation with "#" (older catalogs have them) would be another item's key in
    // the target: "A#1" with "X" and "A" with "1#X" are one key there.
    {
        // Only the first offending row in branch order is reported, with itemKeyProblem's text,
        // and this happens before anything is inserted into the target.
        QSqlQuery hashed = store.exec(QStringLiteral("SELECT s.Child, s.NameSys, s.Obozn FROM %1 m JOIN %2 s ON s.Child = m.Child "
                                                     "WHERE s.NameSys LIKE '%#%' OR s.Obozn LIKE '%#%' ORDER BY m.Ord LIMIT 1")
                                          .arg(kMap, S));
        if (hashed.next())
            throw StoreError(QStringLiteral("Строка %1 ветви (%2): %3")
                                 .arg(hashed.value(0).toInt())
                                 .arg(hashed.value(1).toString(),
                                      schema::itemKeyProblem(hashed.value(1).toString(), hashed.value(2).toString())));
    }

    // The copied root starts without an order mark, quantity or group labels.
    const QStringList columns = store.columnNames(s.tree);
    // Every copy gets SortPoz NULL. Only the root (Ord 0) has GZak and KZak set to 0 and PozT and
    // PozTEn set to empty. LKN, KatOpis and KatOpisEn are copied only when the source table has
    // them.
    store.exec(QStringLiteral("INSERT INTO %1 (Child, Parent, NameSys, Obozn, FNN, Kol, GZak, PozT, KZak, PozTEn, NameSysEn, "
                              "OboznEn, SortPoz, LKN, KatOpis, KatOpisEn) "
                              "SELECT m.Child_new, m.Parent_new, s.NameSys, s.Obozn, s.FNN, s.Kol, "
                              "CASE WHEN m.Ord = 0 THEN 0 ELSE s.GZak END, CASE WHEN m.Ord = 0 THEN '' ELSE s.PozT END, "
                              "CASE WHEN m.Ord = 0 THEN 0 ELSE s.KZak END, CASE WHEN m.Ord = 0 THEN '' ELSE s.PozTEn END, "
                              "s.NameSysEn, s.OboznEn, NULL, %3, %4, %5 "
                              "FROM %2 m JOIN %6 s ON s.Child = m.Child ORDER BY m.Ord")
                   .arg(T, kMap, columnOrNull(columns, QStringLiteral("LKN")), columnOrNull(columns, QStringLiteral("KatOpis")),
                        columnOrNull(columns, QStringLiteral("KatOpisEn")), S));

    BranchCopyResult result;
    result.newRoot = int(first);
    result.rows = int(order.size());
    // This is the target's largest link rowid before copying, or 0 when there are no links. Links
    // with a higher rowid are this call's copies.
    const qint64 linksBefore = store.scalar(QStringLiteral("SELECT COALESCE(MAX(rowid), 0) FROM %1").arg(TL)).toLongLong();
    // The join on the map copies only the links of copied rows, with ChildD moved to the new
    // number. Ordering by Ord and then by the source rowid keeps each row's links in their source
    // order.
    QSqlQuery links = store.exec(QStringLiteral("INSERT INTO %1 (ChildD, FNNRDL, NameRis, NameRisEn, NmRis, NmRisKat, NmRisUst) "
                                                "SELECT m.Child_new, l.FNNRDL, l.NameRis, l.NameRisEn, l.NmRis, l.NmRisKat, "
                                                "l.NmRisUst FROM %2 l CROSS JOIN %3 m ON m.Child = l.ChildD "
                                                "ORDER BY m.Ord, l.rowid")
                                     .arg(TL, SL, kMap));
    result.pictureLinks = links.numRowsAffected();

    // The illustration of each copied row is its first picture link copied here (a link a
    // deleted row left under the same number is not the copy's); one that the target has no
    // hotspots for yet brings them along.
    store.exec(QStringLiteral("INSERT OR IGNORE INTO %1 (RisL) "
                              "SELECT f.NmRis FROM %2 m JOIN (SELECT ChildD, NmRis, MIN(rowid) FROM %3 "
                              "WHERE rowid > :before GROUP BY ChildD) f ON f.ChildD = m.Child_new "
                              "WHERE f.NmRis IS NOT NULL AND f.NmRis NOT IN (SELECT RisL FROM %4 WHERE RisL IS NOT NULL) "
                              "ORDER BY m.Ord")
                   .arg(kPictures, kMap, TL, TP),
               {{QStringLiteral("before"), linksBefore}});
    // The source hotspots of each listed illustration are copied. A ChildL that points to a copied
    // row is moved to its new number through the map, and any other ChildL is kept.
    QSqlQuery hotspots = store.exec(QStringLiteral("INSERT INTO %1 (RisL, Poz, FNNL, NameSysL, OboznL, X1, Y1, X2, Y2, ChildL) "
                                                   "SELECT p.RisL, p.Poz, p.FNNL, p.NameSysL, p.OboznL, p.X1, p.Y1, p.X2, p.Y2, "
                                                   "COALESCE((SELECT Child_new FROM %3 WHERE Child = p.ChildL), p.ChildL) "
                                                   "FROM %2 p CROSS JOIN %4 b ON b.RisL = p.RisL ORDER BY b.Ord, p.rowid")
                                        .arg(TP, SP, kMap, kPictures));
    result.hotspots = hotspots.numRowsAffected();
    // Both temporary tables are dropped inside the transaction, before the new rows are read back.
    store.exec(QStringLiteral("DROP TABLE %1").arg(kMap));
    store.exec(QStringLiteral("DROP TABLE %1").arg(kPictures));
    result.copiedRows = readRows(store, T, int(first));
    transaction.commit();
    return result;
}

} // namespace ecat::composition
