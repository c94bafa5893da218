/*
 * Times the FNN and price exchange of a generated 10,000-item catalog against hand-written
 * equivalents. makeExchangeCatalog fills the catalog once, in one transaction. Each export then
 * runs before its import and writes the workbook that import reads, so the imports load the values
 * just exported. importByHand and exportByHand are the baselines: the same sheet read with one
 * prepared UPDATE, or written from one SELECT. Each pair of medians goes to report with the shared
 * target text.
 */
#include "exchange_bench.h"

#include "catalog/catalog_lifecycle.h"
#include "catalog/workspace.h"
#include "catalog/workspace_init.h"
#include "exchange/identifier_exchange.h"
#include "prices/current_prices.h"
#include "prices/price_exchange.h"
#include "prices/price_types.h"
#include "samples/catalog_writer.h"
#include "store/store.h"
#include "timing.h"
#include "workbook/cell_values.h"
#include "workbook/workbook.h"
#include "workbook/xlsx_writer.h"

#include <QDir>
#include <QSqlQuery>

using namespace ecat;

namespace {

// Item count: the root plus 9,999 parts.
constexpr int kRows = 10000;

// A catalog of 10,000 items, each with an FNN value, a current price and a price of the type
// "Оптовая" with its date.
schema::CatalogTables makeExchangeCatalog(store::Store &store, const QString &pictureFolder)
{
    store::Transaction transaction(store);
    const schema::CatalogTables tables = catalog::createCatalog(store, QStringLiteral("Обмен"), QStringLiteral("Exchange"));
    // Registers characteristic 2 in Har under the name ФНН. The FNN values added below refer to it
    // by that number.
    store.insertRow(QStringLiteral("Har"), {QStringLiteral("HHar"), QStringLiteral("NameHar"), QStringLiteral("IndxEdIzm"),
                                            QStringLiteral("Sost"), QStringLiteral("NameHarEn")},
                    {2, QStringLiteral("ФНН"), 1, 0, QStringLiteral("FNN")});
    samples::CatalogWriter writer(store, tables, pictureFolder);
    // The root item; every part below is added under it.
    const int root = writer.addItem(-1, {QStringLiteral("Изделие"), QStringLiteral("Product"), QStringLiteral("И-0"), {},
                                         QStringLiteral("1"), {}, {}, {}});
    for (int i = 1; i < kRows; ++i) {
        // Designations are zero-padded to five digits, so part 7 gets Д-00007.
        const int child = writer.addItem(root, {QStringLiteral("Деталь %1").arg(i), QStringLiteral("Part %1").arg(i),
                                                QStringLiteral("Д-%1").arg(i, 5, 10, QLatin1Char('0')), {}, QStringLiteral("1"),
                                                QStringLiteral("%1").arg(100000 + i), {}, {}});
        // Thirteen-digit FNN values counting up from 4610000000001, one per part. The root gets
        // 4610000000000 after the loop.
        const QString fnn = QStringLiteral("%1").arg(4610000000000LL + i);
        writer.addValue(writer.keyOf(child), 2, fnn, fnn);
        // Characteristic 1 holds the part's own number.
        writer.addValue(writer.keyOf(child), 1, QString::number(i), QString::number(i));
    }
    writer.addValue(writer.keyOf(root), 2, QStringLiteral("4610000000000"), QStringLiteral("4610000000000"));
    // Price rows are created for kRows items and a price type is added. Then Price1 and DataAct1
    // are set to one fixed value on every row, so the price exchange moves 10,000 filled prices.
    prices::fillPriceTable(store, tables.tree, tables.prices, kRows);
    prices::addPriceType(store, tables.prices, QStringLiteral("Оптовая"));
    store.exec(QStringLiteral("UPDATE %1 SET Price1 = 12.5, DataAct1 = '2026-12-01'").arg(store::quoteIdentifier(tables.prices)));
    transaction.commit();
    return tables;
}

// The baseline of an import: the sheet read and one reused bound statement per row.
void importByHand(store::Store &store, const QString &path, const QString &sql, int valueColumn)
{
    // Only the first sheet is read, and the read happens before the transaction opens.
    const workbook::SheetGrid grid = workbook::Workbook::open(path).sheet(0);
    store::Transaction transaction(store);
    // One statement, prepared once and rebound per row, all inside one transaction.
    QSqlQuery update(store.database());
    update.prepare(sql);
    // Row 0 is skipped as the header. Column 0 holds the name and column 1 the designation.
    for (int row = 1; row < grid.rowCount(); ++row) {
        const workbook::Cell *name = grid.cell(row, 0);
        const workbook::Cell *designation = grid.cell(row, 1);
        const workbook::Cell *value = grid.cell(row, valueColumn);
        // A missing value cell binds an empty string.
        update.bindValue(0, value ? workbook::plainText(*value) : QString());
        // The match key is name#designation. A missing designation becomes _ and a missing name
        // becomes empty text.
        update.bindValue(1, QString((name ? name->text : QString()) + QLatin1Char('#') + (designation ? designation->text : QStringLiteral("_"))));
        update.exec();
    }
    transaction.commit();
}

// The baseline of an export: one query and its cells written.
void exportByHand(store::Store &store, const QString &path, const QString &sql)
{
    // Writes plain cell text to the given path, with no journal.
    workbook::XlsxWriter writer(path);
    const int sheet = writer.addSheet(QStringLiteral("Sheet1"));
    QSqlQuery query = store.exec(sql);
    // Data starts at row 1, where importByHand starts reading; row 0 stays empty.
    int row = 1;
    while (query.next()) {
        // Exactly three columns per row, matching the three values each baseline SELECT returns.
        for (int column = 0; column < 3; ++column)
            writer.writeText(sheet, row, column, query.value(column).toString());
        ++row;
    }
    writer.save();
}

} // namespace

