/*
 * Times the parametric search with marking on a generated catalog against hand-written UPDATE
 * statements that mark the same rows. topUpValues first fills the Parts table toward kValues, and
 * openCatalog then adds the indexes. Each case runs through the local unmarked helper, which
 * clears every mark before a run so the search and its baseline start from the same state. The
 * found and marked counts of both sides are printed, so a difference in the rows marked shows
 * beside the timings.
 */
#include "search_bench.h"
#include "timing.h"

#include "catalog/catalog_lifecycle.h"
#include "catalog/catalog_register.h"
#include "search/parametric_search.h"
#include "search/search_criteria.h"
#include "store/catalog_schema.h"
#include "store/store.h"

#include <QSqlQuery>
#include <QTextStream>

using namespace ecat;

namespace {

// Target row count of the Parts table as a whole, not of this catalog's values alone.
constexpr int kValues = 300000;

// Adds values of a "Длина" characteristic to as many item keys as the catalog lacks values.
void topUpValues(store::Store &store, const QString &tree)
{
    // Returns at once when Parts already holds kValues rows, so a later call on a full store adds
    // nothing.
    const qint64 have = store.rowCount(QStringLiteral("Parts"));
    if (have >= kValues)
        return;
    store::Transaction transaction(store);
    // Reuses the lowest code named "Длина". When none exists it takes one past the largest code,
    // or 1 on an empty Har table, inside the same transaction as the values.
    QVariant har = store.scalar(QStringLiteral("SELECT MIN(HHar) FROM Har WHERE NameHar = 'Длина'"));
    if (har.isNull()) {
        har = store.scalar(QStringLiteral("SELECT COALESCE(MAX(HHar), 0) + 1 FROM Har"));
        store.insertRow(QStringLiteral("Har"), {QStringLiteral("HHar"), QStringLiteral("NameHar"), QStringLiteral("NameHarEn")},
                        {har, QStringLiteral("Длина"), QStringLiteral("Length")});
    }
    // Adds one value per distinct item key: the inner query keeps each FNN once with its lowest
    // Child, sorted by FNN and cut to the shortfall kValues − have. The value is 10 + (Child × 37)
    // mod 990, which lies in 10–999; Child 30 gives 1110 mod 990 = 120, stored as "130". When
    // there are fewer keys than the shortfall, Parts stays below kValues.
    store.exec(QStringLiteral("INSERT INTO Parts (FNNP, Har, Znach, ZnachEn) "
                              "SELECT FNN, :har, CAST(10 + (Child * 37) % 990 AS TEXT), NULL FROM "
                              "(SELECT MIN(Child) AS Child, FNN FROM %1 WHERE FNN IS NOT NULL GROUP BY FNN "
                              " ORDER BY FNN LIMIT :n)")
                   .arg(store::quoteIdentifier(tree)),
               {{QStringLiteral("har"), har}, {QStringLiteral("n"), kValues - have}});
    transaction.commit();
}

} // namespace

