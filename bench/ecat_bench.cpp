// ecat-bench [--rows N] [--runs K] [--keep DIR] [--window-only] [--workbooks-only] [--reports-only] [--drawings-only]
//            [--search-only] [--editing-only] [--exchange-only] [--import-only] [--publishing-only] [--paper-only]
//            [--autoplace-only]
//            [--legacy-only] [--tree-only] [--web-only]
//
// Builds a workspace with a generated catalog and times what a user waits for, each case beside
// a baseline measured in the same run: one line per case with the median time, the baseline's
// median and their ratio.

#include "catalog/catalog_lifecycle.h"
#include "catalog/catalog_register.h"
#include "catalog/workspace.h"
#include "catalog/workspace_init.h"
#include "browser/catalog_tree_model.h"
#include "browser/illustration.h"
#include "browser/item_details.h"
#include "browser/tree_data.h"
#include "browser/windows/hotspot_layer.h"
#include "browser/windows/main.h"
#include "exchange_bench.h"
#include "autoplace_bench.h"
#include "import_bench.h"
#include "legacy_bench.h"
#include "orders/windows/order_marking.h"
#include "picture/dxf_drawing.h"
#include "picture/dxf_writer.h"
#include "picture/metafile_records.h"
#include "pick_catalog.h"
#include "paper_bench.h"
#include "publishing_bench.h"
#include "report_bench.h"
#include "editing_bench.h"
#include "item_rename_bench.h"
#include "search_bench.h"
#include "timing.h"
#include "picture/pcx_codec.h"
#include "picture/picture.h"
#include "picture/picture_export.h"
#include "picture/picture_view.h"
#include "samples/assembly_drawing.h"
#include "samples/catalog_writer.h"
#include "samples/synthetic_catalog.h"
#include "store/store.h"
#include "tree_bench.h"
#include "web_bench.h"
#include "workbook_bench.h"

#include <QApplication>
#include <cstdio>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QListWidget>
#include <QPainter>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QToolButton>
#include <QTreeView>
#include <algorithm>
#include <functional>

using namespace ecat;

