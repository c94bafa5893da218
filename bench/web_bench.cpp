/*
 * Times publishing a web edition of a generated catalog against rendering its drawings alone, and
 * reports the sizes of that edition and of the demo workspace's edition. It then runs an external
 * Python browser script on both editions and sets each large-edition figure beside the demo's. The
 * demo and the synthetic catalog each get their own workspace under the given folder.
 * browserFigures returns the script's JSON object or an empty one, and an empty result ends the
 * function before any browser figure is reported. Failures in generating or publishing throw
 * std::runtime_error.
 */
#include "web_bench.h"

#include "browser/illustration.h"
#include "catalog/catalog_register.h"
#include "catalog/workspace.h"
#include "catalog/workspace_init.h"
#include "platform/file_routines.h"
#include "samples/demo_workspace.h"
#include "samples/synthetic_catalog.h"
#include "store/catalog_schema.h"
#include "store/store.h"
#include "timing.h"
#include "web/web_edition.h"
#include "web/web_pictures.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlQuery>
#include <QTextStream>
#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <utility>

using namespace ecat;
using bench::median;
using bench::timeRuns;

namespace {

// Number of drawings requested from createSyntheticCatalog for the large catalog.
constexpr int kDrawings = 200;
// Rows selected in the browser of each kind (no drawing, another drawing, the same drawing),
// spread over the tree; opening is timed half as often.
constexpr int kBrowserRuns = 12;
// The system Python: Debian's python3-selenium is installed for it.
const QString kPython = QStringLiteral("/usr/bin/python3");

// Removes a folder and everything under it. Errors, including a missing path, are written to
// `ignored` and dropped.
void removeTree(const QString &path)
{
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(path.toStdU16String()), ignored);
}

// The picture files the catalog's rows show, each once, as the edition renders them.
QStringList illustrationFiles(store::Store &store, const schema::CatalogTables &tables)
{
    // DISTINCT removes repeated stored paths. The case-insensitive contains check after
    // picturePath also drops paths that differ only in letter case, so each drawing is rendered
    // once in the baseline.
    const QString links = schema::quotedCatalogTable(tables.pictureLinks);
    QSqlQuery q = store.exec(QStringLiteral("SELECT DISTINCT RL.PathRis FROM %1 RDL JOIN RisLink RL ON RDL.NmRis = RL.NmRis "
                                            "WHERE RL.PathRis IS NOT NULL")
                                 .arg(links));
    QStringList files;
    while (q.next()) {
        const QString file = browser::picturePath(store.dataFolder(), q.value(0).toString());
        if (!files.contains(file, Qt::CaseInsensitive))
            files << file;
    }
    return files;
}

// One published edition: its output folder, the tree table the browser script opens, and what
// publishWebEdition returned.
struct Edition {
    QString folder;
    QString tree;
    web::WebOutcome outcome;
};

// The edition's size against 1.5 x its pictures plus 30 bytes a tree row.
void reportSize(const QString &name, const Edition &edition, const Report &report)
{
    // Size in bytes of the edition's pictures folder. With 40 MB of pictures and 100,000 rows, the
    // limit is 60 + 3 = 63 MB. Both values are reported in units of 10^6 bytes.
    const double pictures = double(platform::folderSize(QDir(edition.folder).filePath(QStringLiteral("pictures"))));
    const double limit = 1.5 * pictures + 30.0 * edition.outcome.rows;
    report(name, edition.outcome.bytes / 1e6, limit / 1e6, QStringLiteral("MB"),
           QStringLiteral("<= baseline (1.5 x pictures %1 MB + 30 B x %2 rows)").arg(pictures / 1e6, 0, 'f', 1).arg(edition.outcome.rows));
}

Edition publishDemo(const QString &folder)
{
    // Publishes every catalog the demo lists, and names the first one's tree for the browser
    // script.
    const QString workspace = QDir(folder).filePath(QStringLiteral("web-demo"));
    samples::createDemoWorkspace(workspace);
    store::Store store;
    store.connect(catalog::WorkspacePaths(workspace).defaultDataFolder());
    const QList<catalog::CatalogEntry> catalogs = catalog::listCatalogs(store);
    if (catalogs.isEmpty())
        throw std::runtime_error("the demo has no catalog");
    Edition edition;
    edition.folder = QDir(folder).filePath(QStringLiteral("web-demo-edition"));
    edition.tree = catalogs.first().tables.tree;
    edition.outcome = web::publishWebEdition(store, workspace, catalogs, edition.folder, false);
    return edition;
}