void benchSearch(store::Store &store, const schema::CatalogTables &tables, int runs,
                 const std::function<void(const QString &, double, double, const QString &, const QString &)> &report)
{
    using bench::median;
    using bench::timeRuns;
    // The values are topped up before any timing, so every search and baseline runs over the same
    // Parts table.
    topUpValues(store, tables.tree);
    catalog::openCatalog(store, *catalog::findCatalog(store, tables.tree)); // adds the indexes, as opening does
    const QString tree = store::quoteIdentifier(tables.tree);
    const qint64 rows = store.rowCount(tables.tree);
    const qint64 values = store.rowCount(QStringLiteral("Parts"));

    QList<search::Criterion> criteria;
    const QList<std::array<QString, 3>> texts = {
        {QStringLiteral("Материал"), QStringLiteral("содержит"), QStringLiteral("Сталь")},
        {QStringLiteral("Масса"), QStringLiteral("больше"), QStringLiteral("0,5")},
        {QStringLiteral("Цена"), QStringLiteral("меньше"), QStringLiteral("1000")},
        {QStringLiteral("Наименование"), QStringLiteral("содержит"), QStringLiteral("Тяга")},
    };
    // makeCriterion resolves each parameter name against the store. The first three criteria are
    // characteristics and the fourth is the item name. The baselines below read the codes of the
    // first three by dereferencing criteria[0..2].characteristic.
    for (const auto &[parameter, op, value] : texts)
        criteria << search::makeCriterion(store, false, parameter, op, value, QString());

    // Each run starts from a catalog without marks, as the baseline's do.
    const auto unmarked = [&](const std::function<void()> &work) {
        QList<double> times;
        for (int i = 0; i < runs; ++i) {
            store.exec(QStringLiteral("UPDATE %1 SET GZak = 0 WHERE GZak <> 0").arg(tree));
            times << timeRuns(1, work).first();
        }
        return times;
    };
    int found = 0;
    const QList<double> searching = unmarked([&] {
        found = int(search::markFound(store, tables.tree, criteria, false, true).rows.size());
    });
    // Counted after the last search run, before the baseline's first reset clears the marks.
    const int marked = store.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE GZak = 1").arg(tree)).toInt();

    // The same marks by one statement written for this data, numbers known to be numbers: the few
    // rows of the name looked into one by one.
    const QString handWritten = QStringLiteral(
        "UPDATE %1 SET GZak = 1 WHERE FNN IN (SELECT t.FNN FROM %1 t WHERE t.NameSys LIKE '%Тяга%' "
        "AND EXISTS (SELECT 1 FROM Parts WHERE Har = %2 AND FNNP = t.FNN AND Znach LIKE '%Сталь%') "
        "AND EXISTS (SELECT 1 FROM Parts WHERE Har = %3 AND FNNP = t.FNN AND CAST(REPLACE(Znach, ',', '.') AS REAL) > 0.5) "
        "AND EXISTS (SELECT 1 FROM Parts WHERE Har = %4 AND FNNP = t.FNN AND CAST(REPLACE(Znach, ',', '.') AS REAL) < 1000))")
                                    .arg(tree, QString::number(*criteria[0].characteristic),
                                         QString::number(*criteria[1].characteristic),
                                         QString::number(*criteria[2].characteristic));
    // The baseline filters by name first and checks each characteristic with a per-row EXISTS. %2,
    // %3 and %4 are the codes of the Материал, Масса and Цена criteria. Numbers are read by
    // replacing the decimal comma with a point, so "0,5" compares as 0.5.
    const QList<double> baseline = unmarked([&] { store.exec(handWritten); });
    const int baselineMarked = store.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE GZak = 1").arg(tree)).toInt();
    // Leaves the catalog without marks once the baseline is done.
    store.exec(QStringLiteral("UPDATE %1 SET GZak = 0 WHERE GZak <> 0").arg(tree));

    QTextStream(stdout) << "search: " << rows << " tree rows, " << values << " values; " << found << " rows found, "
                        << marked << " marked (hand-written statement: " << baselineMarked << ")\n";
    report(QStringLiteral("search 3 characteristics + name, marking"), median(searching), median(baseline),
           QStringLiteral("ms"), QStringLiteral("<= 300 ms and <= 2 x baseline"));

    // Without the name every row of the tree is a candidate.
    const QList<search::Criterion> valuesOnly = criteria.mid(0, 3);
    // Drops the name criterion. The baseline below takes item keys from three subqueries over
    // Parts.
    const QList<double> broad = unmarked([&] { search::markFound(store, tables.tree, valuesOnly, false, true); });
    // Without it: the sets of item keys of the three, numbers found by range in the index of
    // values by number, the narrowest set first.
    const QString number = schema::numberReadSql(QStringLiteral("Znach"));
    // The placeholders fill in order: %1 is the tree, %2 the number expression from numberReadSql,
    // %3 the Масса code, %4 the Цена code and %5 the Материал code.
    const QString broadStatement =
        QStringLiteral("UPDATE %1 SET GZak = 1 WHERE "
                       "FNN IN (SELECT FNNP FROM Parts WHERE Har = %3 AND %2 > 0.5) "
                       "AND FNN IN (SELECT FNNP FROM Parts WHERE Har = %4 AND %2 < 1000) "
                       "AND FNN IN (SELECT FNNP FROM Parts WHERE Har = %5 AND Znach LIKE '%Сталь%')")
            .arg(tree, number, QString::number(*criteria[1].characteristic),
                 QString::number(*criteria[2].characteristic), QString::number(*criteria[0].characteristic));
    const QList<double> broadBaseline = unmarked([&] { store.exec(broadStatement); });
    // No marks from this case stay in the catalog.
    store.exec(QStringLiteral("UPDATE %1 SET GZak = 0 WHERE GZak <> 0").arg(tree));
    report(QStringLiteral("search 3 characteristics, marking"), median(broad), median(broadBaseline), QStringLiteral("ms"),
           QStringLiteral("<= 300 ms and <= 1.5 x baseline"));
}