namespace {

// Shared stdout stream for report and the window messages; report flushes after each line, so
// every result appears as soon as its case ends.
QTextStream out(stdout);

using bench::median;
using bench::timeRuns;

// Prints one aligned line: the name padded to 34 columns, then value and baseline with two
// decimals and their ratio. A baseline that is not positive prints ratio 0 instead of dividing by
// zero; 12.00 against 4.00 prints ratio 3.00. Its signature matches the callback that every bench
// function receives.
void report(const QString &name, double value, double baseline, const QString &unit, const QString &target)
{
    out << qSetFieldWidth(34) << Qt::left << name << qSetFieldWidth(0) << QStringLiteral("%1 %2").arg(value, 10, 'f', 2).arg(unit)
        << QStringLiteral("   baseline %1 %2").arg(baseline, 10, 'f', 2).arg(unit)
        << QStringLiteral("   ratio %1").arg(baseline > 0 ? value / baseline : 0, 6, 'f', 2) << "   target " << target << '\n';
    out.flush();
}

// Reads the VmRSS line of the proc status file, which is given in kilobytes, so "VmRSS: 204800 kB"
// yields 200 MB. Returns 0 when the file cannot be opened or has no such line, as on systems
// without procfs.
double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// A catalog with one 4000 × 3000 drawing of 100 positions under one assembly.
schema::CatalogTables makeLargeDrawingCatalog(store::Store &store, const QString &pictureFolder)
{
    // Every insert below shares this transaction, which is committed once after the last position.
    store::Transaction transaction(store);
    const schema::CatalogTables tables = catalog::createCatalog(store, QStringLiteral("Чертёж"), QStringLiteral("Drawing"));
    samples::CatalogWriter writer(store, tables, pictureFolder);
    // The assembly is added with parent -1, and each of the 100 parts then names it as parent.
    const int assembly = writer.addItem(-1, {QStringLiteral("Рама"), QStringLiteral("Frame"), QStringLiteral("Р-1"), {},
                                             QStringLiteral("1"), {}, {}, {}});
    QList<int> parts;
    for (int i = 0; i < 100; ++i)
        parts << writer.addItem(assembly, {QStringLiteral("Деталь %1").arg(i), QStringLiteral("Part %1").arg(i),
                                           QStringLiteral("Д-%1").arg(i), {}, QStringLiteral("1"), {}, {}, {}});
    // The drawing's 100 callouts pair by index with the 100 parts, so callouts[i] places parts[i];
    // both counts must stay equal.
    const samples::AssemblyDrawing drawing = samples::drawAssembly(QStringLiteral("Рама"), 100, 7, QSize(4000, 3000));
    const int picture = writer.addPicture(drawing.image, QStringLiteral("R"), "JPG");
    writer.linkIllustration(assembly, picture, QStringLiteral("Рама"), QStringLiteral("Frame"));
    for (int i = 0; i < parts.size(); ++i)
        writer.addPosition(picture, parts[i], drawing.callouts[i].number, drawing.callouts[i].pointed,
                           drawing.callouts[i].label);
    transaction.commit();
    return tables;
}


// The real main window driven by events, each timed from the event to the processed repaint.
void benchMainWindow(const QString &workspace, const QString &configFolder, const QString &treeTable, int runs)
{
    browser::TfmMain::Options options;
    options.programFolder = workspace;
    options.formStorageFolder = configFolder;
    // The window receives the workspace both as its program folder and as the current directory,
    // as in main's memory case.
    QDir::setCurrent(workspace);
    store::Store windowStore;
    browser::TfmMain window(windowStore, options);
    // A message box would wait for a click that never comes.
    window.setMessageSink([](const QString &text) { out << "message: " << text << '\n'; });
    new orders::OrderMarking(window);
    window.resize(1280, 900);
    window.show();
    QCoreApplication::processEvents();
    // The catalog dialogs are replaced by a picker for treeTable, so OpenCatalog opens that
    // catalog with no user input.
    window.setCatalogDialogs(std::make_unique<test::PickCatalog>(treeTable));
    window.runCommand(browser::MainCommand::OpenCatalog);
    QCoreApplication::processEvents();
    QTreeView *view = window.tree();
    browser::CatalogTreeModel *model = window.treeModel();
    const browser::TreeData &tree = model->tree();
    // Every timed step ends by processing pending events, so any paint or queued work that the
    // event triggered is counted.
    const auto settle = [] { QCoreApplication::processEvents(); };
    // The same event handling with nothing to refresh: a key the tree ignores.
    const QList<double> idle = timeRuns(runs, [&] {
        QTest::keyClick(view, Qt::Key_F13);
        settle();
    });

    // Arrow steps down the expanded first system and back up.
    view->setFocus();
    view->expandRecursively(model->index(0, 0));
    view->setCurrentIndex(model->index(0, 0));
    settle();
    int stepsTaken = 0;
    // At least 60 presses; stepsTaken / 30 changes direction every 30 presses, so presses 0–29 go
    // down and 30–59 go back up, ending near the starting row.
    const QList<double> steps = timeRuns(qMax(runs, 60), [&] {
        QTest::keyClick(view, (stepsTaken++ / 30) % 2 ? Qt::Key_Up : Qt::Key_Down);
        settle();
    });
    report(QStringLiteral("window: arrow key step"), median(steps), median(idle), QStringLiteral("ms"),
           QStringLiteral("<= 50 ms median"));

    // Clicks on parts of assemblies with a drawing, taking turns between two drawings.
    QList<int> drawn;
    // Takes the first two rows that have children and an illustration; with fewer than two, both
    // click cases are skipped.
    for (int i = 0; i < tree.rows().size() && drawn.size() < 2; ++i)
        if (tree.hasChildren(i) && browser::illustrationOf(windowStore, window.state().tables, tree.rows()[i].child))
            drawn << i;
    if (drawn.size() == 2) {
        QList<QModelIndex> parts;
        for (int assembly : drawn) {
            const QModelIndex index = model->indexOfChild(tree.rows()[assembly].child);
            view->expand(index.parent());
            view->expand(index);
            // Four parts under each assembly, so parts holds eight indices: 0–3 under the first
            // drawing and 4–7 under the second.
            for (int k = 0; k < 4; ++k)
                parts << model->index(k, 0, index);
        }
        int clicked = 0;
        // Scrolls the target into view and settles outside the timer, then returns the click point
        // in viewport coordinates.
        const auto clickNext = [&](int which) {
            const QModelIndex part = parts[which % parts.size()];
            view->scrollTo(part);
            settle();
            return view->visualRect(part).center();
        };
        // Within one drawing: the picture stays, the labels turn red.
        QList<double> sameDrawing;
        QList<double> otherDrawing;
        for (int i = 0; i < qMax(runs, 24); ++i) {
            // Every third click jumps four indices ahead into the other group of four and is timed
            // as another drawing; the rest step one index and are timed as the same drawing.
            // Starting from 0 the clicks go 1, 2, then 6.
            const int which = (i % 3 == 2) ? clicked + 4 : clicked + 1;
            clicked = which;
            const QPoint at = clickNext(which);
            // The timer starts only after scrolling, so it measures just the click and the work it
            // causes.
            QElapsedTimer timer;
            timer.start();
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
            settle();
            (i % 3 == 2 ? otherDrawing : sameDrawing) << timer.nsecsElapsed() / 1e6;
        }
        report(QStringLiteral("window: click, same drawing"), median(sameDrawing), median(idle), QStringLiteral("ms"),
               QStringLiteral("<= 50 ms median"));
        report(QStringLiteral("window: click, other drawing"), median(otherDrawing), median(idle),
               QStringLiteral("ms"), QStringLiteral("<= 50 ms median"));
    }

    // Expand all and collapse all by their buttons.
    QToolButton *expand = window.toolButton(QStringLiteral("BtnFullExpand"));
    // Both buttons are found by object name. Each run pairs an expand with a collapse, so every
    // expand starts from a collapsed tree.
    QToolButton *collapse = window.toolButton(QStringLiteral("BtnFullCollapse"));
    QList<double> expandAll;
    QList<double> collapseAll;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        QTest::mouseClick(expand, Qt::LeftButton);
        settle();
        expandAll << timer.nsecsElapsed() / 1e6;
        timer.restart();
        QTest::mouseClick(collapse, Qt::LeftButton);
        settle();
        collapseAll << timer.nsecsElapsed() / 1e6;
    }
    report(QStringLiteral("window: expand all"), median(expandAll), median(idle), QStringLiteral("ms"),
           QStringLiteral("<= 100 ms median"));
    report(QStringLiteral("window: collapse all"), median(collapseAll), median(idle), QStringLiteral("ms"),
           QStringLiteral("<= 100 ms median"));

