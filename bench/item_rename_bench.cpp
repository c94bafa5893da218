/*
 * Times renaming an item that occurs in 5,000 tree rows, setting the editing layer's save beside a
 * statement-per-row rename. makeOccurrences first plants one key across the tree and its dependent
 * tables in a single transaction and returns one occurring Child. benchItemRename then times
 * saveItem runs and at most three baseline runs, both driven by one shared step counter so that
 * every run moves the item to a fresh designation. At the end it counts the tree rows under the
 * last key, and that count names the reported row.
 */
#include "item_rename_bench.h"
#include "timing.h"

#include "catalog/catalog_lifecycle.h"
#include "catalog/catalog_register.h"
#include "editing/item_fields.h"
#include "editing/item_key.h"
#include "editing/item_save.h"
#include "store/store.h"

#include <QSqlQuery>

using namespace ecat;

namespace {

constexpr int kOccurrences = 5000;

// Gives 5,000 rows spread over the tree one item key, with values, a price, links, positions and
// an order line under that key. Returns the Child of one occurrence.
int makeOccurrences(store::Store &store, const schema::CatalogTables &tables, const QString &key)
{
    const QString tree = store::quoteIdentifier(tables.tree);
    store::Transaction transaction(store);
    // Picks every Child whose remainder by 20 is 7, the first 5,000 in Child order, so the
    // occurrences are spread through the tree; a tree with fewer such rows gives fewer
    // occurrences, which the final count then reports.
    store.exec(QStringLiteral("UPDATE %1 SET NameSys = 'Винт', Obozn = 'В-0', FNN = :key WHERE Child IN "
                              "(SELECT Child FROM %1 WHERE Child % 20 = 7 ORDER BY Child LIMIT %2)")
                   .arg(tree)
                   .arg(kOccurrences),
               {{QStringLiteral("key"), key}});
    for (int har = 1; har <= 5; ++har)
        store.exec(QStringLiteral("INSERT INTO Parts (FNNP, Har, Znach) VALUES (:key, :har, 'x')"),
                   {{QStringLiteral("key"), key}, {QStringLiteral("har"), har}});
    store.exec(QStringLiteral("INSERT INTO %1 (FNNPr, NameSysPr, OboznPr) VALUES (:key, 'Винт', 'В-0')")
                   .arg(store::quoteIdentifier(tables.prices)),
               {{QStringLiteral("key"), key}});
    // Picture links and positions are copied from the tree rows the UPDATE just keyed, one each
    // per occurrence, so these inserts must follow it.
    store.exec(QStringLiteral("INSERT INTO %1 (ChildD, FNNRDL, NmRis) SELECT Child, FNN, 1 FROM %2 WHERE FNN = :key")
                   .arg(store::quoteIdentifier(tables.pictureLinks), tree),
               {{QStringLiteral("key"), key}});
    store.exec(QStringLiteral("INSERT INTO %1 (RisL, FNNL, ChildL, Poz, X1, X2, Y1, Y2) "
                              "SELECT 1, FNN, Child, '1', 0, 0, 0, 0 FROM %2 WHERE FNN = :key")
                   .arg(store::quoteIdentifier(tables.positions), tree),
               {{QStringLiteral("key"), key}});
    store.exec(QStringLiteral("INSERT INTO Zakaz (FNNZ, Zak) VALUES (:key, 1)"), {{QStringLiteral("key"), key}});
    // Takes the smallest occurring Child; if no row matched, MIN is NULL and toInt gives 0.
    const int child = store.scalar(QStringLiteral("SELECT MIN(Child) FROM %1 WHERE FNN = :key").arg(tree),
                                   {{QStringLiteral("key"), key}})
                          .toInt();
    transaction.commit();
    return child;
}

// The rename one row at a time, every statement committed by itself.
void renameRowByRow(store::Store &store, const schema::CatalogTables &tables, const QString &oldKey, const QString &name,
                    const QString &designation)
{
    const QString newKey = editing::itemKey(name, designation);
    // Reads every id under the old key and finishes that query before any UPDATE, because the
    // updates change the very key column the SELECT filters on; each UPDATE then matches by id
    // alone. Every column of every row is its own statement: 5,000 tree rows × 3 columns give
    // 15,000 UPDATEs.
    const auto rowByRow = [&](const QString &table, const QString &keyColumn, const QString &idColumn,
                              const QList<std::pair<QString, QString>> &assignments) {
        QList<QVariant> ids;
        QSqlQuery q = store.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :old").arg(idColumn, store::quoteIdentifier(table), keyColumn),
                                 {{QStringLiteral("old"), oldKey}});
        while (q.next())
            ids << q.value(0);
        q.finish();
        for (const QVariant &id : ids)
            for (const auto &[column, value] : assignments)
                store.exec(QStringLiteral("UPDATE %1 SET %2 = :value WHERE %3 = :id").arg(store::quoteIdentifier(table), column, idColumn),
                           {{QStringLiteral("value"), value}, {QStringLiteral("id"), id}});
    };
    // Obozn and OboznPr get the stored form of the designation, while the key is built from the
    // designation as given.
    const QString stored = editing::storedDesignation(designation);
    rowByRow(QStringLiteral("Parts"), QStringLiteral("FNNP"), QStringLiteral("rowid"), {{QStringLiteral("FNNP"), newKey}});
    rowByRow(tables.tree, QStringLiteral("FNN"), QStringLiteral("Child"),
             {{QStringLiteral("NameSys"), name}, {QStringLiteral("Obozn"), stored}, {QStringLiteral("FNN"), newKey}});
    rowByRow(tables.prices, QStringLiteral("FNNPr"), QStringLiteral("rowid"),
             {{QStringLiteral("NameSysPr"), name}, {QStringLiteral("OboznPr"), stored}, {QStringLiteral("FNNPr"), newKey}});
    rowByRow(tables.pictureLinks, QStringLiteral("FNNRDL"), QStringLiteral("rowid"), {{QStringLiteral("FNNRDL"), newKey}});
    rowByRow(tables.positions, QStringLiteral("FNNL"), QStringLiteral("rowid"), {{QStringLiteral("FNNL"), newKey}});
    rowByRow(QStringLiteral("Zakaz"), QStringLiteral("FNNZ"), QStringLiteral("rowid"), {{QStringLiteral("FNNZ"), newKey}});
}

} // namespace

