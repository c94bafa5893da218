/*
 * Times the order document two ways: a report built in memory by orderReport, laid out and
 * exported, and the full order path over catalogs generated in a workspace store. orderCatalog
 * writes marked tree rows and their characteristic values, and timeOrder reads them back through
 * the order functions. Both benches time with bench::timeRuns and pass bench::median values to the
 * caller's callback. Each larger case is set beside twice the smaller one, so a cost that grows
 * linearly shows as a value near its baseline. The output files in the given folder are
 * overwritten on every run.
 */
#include "report_bench.h"
#include "timing.h"

#include "catalog/catalog_lifecycle.h"
#include "catalog/workspace.h"
#include "catalog/workspace_init.h"
#include "orders/order_forming.h"
#include "report/report_export.h"
#include "report/report_layout.h"
#include "store/store.h"

#include <QDir>

using namespace ecat;
using namespace ecat::report;

namespace {

// Builds one text cell 14 units high at top offset 1 inside its band. Callers give the left edge
// and width, so cells line up only when the header and the rows use the same pairs, as orderReport
// does.
TextItem text(double left, double width, const QString &value, Qt::Alignment alignment = Qt::AlignHCenter)
{
    TextItem item;
    item.box = QRectF(left, 1, width, 14);
    item.text = value;
    item.style.alignment = alignment;
    return item;
}

// Lays out a landscape order-like report: a bold header of eleven columns, `lines` detail bands of
// the same eleven cells, and a footer with a page number. Column edges are name 0–196, designation
// 197–297 and quantity 297–354, then eight characteristic cells 57 wide every 58 units. The last
// of these starts at 357 + 58 × 7 = 763 and ends at 820.
CompositeReport orderReport(int lines)
{
    Report report;
    report.previewTitle = QStringLiteral("Предварительный просмотр - Заказ");
    report.page.orientation = Orientation::Landscape;
    Band header;
    header.height = 20;
    header.lineBelow = true;
    header.texts << text(0, 196, QStringLiteral("Наименование")) << text(197, 100, QStringLiteral("Обозначение"))
                 << text(297, 57, QStringLiteral("Заказ"));
    for (int i = 0; i < 8; ++i)
        header.texts << text(357 + 58 * i, 57, QStringLiteral("Хар. %1").arg(i + 1));
    for (TextItem &t : header.texts)
        t.style.bold = true;
    report.pageHeader = header;
    // Each detail row varies with r, so no two rows are identical. For r = 12 the quantity is 12 %
    // 9 + 1 = 4 and the first characteristic reads "112.50". The long name is left-aligned from 3
    // rather than 0.
    for (int r = 0; r < lines; ++r) {
        Band row;
        row.height = 16;
        row.lineBelow = true;
        row.texts << text(3, 192, QStringLiteral("Кронштейн крепления переднего амортизатора № %1").arg(r), Qt::AlignLeft)
                  << text(197, 100, QStringLiteral("5320-2905%1").arg(r)) << text(297, 57, QString::number(r % 9 + 1));
        for (int i = 0; i < 8; ++i)
            row.texts << text(357 + 58 * i, 57, i == 0 ? QStringLiteral("%1.50").arg(100 + r % 900) : QStringLiteral("знач %1").arg(i));
        report.details << row;
    }
    Band footer;
    footer.height = 16;
    footer.texts << text(790, 48, QStringLiteral("Страница"), Qt::AlignLeft);
    // The number cell spans 809–838 and is right-aligned, so the number ends at 838, the same
    // right edge as the left-aligned label's box.
    TextItem number = text(839 - 30, 29, QString(), Qt::AlignRight);
    number.source = TextSource::PageNumber;
    footer.texts << number;
    report.pageFooter = footer;
    // Wrapped as a CompositeReport holding this one report.
    return {{report}};
}

// A catalog with `lines` marked items, each with values of eight characteristics.
QString orderCatalog(store::Store &store, int lines)
{
    // createCatalog gives the name of the new catalog's tree table. Every insert below runs inside
    // one transaction, which is committed only after all rows and values are written.
    const QString tree = catalog::createCatalog(store, QStringLiteral("Заказ %1").arg(lines), QStringLiteral("Order")).tree;
    store::Transaction transaction(store);
    // INSERT OR IGNORE keeps any existing Har row with the same code, so the second catalog built
    // in the same store reuses codes 2 to 8 from the first. Code 1 is not inserted here.
    for (int code = 2; code <= 8; ++code)
        store.exec(QStringLiteral("INSERT OR IGNORE INTO Har (HHar, NameHar, NameHarEn) VALUES (:code, :name, :name)"),
                   {{QStringLiteral("code"), code}, {QStringLiteral("name"), QStringLiteral("Хар. %1").arg(code)}});
    for (int r = 0; r < lines; ++r) {
        const QString name = QStringLiteral("Кронштейн крепления переднего амортизатора № %1").arg(r);
        const QString designation = QStringLiteral("5320-2905%1").arg(r);
        // The item key joins name and designation with '#'. It is the FNN of the tree row and the
        // FNNP of its eight Parts rows, which ties the values to the item. For r = 7 the
        // designation is "5320-29057".
        const QString key = name + QLatin1Char('#') + designation;
        // Every row gets Parent -1 and GZak 1, so all `lines` rows are marked. KZak cycles from 1
        // to 9, the same quantities orderReport prints.
        store.exec(QStringLiteral("INSERT INTO %1 (Child, Parent, NameSys, Obozn, FNN, GZak, KZak) "
                                  "VALUES (:child, -1, :name, :designation, :key, 1, :quantity)").arg(tree),
                   {{QStringLiteral("child"), r}, {QStringLiteral("name"), name}, {QStringLiteral("designation"), designation},
                    {QStringLiteral("key"), key}, {QStringLiteral("quantity"), r % 9 + 1}});
        // Characteristic 1 is stored with a decimal comma, "105,50" for r = 5, while orderReport
        // writes "105.50". The other seven are text such as "знач 3".
        for (int code = 1; code <= 8; ++code)
            store.exec(QStringLiteral("INSERT INTO Parts (FNNP, Har, Znach) VALUES (:key, :code, :value)"),
                       {{QStringLiteral("key"), key}, {QStringLiteral("code"), code},
                        {QStringLiteral("value"), code == 1 ? QStringLiteral("%1,50").arg(100 + r % 900)
                                                            : QStringLiteral("знач %1").arg(code)}});
    }
    transaction.commit();
    return tree;
}

// The whole order path: marked rows read, the order table and document built, laid out, written.
double timeOrder(store::Store &store, const QString &tree, int runs, int format, const QString &file)
{
    // The request is filled once outside the timing, with all eight characteristic codes and a
    // title. Only its item list is refreshed inside each run.
    orders::OrderRequest request;
    request.treeTable = tree;
    request.items = orders::markedOrderItems(store, tree);
    request.characteristicCodes = {1, 2, 3, 4, 5, 6, 7, 8};
    request.titleChecked = true;
    request.titleText = QStringLiteral("Заявка");
    // Callbacks for prepareOrderDocument: one returns true for every string, the other drops it.
    auto yes = [](const QString &) { return true; };
    auto ignore = [](const QString &) {};
    // Each timed run reads the marked rows again, builds the order document, lays it out and
    // exports it to `file` with the given format code. The file is overwritten every run, and the
    // median of the runs is returned.
    return bench::median(bench::timeRuns(runs, [&] {
        request.items = orders::markedOrderItems(store, tree);
        ExportReport(layoutReport(*orders::prepareOrderDocument(store, request, yes, ignore)), format, file);
    }));
}

} // namespace