    // A click on a row's check cell: the mark written, that row repainted and the marks recounted.
    view->expandRecursively(model->index(0, 0));
    view->setCurrentIndex(model->index(0, 0));
    settle();
    QList<QModelIndex> checkCells;
    // Walks down at most ten visible rows with indexBelow and takes each row's mark column; the
    // walk ends early when it runs out of rows.
    for (QModelIndex index = model->index(0, 0); index.isValid() && checkCells.size() < 10; index = view->indexBelow(index))
        checkCells << index.siblingAtColumn(browser::CatalogTreeModel::MarkColumn);
    int toggled = 0;
    const QList<double> toggles = timeRuns(qMax(runs, 20), [&] {
        // Cycles through the cells, so 20 clicks toggle each of ten marks twice.
        const QModelIndex cell = checkCells[toggled++ % checkCells.size()];
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
        settle();
    });
    report(QStringLiteral("window: click to toggle a mark"), median(toggles), median(idle), QStringLiteral("ms"),
           QStringLiteral("<= 50 ms median"));
    // The clear-order command runs after the toggles, so the marks they set are not left behind.
    window.runCommand(browser::MainCommand::ClearOrder);
}

// The drawing in `file`, read once, painted again as the view paints it (smoothed, fitted to
// `viewport`): the cost of showing it without reading it.
double paintFromMemory(const QString &file, QSize viewport, int runs)
{
    // A file that cannot be loaded returns 0, which report then prints as a zero baseline with
    // ratio 0.
    const picture::LoadedPicture loaded = picture::loadPicture(file);
    if (!loaded)
        return 0;
    const QSizeF natural(loaded.picture->naturalSize());
    // The smaller of the two axis ratios fits the whole drawing inside the viewport: a 4000 × 3000
    // drawing in 1000 × 900 takes min(0.25, 0.3) = 0.25 and is painted at 1000 × 750.
    const double zoom = std::min(viewport.width() / natural.width(), viewport.height() / natural.height());
    // expandedTo keeps at least one pixel per side, so a tiny zoom cannot produce an empty image.
    const QSize shown = (natural * zoom).toSize().expandedTo(QSize(1, 1));
    // The image is allocated once outside the timer and refilled white on each run, so allocation
    // is not counted.
    QImage image(shown, QImage::Format_ARGB32_Premultiplied);
    return median(timeRuns(runs, [&] {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        loaded.picture->render(painter, QRectF(QPointF(0, 0), QSizeF(shown)));
    }));
}