void benchExchange(const QString &folder, int runs,
                   const std::function<void(const QString &, double, double, const QString &, const QString &)> &report)
{
    // Both the workspace and the workbook folder are made under folder. Every run rewrites the
    // workbooks.
    const QString workspace = QDir(folder).filePath(QStringLiteral("exchange-ws"));
    catalog::initWorkspace(workspace);
    const QString dataFolder = catalog::WorkspacePaths(workspace).defaultDataFolder();
    store::Store store;
    store.connect(dataFolder);
    const schema::CatalogTables tables = makeExchangeCatalog(store, catalog::pictureFolderOf(dataFolder));
    const QString books = QDir(folder).filePath(QStringLiteral("exchange-books"));
    QDir().mkpath(books);
    // Every report line of this benchmark shares this target.
    const QString target = QStringLiteral("<= 2000 ms");
    using ecat::bench::median;
    using ecat::bench::timeRuns;

    const QString fnnBook = QDir(books).filePath(QStringLiteral("FNN.xlsx"));
    // Writes FNN.xlsx and starts a new journal on each run; the FNN import below reads this file.
    const QList<double> fnnExport = timeRuns(runs, [&] {
        exchange::IdentifierExport request;
        request.kind = exchange::Identifier::Fnn;
        request.treeTable = tables.tree;
        request.workbookPath = fnnBook;
        request.newLog = true;
        exchange::exportIdentifiers(store, request);
    });
    const QList<double> fnnExportBase = timeRuns(runs, [&] {
        // The baseline reads characteristic 2 rows from Parts: FNNP twice, then the value.
        exportByHand(store, QDir(books).filePath(QStringLiteral("FNN-base.xlsx")),
                     QStringLiteral("SELECT FNNP, FNNP, Znach FROM Parts WHERE Har = 2"));
    });
    report(QStringLiteral("exchange: FNN export 10,000 rows"), median(fnnExport), median(fnnExportBase), QStringLiteral("ms"), target);

    const QList<double> fnnImport = timeRuns(runs, [&] {
        exchange::IdentifierImport request;
        request.kind = exchange::Identifier::Fnn;
        request.treeTable = tables.tree;
        request.catalogName = QStringLiteral("Обмен");
        request.workbookPath = fnnBook;
        exchange::importIdentifiers(store, request);
    });
    const QList<double> fnnImportBase = timeRuns(runs, [&] {
        // The unary + on Har stops SQLite from using an index on that column for this term. The
        // value is taken from sheet column 2.
        importByHand(store, fnnBook, QStringLiteral("UPDATE Parts SET Znach = ? WHERE FNNP = ? AND +Har = 2"), 2);
    });
    report(QStringLiteral("exchange: FNN import 10,000 rows"), median(fnnImport), median(fnnImportBase), QStringLiteral("ms"), target);

    const QString priceBook = QDir(books).filePath(QStringLiteral("Price.xlsx"));
    // Writes Price.xlsx for the Оптовая type; the price import and its baseline both read it.
    const QList<double> priceExport = timeRuns(runs, [&] {
        prices::PriceExport request;
        request.priceTable = tables.prices;
        request.typeName = QStringLiteral("Оптовая");
        request.workbookPath = priceBook;
        request.newLog = true;
        prices::exportPrices(store, request);
    });
    const QList<double> priceExportBase = timeRuns(runs, [&] {
        // The baseline takes name, designation and Price1 from the price table.
        exportByHand(store, QDir(books).filePath(QStringLiteral("Price-base.xlsx")),
                     QStringLiteral("SELECT NameSysPr, OboznPr, Price1 FROM %1").arg(store::quoteIdentifier(tables.prices)));
    });
    report(QStringLiteral("exchange: price export 10,000 rows"), median(priceExport), median(priceExportBase), QStringLiteral("ms"), target);

    const QList<double> priceImport = timeRuns(runs, [&] {
        prices::PriceImport request;
        request.priceTable = tables.prices;
        request.typeName = QStringLiteral("Оптовая");
        request.workbookPath = priceBook;
        prices::importPrices(store, request);
    });
    const QList<double> priceImportBase = timeRuns(runs, [&] {
        importByHand(store, priceBook,
                     QStringLiteral("UPDATE %1 SET Price1 = ? WHERE FNNPr = ?").arg(store::quoteIdentifier(tables.prices)), 2);
    });
    report(QStringLiteral("exchange: price import 10,000 rows"), median(priceImport), median(priceImportBase), QStringLiteral("ms"), target);
}
