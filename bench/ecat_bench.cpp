// ecat-bench [--rows N] [--runs K] [--keep DIR]
//
// Builds a workspace with a generated catalog and times what a user waits for, each case beside
// a baseline measured in the same run: one line per case with the median time, the baseline's
// median and their ratio.

#include "app/catalog_lifecycle.h"
#include "app/catalog_register.h"
#include "app/workspace.h"
#include "app/workspace_init.h"
#include "browser/catalog_tree_model.h"
#include "browser/illustration.h"
#include "browser/item_details.h"
#include "browser/tree_data.h"
#include "browser/windows/hotspot_layer.h"
#include "browser/windows/main.h"
#include "picture/dxf_drawing.h"
#include "picture/dxf_writer.h"
#include "picture/pcx_codec.h"
#include "picture/picture.h"
#include "picture/picture_export.h"
#include "picture/picture_view.h"
#include "samples/assembly_drawing.h"
#include "samples/catalog_writer.h"
#include "samples/synthetic_catalog.h"
#include "store/store.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QListWidget>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTreeView>
#include <algorithm>
#include <functional>

using namespace ecat;

namespace {

QTextStream out(stdout);

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n == 0 ? 0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

// Milliseconds of each of `runs` calls.
QList<double> timeRuns(int runs, const std::function<void()> &work)
{
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times << timer.nsecsElapsed() / 1e6;
    }
    return times;
}