// Runs the browser script on an edition; its figures as JSON, or null with the reason printed.
QJsonObject browserFigures(const QString &script, const Edition &edition, int runs, QTextStream &out)
{
    // Separate channels keep the script's error text out of the JSON read from standard output.
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(kPython, {script, QStringLiteral("--edition"), edition.folder, QStringLiteral("--tree"), edition.tree,
                            QStringLiteral("--runs"), QString::number(runs), QStringLiteral("--json")});
    // Waits 10 s for the script to start and 15 minutes for it to finish; on timeout the process
    // is killed and reaped before returning. Every failure prints its reason to `out` and returns
    // an empty object, which the caller treats as skipped.
    if (!process.waitForStarted(10000)) {
        out << "web: browser figures skipped: " << kPython << " cannot be started\n";
        return {};
    }
    if (!process.waitForFinished(15 * 60 * 1000)) {
        process.kill();
        process.waitForFinished();
        out << "web: browser figures skipped: the browser script took longer than 15 minutes\n";
        return {};
    }
    const QString errors = QString::fromUtf8(process.readAllStandardError()).trimmed();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        out << "web: browser figures skipped: " << (errors.isEmpty() ? QStringLiteral("the browser script failed") : errors)
            << '\n';
        return {};
    }
    // Only a top-level JSON object is accepted. An array or output that does not parse counts as
    // no figures.
    const QJsonDocument figures = QJsonDocument::fromJson(process.readAllStandardOutput());
    if (!figures.isObject()) {
        out << "web: browser figures skipped: the browser script printed no figures\n";
        return {};
    }
    return figures.object();
}

// A missing or non-array value gives an empty list, and entries that are not numbers become 0.
QList<double> numbers(const QJsonValue &value)
{
    QList<double> result;
    for (const QJsonValue &v : value.toArray())
        result << v.toDouble();
    return result;
}

// Returns 0 for an empty list, so a missing figure reports as 0 and does not stop the bench.
double largest(const QList<double> &values)
{
    return values.isEmpty() ? 0 : *std::max_element(values.begin(), values.end());
}

} // namespace