// A drawing written to `file`, then read and shown in a picture view, against reading its bytes
// or, with `paintBaseline`, against painting it again once read.
void showDrawing(const QString &label, const QString &file, const QByteArray &bytes, int runs, const QString &target,
                 bool paintBaseline = false)
{
    // The bytes are written to file first, so the view, the read baseline and the paint baseline
    // all use the same file.
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    out.write(bytes);
    out.close();
    picture::PictureView view;
    view.resize(1200, 900);
    view.show();
    QString error;
    // A first load shows whether the file can be displayed; on failure the case prints the error
    // and reports nothing.
    if (!view.load(file, &error)) {
        std::fprintf(stderr, "%s: not shown: %s\n", qPrintable(label), qPrintable(error));
        return;
    }
    // Baseline: reading the raw bytes, with no parsing.
    const QList<double> read = timeRuns(runs, [&] {
        QFile in(file);
        in.open(QIODevice::ReadOnly);
        in.readAll();
    });
    // Drawings are drawn when painted: grabbing the viewport paints it for certain, where a
    // repaint of an offscreen window may be skipped.
    const QList<double> show = timeRuns(runs, [&] {
        // Each run loads from the file again, so the time covers reading, parsing and a full
        // paint.
        view.load(file);
        view.viewport()->grab();
    });
    // The paint baseline uses the viewport's own size, so both measures draw the drawing at the
    // same scale.
    const double baseline = paintBaseline ? paintFromMemory(file, view.viewport()->size(), runs) : median(read);
    report(label, median(show), baseline, QStringLiteral("ms"), target);
}

// Drawings from other programs: a DXF of 50,000 entities with dashed line types and pattern
// hatches, read and shown against painting it from memory, and an EMF of 2 MB, read and shown
// against reading its bytes.
void benchVectorDrawings(const QString &folder, int runs)
{
    // The DXF is built as text: a table section that declares a DASHED line type, then an entity
    // section filled below.
    QByteArray dxf = "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLTYPE\n0\nLTYPE\n2\nDASHED\n73\n2\n49\n6\n49\n-3\n"
                     "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
    // The fixed seed makes both drawings the same on every run of the program.
    QRandomGenerator random(7);
    for (int i = 0; i < 50000; ++i) {
        const double x = random.bounded(4000.0), y = random.bounded(3000.0);
        // One entity in five is a hatch and the rest are dashed lines, which gives 10,000 hatches
        // and 40,000 lines.
        if (i % 5 == 0) {
            // A 40-unit square hatched at 45° every 4 units.
            dxf += QStringLiteral("0\nHATCH\n62\n%1\n2\nANSI31\n70\n0\n91\n1\n92\n2\n72\n0\n73\n1\n93\n4\n"
                                  "10\n%2\n20\n%3\n10\n%4\n20\n%3\n10\n%4\n20\n%5\n10\n%2\n20\n%5\n97\n0\n"
                                  "75\n0\n76\n1\n78\n1\n53\n45\n43\n0\n44\n0\n45\n-2.83\n46\n2.83\n79\n0\n")
                       .arg(1 + i % 9).arg(x).arg(y).arg(x + 40).arg(y + 40).toLatin1();
        } else {
            // Colour numbers cycle from 1 to 9 with i, and each line ends up to 200 units away on
            // both axes from a random start.
            dxf += QStringLiteral("0\nLINE\n6\nDASHED\n62\n%1\n10\n%2\n20\n%3\n11\n%4\n21\n%5\n")
                       .arg(1 + i % 9).arg(x).arg(y).arg(x + random.bounded(200.0)).arg(y + random.bounded(200.0))
                       .toLatin1();
        }
    }
    dxf += "0\nENDSEC\n0\nEOF\n";
    // The EMF grows until it reaches 2 MB rather than to a fixed count; the loop bound of 99,999
    // polylines ends it if that size is never reached.
    picture::EmfWriter emf(QSize(4000, 3000));
    // Polylines of 50 points until the file holds 2 MB (looked at every 500 of them).
    for (int i = 1; i < 100000; ++i) {
        QList<QPoint> points;
        for (int k = 0; k < 50; ++k)
            points << QPoint(random.bounded(4000), random.bounded(3000));
        emf.polyline(points, QColor::fromRgb(random.generate() & 0xFFFFFF));
        if (i % 500 == 0 && emf.finish().size() >= 2 * 1024 * 1024)
            break;
    }
    // finish is called once more for the bytes that are shown, whether the loop ended at the size
    // check or at its bound.
    const QByteArray emfBytes = emf.finish();
    // Compared against painting from memory, the ratio shows what reading and parsing add to the
    // paint.
    showDrawing(QStringLiteral("read and show DXF, 50k dashed and hatched (baseline: painting from memory)"),
                QDir(folder).filePath(QStringLiteral("hatched.dxf")), dxf, runs,
                QStringLiteral("<= 300 ms, ratio <= 3"), true);
    showDrawing(QStringLiteral("read and show EMF of 2 MB"), QDir(folder).filePath(QStringLiteral("big.emf")), emfBytes,
                runs, QStringLiteral("<= 300 ms"));
}

} // namespace