void report(const QString &name, double value, double baseline, const QString &unit, const QString &target)
{
    out << qSetFieldWidth(34) << Qt::left << name << qSetFieldWidth(0) << QStringLiteral("%1 %2").arg(value, 10, 'f', 2).arg(unit)
        << QStringLiteral("   baseline %1 %2").arg(baseline, 10, 'f', 2).arg(unit)
        << QStringLiteral("   ratio %1").arg(baseline > 0 ? value / baseline : 0, 6, 'f', 2) << "   target " << target << '\n';
    out.flush();
}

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
    store::Transaction transaction(store);
    const schema::CatalogTables tables = app::createCatalog(store, QStringLiteral("Чертёж"), QStringLiteral("Drawing"));
    samples::CatalogWriter writer(store, tables, pictureFolder);
    const int assembly = writer.addItem(-1, {QStringLiteral("Рама"), QStringLiteral("Frame"), QStringLiteral("Р-1"), {},
                                             QStringLiteral("1"), {}, {}, {}});
    QList<int> parts;
    for (int i = 0; i < 100; ++i)
        parts << writer.addItem(assembly, {QStringLiteral("Деталь %1").arg(i), QStringLiteral("Part %1").arg(i),
                                           QStringLiteral("Д-%1").arg(i), {}, QStringLiteral("1"), {}, {}, {}});
    const samples::AssemblyDrawing drawing = samples::drawAssembly(QStringLiteral("Рама"), 100, 7, QSize(4000, 3000));
    const int picture = writer.addPicture(drawing.image, QStringLiteral("R"), "JPG");
    writer.linkIllustration(assembly, picture, QStringLiteral("Рама"), QStringLiteral("Frame"));
    for (int i = 0; i < parts.size(); ++i)
        writer.addPosition(picture, parts[i], drawing.callouts[i].number, drawing.callouts[i].pointed,
                           drawing.callouts[i].label);
    transaction.commit();
    return tables;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    int rows = 100000;
    int runs = 7;
    QString keep;
    const QStringList args = application.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--rows"))
            rows = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--runs"))
            runs = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--keep"))
            keep = args[i + 1];
    }

    QTemporaryDir temporary;
    const QString workspace = keep.isEmpty() ? temporary.path() + QStringLiteral("/ws") : keep;
    const app::WorkspacePaths paths(workspace);
    if (!QFile::exists(paths.workspaceDatabase()))
        app::initWorkspace(workspace);
    const QString dataFolder = paths.defaultDataFolder();
    store::Store store;
    store.connect(dataFolder);
    QElapsedTimer setup;
    setup.start();
    const schema::CatalogTables big =
        samples::createSyntheticCatalog(store, app::pictureFolderOf(dataFolder), {rows, 20, 1});
    const schema::CatalogTables drawing = makeLargeDrawingCatalog(store, app::pictureFolderOf(dataFolder));
    out << "workspace " << workspace << ": " << rows << " rows generated in " << setup.elapsed() << " ms; " << runs
        << " runs per case\n";

    // Memory first, before anything else has grown the process.
    {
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
        const app::OpenedCatalog opened = app::openCatalog(windowStore, *app::findCatalog(windowStore, big.tree));
        model->setTree(browser::TreeData::load(windowStore, opened.entry.tables.tree));
        window->tree()->expandToDepth(0);
        QCoreApplication::processEvents();
        report(QStringLiteral("memory, 100k tree open"), residentMegabytes(), before, QStringLiteral("MB"),
               QStringLiteral("<= 250 MB resident"));
    }

    // Opening: the catalog prepared and the tree model built, against reading the same columns.
    const QString table = store::quoteIdentifier(big.tree);
    const QList<double> baseline = timeRuns(runs, [&] {
        QSqlQuery q = store.exec(QStringLiteral("SELECT Child, Parent, NameSys, Obozn, FNN, Kol, GZak, KZak, PozT, PozTEn, "
                                                "NameSysEn, OboznEn, SortPoz, LKN FROM %1")
                                     .arg(table));
        QList<QVariantList> rowsRead;
        while (q.next()) {
            QVariantList r;
            for (int c = 0; c < 14; ++c)
                r << q.value(c);
            rowsRead << r;
        }
    });
    const QList<double> opening = timeRuns(runs, [&] {
        const app::OpenedCatalog opened = app::openCatalog(store, *app::findCatalog(store, big.tree));
        browser::CatalogTreeModel model;
        model.setTree(browser::TreeData::load(store, opened.entry.tables.tree));
        if (model.rowCount() == 0)
            out << "empty tree?\n";
    });
    report(QStringLiteral("open 100k catalog to tree model"), median(opening), median(baseline), QStringLiteral("ms"),
           QStringLiteral("<= 1000 ms and <= 5 x baseline"));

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
        struct Pick : browser::CatalogDialogs {
            QString tree;
            std::optional<browser::CatalogNames> askNames(QWidget *) override { return std::nullopt; }
            std::optional<app::CatalogEntry> chooseCatalog(QWidget *, store::Store &s, const QString &, app::UiLanguage,
                                                           bool) override
            {
                return app::findCatalog(s, tree);
            }
            std::optional<app::CatalogEntry> chooseCatalogToDelete(QWidget *, store::Store &) override { return std::nullopt; }
            bool confirm(QWidget *, const QString &) override { return false; }
        };
        auto pick = std::make_unique<Pick>();
        pick->tree = big.tree;
        window.setCatalogDialogs(std::move(pick));
        window.runCommand(browser::MainCommand::OpenCatalog);
        const browser::TreeData &tree = window.treeModel()->tree();
        QList<int> leaves;
        for (int i = 0; i < tree.rows().size() && leaves.size() < 200; i += qMax(1, int(tree.rows().size() / 200)))
            if (!tree.hasChildren(i) && tree.rows()[i].parent != -1)
                leaves << tree.rows()[i].child;
        int next = 0;
        const QList<double> clicks = timeRuns(qMax(runs, int(leaves.size())), [&] {
            window.selectChild(leaves[next++ % leaves.size()]);
        });
        next = 0;
        const QList<double> query = timeRuns(qMax(runs, int(leaves.size())), [&] {
            const browser::TreeRow &row = tree.rows()[tree.indexOf(leaves[next++ % leaves.size()])];
            browser::RefreshItemDetails(windowStore, window.state().tables, row, app::UiLanguage::Russian, std::nullopt);
        });
        report(QStringLiteral("click to filled details"), median(clicks), median(query), QStringLiteral("ms"),
               QStringLiteral("<= 20 ms median"));
    }

    // Showing a 4000 × 3000 JPEG with 100 position labels, against decoding it alone.
    {
        store::Store s;
        s.connect(dataFolder);
        const auto ref = browser::illustrationOf(s, drawing, 0);
        const QString file = browser::picturePath(dataFolder, ref->storedPath);
        picture::PictureView view;
        view.resize(1200, 900);
        view.show();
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
        const QString file = QDir(temporary.path()).filePath(QStringLiteral("big.dxf"));
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(writer.toDxf());
        out.close();
        picture::PictureView view;
        view.resize(1200, 900);
        view.show();
        const QList<double> bytes = timeRuns(runs, [&] {
            QFile in(file);
            in.open(QIODevice::ReadOnly);
            in.readAll();
        });
        const QList<double> show = timeRuns(runs, [&] {
            view.load(file);
            view.viewport()->repaint();
        });
        report(QStringLiteral("read and show DXF, 50k entities"), median(show), median(bytes), QStringLiteral("ms"),
               QStringLiteral("<= 1000 ms"));
    }

    // A 4000 × 3000 PCX decoded, against the same picture as BMP through Qt.
    {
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
        drawing.image.save(jpeg, "JPG");
        QList<picture::BurntPosition> positions;
        for (const samples::Callout &c : drawing.callouts)
            positions << picture::BurntPosition{c.number, c.pointed.x(), c.pointed.y(), c.label.x(), c.label.y()};
        const QString plain = QDir(temporary.path()).filePath(QStringLiteral("plain.jpg"));
        const QList<double> save = timeRuns(runs, [&] {
            picture::loadPicture(jpeg).picture->toImage().save(plain, "JPG", 90);
        });
        const QList<double> render = timeRuns(runs, [&] { picture::writeRendering(jpeg, positions, nullptr); });
        report(QStringLiteral("render 4000x3000, 200 positions"), median(render), median(save), QStringLiteral("ms"),
               QStringLiteral("<= 1000 ms"));
    }
    return 0;
}