void benchWebEdition(const QString &folder, const QString &sourceFolder, int rows, int runs, const Report &report)
{
    QTextStream out(stdout);
    // The demo is published first; its edition is the baseline of every browser figure.
    const Edition demo = publishDemo(folder);

    const QString workspace = QDir(folder).filePath(QStringLiteral("web-synth"));
    catalog::initWorkspace(workspace);
    const catalog::WorkspacePaths paths(workspace);
    store::Store store;
    store.connect(paths.defaultDataFolder());
    const schema::CatalogTables tables =
        samples::createSyntheticCatalog(store, catalog::pictureFolderOf(paths.defaultDataFolder()), {rows, kDrawings, 1});
    const std::optional<catalog::CatalogEntry> entry = catalog::catalogByTreeLink(store, tables.tree);
    if (!entry)
        throw std::runtime_error("the generated catalog is not registered");
    const QStringList drawings = illustrationFiles(store, tables);

    Edition big;
    big.folder = QDir(folder).filePath(QStringLiteral("web-edition"));
    big.tree = tables.tree;
    const QString rendered = QDir(folder).filePath(QStringLiteral("web-rendered"));
    QList<double> rendering;
    QList<double> publishing;
    // Each run clears the rendered folder so every drawing renders again, then republishes into
    // the same edition folder. Rendering is timed apart from publishing so that it can serve as
    // the baseline.
    for (int run = 0; run < runs; ++run) {
        removeTree(rendered);
        QDir().mkpath(rendered);
        rendering << timeRuns(1, [&] {
            // Files are named p1, p2 and so on in list order. A render that returns an empty file
            // name stops the bench.
            for (int i = 0; i < drawings.size(); ++i)
                if (web::renderWebPicture(drawings[i], rendered, QStringLiteral("p%1").arg(i + 1)).file.isEmpty())
                    throw std::runtime_error("a drawing of the generated catalog does not render");
        });
        publishing << timeRuns(1, [&] { big.outcome = web::publishWebEdition(store, workspace, {*entry}, big.folder, false); });
        // The edition must carry exactly the drawings counted by illustrationFiles and report none
        // missing; otherwise the run throws.
        if (big.outcome.pictures != drawings.size() || !big.outcome.missingPictures.isEmpty())
            throw std::runtime_error("the web edition misses drawings");
    }
    removeTree(rendered);
    report(QStringLiteral("web: publish %1 rows, %2 drawings").arg(big.outcome.rows).arg(drawings.size()), median(publishing),
           median(rendering), QStringLiteral("ms"), QStringLiteral("<= 2 x baseline (rendering the drawings alone)"));
    reportSize(QStringLiteral("web: size of the %1-row edition").arg(big.outcome.rows), big, report);
    reportSize(QStringLiteral("web: size of the demo's edition"), demo, report);

    const QString script = QDir(sourceFolder).filePath(QStringLiteral("tests/web/web_edition_speed.py"));
    // Browser figures need the system Python. Without it, the function ends after the publishing
    // and size lines.
    if (!QFileInfo(kPython).isExecutable()) {
        out << "web: browser figures skipped: " << kPython << " is missing (scripts/install-deps.sh --tests installs it)\n";
        return;
    }
    // Both editions go through the same script with kBrowserRuns runs. The large edition is not
    // run when the demo gives nothing.
    const QJsonObject small = browserFigures(script, demo, kBrowserRuns, out);
    if (small.isEmpty())
        return;
    const QJsonObject large = browserFigures(script, big, kBrowserRuns, out);
    if (large.isEmpty())
        return;
    // The figures come per base, "file" and "http", each an object of its own in the script's
    // JSON.
    for (const QString &base : {QStringLiteral("file"), QStringLiteral("http")}) {
        const QJsonObject on = large.value(base).toObject();
        const QJsonObject onDemo = small.value(base).toObject();
        report(QStringLiteral("web: open to first rows (%1)").arg(base), median(numbers(on.value(QStringLiteral("open")))),
               median(numbers(onDemo.value(QStringLiteral("open")))), QStringLiteral("ms"),
               QStringLiteral("<= 1000 ms (baseline: the demo)"));
        // Rows on no illustration, on another illustration than the one shown, and on the same one.
        const QJsonObject kinds = on.value(QStringLiteral("selectKinds")).toObject();
        const QJsonObject demoKinds = onDemo.value(QStringLiteral("selectKinds")).toObject();
        for (const auto &[kind, label] : {std::pair{QStringLiteral("plain"), QStringLiteral("row without drawing")},
                                          std::pair{QStringLiteral("drawing"), QStringLiteral("another drawing")},
                                          std::pair{QStringLiteral("same"), QStringLiteral("same drawing")}}) {
            // A kind the script recorded no times for is left out rather than reported as 0.
            const QList<double> times = numbers(kinds.value(kind));
            if (times.isEmpty())
                continue;
            // The median and the slowest time are each set beside the demo's value for the same
            // kind.
            report(QStringLiteral("web: select, %1 (%2), median of %3").arg(label, base).arg(times.size()), median(times),
                   median(numbers(demoKinds.value(kind))), QStringLiteral("ms"), QStringLiteral("<= 100 ms (baseline: the demo)"));
            report(QStringLiteral("web: select, %1 (%2), slowest of %3").arg(label, base).arg(times.size()), largest(times),
                   largest(numbers(demoKinds.value(kind))), QStringLiteral("ms"), QStringLiteral("<= 100 ms (baseline: the demo)"));
        }
        report(QStringLiteral("web: select, median of all (%1)").arg(base), median(numbers(on.value(QStringLiteral("select")))),
               median(numbers(onDemo.value(QStringLiteral("select")))), QStringLiteral("ms"),
               QStringLiteral("<= 100 ms (baseline: the demo)"));
        // searchLoad is a single number, read once.
        report(QStringLiteral("web: search data read (%1)").arg(base), on.value(QStringLiteral("searchLoad")).toDouble(),
               onDemo.value(QStringLiteral("searchLoad")).toDouble(), QStringLiteral("ms"),
               QStringLiteral("once, when the search opens (baseline: the demo)"));
        // The slowest search is set beside the slowest plain scan from the same large edition, not
        // beside the demo.
        const QList<double> search = numbers(on.value(QStringLiteral("search")));
        report(QStringLiteral("web: search %1 values, slowest (%2)").arg(on.value(QStringLiteral("values")).toInt()).arg(base),
               largest(search), largest(numbers(on.value(QStringLiteral("scan")))), QStringLiteral("ms"),
               QStringLiteral("<= 200 ms (baseline: a plain scan of the values)"));
    }
}