void benchItemRename(store::Store &store, const schema::CatalogTables &tables, int runs,
                     const std::function<void(const QString &, double, double, const QString &, const QString &)> &report)
{
    using bench::median;
    using bench::timeRuns;
    catalog::openCatalog(store, *catalog::findCatalog(store, tables.tree)); // the lookup indexes, as opening adds them
    const int child = makeOccurrences(store, tables, QStringLiteral("Винт#В-0"));

    // Each run gives the item the next designation, so that every run renames.
    int step = 0;
    const QList<double> ours = timeRuns(runs, [&] {
        // Reloaded on every run because the previous run changed the key; recorded is what
        // saveItem compares the typed fields against.
        const editing::ItemRecord recorded = editing::loadItem(store, tables, child);
        editing::ItemFields typed = recorded.fields;
        typed.designation = QStringLiteral("В-%1").arg(++step);
        editing::saveItem(store, tables, recorded, typed, false);
    });
    // Capped at three runs, and step carries on from the timed runs: with runs = 5 the baseline
    // uses В-6 to В-8.
    const QList<double> baseline = timeRuns(qMin(runs, 3), [&] {
        const QString oldKey = editing::loadItem(store, tables, child).fnn;
        renameRowByRow(store, tables, oldKey, QStringLiteral("Винт"), QStringLiteral("В-%1").arg(++step));
    });
    // Counts rows under the last key built as name#designation; if the renames did not carry every
    // occurrence along, this number falls below 5,000.
    const int occurrences = store.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE FNN = :key")
                                             .arg(store::quoteIdentifier(tables.tree)),
                                         {{QStringLiteral("key"), QStringLiteral("Винт#В-%1").arg(step)}})
                                .toInt();
    report(QStringLiteral("rename an item of %1 rows").arg(occurrences), median(ours), median(baseline),
           QStringLiteral("ms"), QStringLiteral("<= 200 ms, baseline >= 20x"));
}