// Sets up its own workspace under folder/orders, with one store holding both catalogs. It times
// the 1,000-line order to PDF and JPEG, with the 2,000-line order set beside double those times,
// and the 1,000-line order to each table format beside the PDF time. Format codes 0 and 7 are the
// ones its labels call PDF and JPEG.
void benchOrders(const QString &folder, int runs,
                 const std::function<void(const QString &, double, double, const QString &, const QString &)> &report)
{
    const QString programFolder = QDir(folder).filePath(QStringLiteral("orders"));
    QDir().mkpath(programFolder);
    catalog::initWorkspace(programFolder);
    store::Store store;
    store.connect(catalog::WorkspacePaths(programFolder).defaultDataFolder());
    const QString thousand = orderCatalog(store, 1000);
    const QString twoThousand = orderCatalog(store, 2000);
    const QString pdf = QDir(folder).filePath(QStringLiteral("order-lines.pdf"));
    const QString jpeg = QDir(folder).filePath(QStringLiteral("order-lines.jpg"));
    // The PDF time is kept as the baseline for the 2,000-line, JPEG and table cases. Its own line
    // passes a baseline of 0.
    const double toPdf = timeOrder(store, thousand, runs, 0, pdf);
    report(QStringLiteral("order of 1,000 lines x 8 columns to PDF"), toPdf, 0, QStringLiteral("ms"), QStringLiteral("<= 3000 ms"));
    report(QStringLiteral("order of 2,000 lines to PDF, beside 2 x 1,000"), timeOrder(store, twoThousand, runs, 0, pdf),
           2 * toPdf, QStringLiteral("ms"), QStringLiteral("about the baseline"));
    const double toJpeg = timeOrder(store, thousand, runs, 7, jpeg);
    report(QStringLiteral("order of 1,000 lines to JPEG pages, beside PDF"), toJpeg, toPdf, QStringLiteral("ms"),
           QStringLiteral("<= 3000 ms"));
    report(QStringLiteral("order of 2,000 lines to JPEG pages, beside 2 x 1,000"), timeOrder(store, twoThousand, runs, 7, jpeg),
           2 * toJpeg, QStringLiteral("ms"), QStringLiteral("about the baseline"));
    // The table formats beside PDF in the same run, each from the same whole order path.
    const struct { int code; const char *name, *extension; } tables[] = {{4, "xlsx", "xlsx"}, {3, "RTF", "rtf"}, {1, "HTML", "htm"}};
    // Each format writes its own file with its extension, and all three are set beside the same
    // 1,000-line PDF time.
    for (const auto &format : tables) {
        const QString file = QDir(folder).filePath(QStringLiteral("order-lines.") + QLatin1String(format.extension));
        report(QStringLiteral("order of 1,000 lines to %1, beside PDF").arg(QLatin1String(format.name)),
               timeOrder(store, thousand, runs, format.code, file), toPdf, QStringLiteral("ms"), QStringLiteral("<= 1.5 x PDF"));
    }
}