int main(int argc, char *argv[])
{
    // With no platform chosen, the offscreen one lets windows be created and painted without a
    // display; a platform already named in QT_QPA_PLATFORM is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The offscreen platform notes every size hint it cannot pass on; that is not a result.
    static const QtMessageHandler previousHandler = qInstallMessageHandler(nullptr);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &text) {
        if (!text.contains(QLatin1String("propagateSizeHints")))
            previousHandler(type, context, text);
    });
    // Defaults: 100,000 catalog rows and 7 runs per case.
    int rows = 100000;
    int runs = 7;
    QString keep;
    const QStringList args = application.arguments();
    bool windowOnly = false;
    bool treeOnly = false;
    bool workbooksOnly = false;
    bool reportsOnly = false;
    bool searchOnly = false;
    bool editingOnly = false;
    bool exchangeOnly = false;
    bool importOnly = false;
    bool drawingsOnly = false;
    bool publishingOnly = false;
    bool paperOnly = false;
    bool legacyOnly = false;
    bool autoplaceOnly = false;
    bool webOnly = false;
    // The only-flags take no value. --rows, --runs and --keep read the argument after them, and
    // parsing stops when a non-flag argument comes last with nothing after it. Unknown arguments
    // are ignored, and a value that is not a number gives 0.
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--window-only"))
            windowOnly = true;
        else if (args[i] == QLatin1String("--tree-only"))
            treeOnly = true;
        else if (args[i] == QLatin1String("--workbooks-only"))
            workbooksOnly = true;
        else if (args[i] == QLatin1String("--reports-only"))
            reportsOnly = true;
        else if (args[i] == QLatin1String("--search-only"))
            searchOnly = true;
        else if (args[i] == QLatin1String("--editing-only"))
            editingOnly = true;
        else if (args[i] == QLatin1String("--exchange-only"))
            exchangeOnly = true;
        else if (args[i] == QLatin1String("--import-only"))
            importOnly = true;
        else if (args[i] == QLatin1String("--drawings-only"))
            drawingsOnly = true;
        else if (args[i] == QLatin1String("--publishing-only"))
            publishingOnly = true;
        else if (args[i] == QLatin1String("--paper-only"))
            paperOnly = true;
        else if (args[i] == QLatin1String("--legacy-only"))
            legacyOnly = true;
        else if (args[i] == QLatin1String("--autoplace-only"))
            autoplaceOnly = true;
        else if (args[i] == QLatin1String("--web-only"))
            webOnly = true;
        else if (i + 1 >= args.size())
            break;
        else if (args[i] == QLatin1String("--rows"))
            rows = args[++i].toInt();
        else if (args[i] == QLatin1String("--runs"))
            runs = args[++i].toInt();
        else if (args[i] == QLatin1String("--keep"))
            keep = args[++i];
    }

    // QTemporaryDir removes its folder when main returns; --keep puts the workspace elsewhere so
    // that it survives the run.
    QTemporaryDir temporary;
    // The row-by-row baselines take minutes: at most three runs.
    // The paper catalog runs ecat-cli, the program built beside this one.
    const QString cliProgram = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../ecat/cli/ecat-cli"));
    // The web edition: publishing at most three runs; the browser script reads the tests folder.
    if (webOnly) {
        // Each standalone case below returns right after its benchmark, so one invocation runs at
        // most one of them, and the order of these tests decides which flag wins when several are
        // given.
        benchWebEdition(temporary.path(), QStringLiteral(ECAT_SOURCE_DIR), rows, qMin(runs, 3), report);
        return 0;
    }
    if (autoplaceOnly) {
        benchAutoplace(runs, report);
        return 0;
    }
    if (legacyOnly) {
        benchLegacyImport(temporary.path(), qMin(runs, 3), report);
        return 0;
    }
    if (paperOnly) {
        benchPaperCatalog(temporary.path(), cliProgram, report);
        return 0;
    }
    if (drawingsOnly) {
        benchVectorDrawings(temporary.path(), runs);
        return 0;
    }
    // Publishing and the picture clean-up; the catalog check follows on the generated catalog.
    if (publishingOnly)
        benchPublishing(temporary.path(), qMin(runs, 3), report);
    // Only --publishing-only runs its benchmark here and does not return, so it goes on to the
    // catalog check further down.
    if (importOnly) {
        benchImport(temporary.path(), qMin(runs, 3), report);
        return 0;
    }
    if (exchangeOnly) {
        benchExchange(temporary.path(), runs, report);
        return 0;
    }
    // Reports: at most three runs, each writes hundreds of pages.
    if (reportsOnly) {
        benchReports(temporary.path(), qMin(runs, 3), report);
        benchOrders(temporary.path(), qMin(runs, 3), report);
        return 0;
    }
    // The full series of standalone benchmarks runs only when no flag limits the run to catalog or
    // window cases; --workbooks-only stops after the first.
    if (!searchOnly && !editingOnly && !publishingOnly && !windowOnly && !treeOnly) {
        benchWorkbooks(temporary.path(), runs, report);
        if (workbooksOnly)
            return 0;
        benchExchange(temporary.path(), runs, report);
        benchImport(temporary.path(), qMin(runs, 3), report);
        benchReports(temporary.path(), qMin(runs, 3), report);
        benchOrders(temporary.path(), qMin(runs, 3), report);
        benchAutoplace(runs, report);
        benchPublishing(temporary.path(), qMin(runs, 3), report);
        benchPaperCatalog(temporary.path(), cliProgram, report);
        benchLegacyImport(temporary.path(), qMin(runs, 3), report);
        benchWebEdition(temporary.path(), QStringLiteral(ECAT_SOURCE_DIR), rows, qMin(runs, 3), report);
    }
    // An existing workspace is reused, and initialisation runs only when its database file is
    // missing.
    const QString workspace = keep.isEmpty() ? temporary.path() + QStringLiteral("/ws") : keep;
    const catalog::WorkspacePaths paths(workspace);
    if (!QFile::exists(paths.workspaceDatabase()))
        catalog::initWorkspace(workspace);
    const QString dataFolder = paths.defaultDataFolder();
    store::Store store;
    store.connect(dataFolder);
    QElapsedTimer setup;
    setup.start();
    const schema::CatalogTables big =
        samples::createSyntheticCatalog(store, catalog::pictureFolderOf(dataFolder), {rows, 20, 1});
    const schema::CatalogTables drawing = makeLargeDrawingCatalog(store, catalog::pictureFolderOf(dataFolder));
    out << "workspace " << workspace << ": " << rows << " rows generated in " << setup.elapsed() << " ms; " << runs
        << " runs per case\n";
    // The window case needs the generated catalog, so it returns only after generation.
    if (windowOnly) {
        benchMainWindow(workspace, temporary.path(), big.tree, runs);
        return 0;
    }
    const QString databaseFile = QDir(dataFolder).filePath(store::Store::databaseFileName());
    if (treeOnly) {
        benchTreeLoading(store, big, runs, report);
        benchCliTree(workspace, databaseFile, cliProgram, big.tree, runs, report);
        return 0;
    }
    // The second part of --publishing-only: the catalog check on the generated catalog.
    if (publishingOnly) {
        benchCatalogCheck(store, big, runs, report);
        return 0;
    }
    if (editingOnly) {
        benchItemRename(store, big, runs, report);
        benchTreeEditing(store, big, runs, report);
        benchTreeEditingWindow(workspace, temporary.path(), big, runs, report);
        return 0;
    }
    // Search comes before the catalog check and the window cases, and --search-only stops after
    // it.
    benchSearch(store, big, runs, report);
    if (searchOnly)
        return 0;
    benchCatalogCheck(store, big, runs, report);

    // Memory first, before anything else has grown the process.
    {
        // The resident size after opening is reported as the value and the size before as the
        // baseline, so the ratio is after over before: 180 MB after 60 MB prints ratio 3.00.
        const double before = residentMegabytes();
        browser::TfmMain::Options options;
        options.programFolder = workspace;
        options.formStorageFolder = temporary.path();
        QDir::setCurrent(workspace);
        store::Store windowStore;
        auto window = std::make_unique<browser::TfmMain>(windowStore, options);
        window->show();
        QCoreApplication::processEvents();
        browser::CatalogTreeModel *model = window->treeModel();
        // The catalog is opened directly and its tree loaded into the model without the dialog
        // command; the top level is then expanded before the size is read.
        const catalog::OpenedCatalog opened = catalog::openCatalog(windowStore, *catalog::findCatalog(windowStore, big.tree));
        model->setTree(browser::TreeData::load(windowStore, opened.entry.tables.tree));
        window->tree()->expandToDepth(0);
        QCoreApplication::processEvents();
        report(QStringLiteral("memory, 100k tree open"), residentMegabytes(), before, QStringLiteral("MB"),
               QStringLiteral("<= 250 MB resident"));
    }

    // Opening: the tree loaded and the catalog opened into a tree model, and ecat-cli's tree,
    // against SQLite reading the same columns.
    benchTreeLoading(store, big, runs, report);
    benchCliTree(workspace, databaseFile, cliProgram, big.tree, runs, report);

    // A click to the filled details list, on parts spread over the tree.
    {
        browser::TfmMain::Options options;
        options.programFolder = workspace;
        options.formStorageFolder = temporary.path();
        store::Store windowStore;
        browser::TfmMain window(windowStore, options);
        window.resize(1280, 900);
        window.show();
        QCoreApplication::processEvents();
        window.setCatalogDialogs(std::make_unique<test::PickCatalog>(big.tree));
        window.runCommand(browser::MainCommand::OpenCatalog);
        const browser::TreeData &tree = window.treeModel()->tree();
        QList<int> leaves;
        // Samples rows evenly with a stride of the row count over 200, at least 1, and keeps only
        // childless rows that have a parent, so fewer than 200 leaves may come out. With 100,000
        // rows the stride is 500.
        for (int i = 0; i < tree.rows().size() && leaves.size() < 200; i += qMax(1, int(tree.rows().size() / 200)))
            if (!tree.hasChildren(i) && tree.rows()[i].parent != -1)
                leaves << tree.rows()[i].child;
        int next = 0;
        // At least as many runs as leaves, so every leaf is selected once; the modulo wraps next
        // around the list.
        const QList<double> clicks = timeRuns(qMax(runs, int(leaves.size())), [&] {
            window.selectChild(leaves[next++ % leaves.size()]);
        });
        // Reset, so the query baseline visits the same leaves in the same order.
        next = 0;
        const QList<double> query = timeRuns(qMax(runs, int(leaves.size())), [&] {
            const browser::TreeRow &row = tree.rows()[tree.indexOf(leaves[next++ % leaves.size()])];
            // Baseline: only refreshing the details for the same row, without the window's
            // selection and repaint.
            browser::RefreshItemDetails(windowStore, window.state().tables, row, resources::UiLanguage::Russian, std::nullopt);
        });
        report(QStringLiteral("click to filled details"), median(clicks), median(query), QStringLiteral("ms"),
               QStringLiteral("<= 20 ms median"));
    }

    // The window benchmark builds its own window on the generated catalog.
    benchMainWindow(workspace, temporary.path(), big.tree, runs);

    // Showing a 4000 × 3000 JPEG with 100 position labels, against decoding it alone.
    {
        store::Store s;
        s.connect(dataFolder);
        const auto ref = browser::illustrationOf(s, drawing, 0);
        const QString file = browser::picturePath(dataFolder, ref->storedPath);
        picture::PictureView view;
        view.resize(1200, 900);
        view.show();
        // The layer attached to the view carries the position labels. Each timed run reloads the
        // JPEG, rebuilds the 100 labels, highlights one and repaints synchronously through
        // repaint(), so the paint is inside the timer.
        browser::HotspotLayer layer(&view);
        const QList<double> decode = timeRuns(runs, [&] { QImageReader(file).read(); });
        const QList<double> show = timeRuns(runs, [&] {
            view.load(file);
            layer.build(browser::positionsOf(s, drawing, ref->number));
            layer.highlight(1);
            view.viewport()->repaint();
        });
        report(QStringLiteral("show 4000x3000 JPEG, 100 labels"), median(show), median(decode), QStringLiteral("ms"),
               QStringLiteral("<= 300 ms"));
    }
    // The picture kit: a DXF of 50,000 entities read and shown, against reading its bytes.
    {
        picture::DxfWriter writer;
        // With seed 5, i % 4 gives equal shares of 12,500 each: lines, circles, closed three-point
        // polylines and text.
        QRandomGenerator random(5);
        for (int i = 0; i < 50000; ++i) {
            writer.setColour(1 + i % 9);
            const QPointF a(random.bounded(4000.0), random.bounded(3000.0));
            switch (i % 4) {
            case 0: writer.line(a, a + QPointF(random.bounded(200.0), random.bounded(200.0))); break;
            case 1: writer.circle(a, 5 + random.bounded(50.0)); break;
            case 2: writer.polyline({a, a + QPointF(30, 0), a + QPointF(30, 30)}, true, {0, 0.4, 0}); break;
            default: writer.text(a, 12, QStringLiteral("%1").arg(i)); break;
            }
        }
        showDrawing(QStringLiteral("read and show DXF, 50k entities"),
                    QDir(temporary.path()).filePath(QStringLiteral("big.dxf")), writer.toDxf(), runs,
                    QStringLiteral("<= 1000 ms"));
    }

    benchVectorDrawings(temporary.path(), runs);

    // A 4000 × 3000 PCX decoded, against the same picture as BMP through Qt.
    {
        // The PCX and the BMP hold the same image, both encoded outside the timers, so the ratio
        // compares the PCX decoder with Qt's BMP reader.
        const QImage image = samples::drawAssembly(QStringLiteral("PCX"), 60, 3, QSize(4000, 3000)).image;
        const QByteArray pcx = picture::encodePcx(image);
        const QString bmp = QDir(temporary.path()).filePath(QStringLiteral("big.bmp"));
        image.save(bmp, "BMP");
        const QList<double> qtBmp = timeRuns(runs, [&] { QImageReader(bmp).read(); });
        const QList<double> decode = timeRuns(runs, [&] { picture::decodePcx(pcx); });
        report(QStringLiteral("decode 4000x3000 PCX"), median(decode), median(qtBmp), QStringLiteral("ms"),
               QStringLiteral("<= 200 ms"));
    }

    // A 4000 × 3000 picture rendered with 200 positions to its "_1.jpg", against saving it plain.
    {
        const samples::AssemblyDrawing drawing = samples::drawAssembly(QStringLiteral("200"), 200, 9, QSize(4000, 3000));
        const QString jpeg = QDir(temporary.path()).filePath(QStringLiteral("R900.jpg"));
        // The source JPEG is written once, and both timed cases read it.
        drawing.image.save(jpeg, "JPG");
        QList<picture::BurntPosition> positions;
        for (const samples::Callout &c : drawing.callouts)
            positions << picture::BurntPosition{c.number, c.pointed.x(), c.pointed.y(), c.label.x(), c.label.y()};
        const QString plain = QDir(temporary.path()).filePath(QStringLiteral("plain.jpg"));
        const QList<double> save = timeRuns(runs, [&] {
            // Baseline: loading the JPEG and saving it again at quality 90 with no positions
            // drawn.
            picture::loadPicture(jpeg).picture->toImage().save(plain, "JPG", 90);
        });
        const QList<double> render = timeRuns(runs, [&] { picture::writeRendering(jpeg, positions, nullptr); });
        report(QStringLiteral("render 4000x3000, 200 positions"), median(render), median(save), QStringLiteral("ms"),
               QStringLiteral("<= 1000 ms"));
    }

    // Last, since they change the catalog that the window cases above browse.
    benchItemRename(store, big, runs, report);
    // Tree editing runs after renaming, on the same catalog those renames changed.
    benchTreeEditing(store, big, runs, report);
    return 0;
}