// Times the in-memory report alone, without the store. The layout of 1,000 bands is the baseline
// for writing it to PDF, and each 2,000-band case is set beside twice its 1,000-band counterpart.
// Layout runs inside every export timing, so the export times include it.
void benchReports(const QString &folder, int runs,
                  const std::function<void(const QString &, double, double, const QString &, const QString &)> &report)
{
    using bench::median;
    using bench::timeRuns;
    const QString pdf = QDir(folder).filePath(QStringLiteral("order.pdf"));
    const QString jpeg = QDir(folder).filePath(QStringLiteral("order.jpg"));
    const CompositeReport thousand = orderReport(1000);
    const CompositeReport twoThousand = orderReport(2000);
    int pages = 0;
    // `pages` keeps the page count of the last layout run, which is shown in the PDF line's label.
    const double layout = median(timeRuns(runs, [&] { pages = int(layoutReport(thousand).pages.size()); }));
    const double toPdf = median(timeRuns(runs, [&] { ExportReport(layoutReport(thousand), 0, pdf); }));
    report(QStringLiteral("report 1,000 bands x 11 texts to PDF (%1 pages)").arg(pages), toPdf, layout, QStringLiteral("ms"),
           QStringLiteral("<= 3000 ms"));
    const double toPdf2 = median(timeRuns(runs, [&] { ExportReport(layoutReport(twoThousand), 0, pdf); }));
    report(QStringLiteral("report 2,000 bands to PDF, beside 2 x 1,000"), toPdf2, 2 * toPdf, QStringLiteral("ms"),
           QStringLiteral("about the baseline"));
    const double toJpeg = median(timeRuns(runs, [&] { ExportReport(layoutReport(thousand), 7, jpeg); }));
    report(QStringLiteral("report 1,000 bands to JPEG pages, beside PDF"), toJpeg, toPdf, QStringLiteral("ms"),
           QStringLiteral("<= 3000 ms"));
    const double toJpeg2 = median(timeRuns(runs, [&] { ExportReport(layoutReport(twoThousand), 7, jpeg); }));
    report(QStringLiteral("report 2,000 bands to JPEG pages, beside 2 x 1,000"), toJpeg2, 2 * toJpeg, QStringLiteral("ms"),
           QStringLiteral("about the baseline"));
}
