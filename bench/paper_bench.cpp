/*
 * Measures the paper-catalog command against rendering the drawings alone. It sets up a workspace
 * with a generated 100,000-row catalog, overwrites every linked picture with one of four large
 * generated JPEG drawings and scales the positions to match. It times burnPositions over each
 * picture in this process, deletes the renderings, then times ecat-cli paper as a child process.
 * Wall time, processor time of both, and the child's peak resident memory from getrusage are
 * reported on three lines.
 */
#include "paper_bench.h"

#include "catalog/workspace.h"
#include "catalog/workspace_init.h"
#include "browser/illustration.h"
#include "editing/hotspot_positions.h"
#include "picture/picture_export.h"
#include "publishing/paper_catalog_memory.h"
#include "samples/assembly_drawing.h"
#include "samples/synthetic_catalog.h"
#include "store/store.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTextStream>
#include <cstdlib>
#include <sys/resource.h>

using namespace ecat;

namespace {

double cpuMilliseconds(int who)
{
    // Sums user and system time: user {2 s, 500000 µs} and system {0 s, 250000 µs} give 2000 + 750
    // = 2750 ms.
    rusage usage{};
    getrusage(who, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

} // namespace

void benchPaperCatalog(const QString &folder, const QString &cliProgram,
                       const std::function<void(const QString &, double, double, const QString &, const QString &)> &report)
{
    const QString programFolder = QDir(folder).filePath(QStringLiteral("paper"));
    QDir().mkpath(programFolder);
    catalog::initWorkspace(programFolder);
    const QString dataFolder = catalog::WorkspacePaths(programFolder).defaultDataFolder();
    store::Store store;
    store.connect(dataFolder);
    const schema::CatalogTables tables =
        samples::createSyntheticCatalog(store, catalog::pictureFolderOf(dataFolder), {100000, 200, 3});

    // The generated drawings become 4000 × 3000 (a few distinct ones, each file read on its
    // own), their positions scaled with them.
    QList<QByteArray> drawings;
    for (int seed = 1; seed <= 4; ++seed) {
        const samples::AssemblyDrawing drawing = samples::drawAssembly(QStringLiteral("Узел %1").arg(seed), 30, seed, QSize(4000, 3000));
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        drawing.image.save(&buffer, "JPG", 90);
        drawings << buffer.data();
    }
    QList<QPair<int, QString>> pictures;
    // DISTINCT gives each picture number once even when several rows link it, so each file is
    // written once.
    QSqlQuery query = store.exec(QStringLiteral("SELECT DISTINCT l.NmRis, r.PathRis FROM %1 l JOIN RisLink r ON r.NmRis = l.NmRis")
                                     .arg(store::quoteIdentifier(tables.pictureLinks)));
    while (query.next())
        pictures.append({query.value(0).toInt(), browser::picturePath(dataFolder, query.value(1).toString())});
    for (int i = 0; i < pictures.size(); ++i) {
        QFile file(pictures[i].second);
        // i % 4 cycles through the four drawings, so the fifth picture gets the first drawing
        // again; a failed write is printed and the loop goes on.
        if (!file.open(QIODevice::WriteOnly) || file.write(drawings[i % drawings.size()]) < 0)
            QTextStream(stderr) << "cannot write " << pictures[i].second << '\n';
    }
    // Each coordinate is multiplied by 5 and divided by 2, so 100 becomes 250, keeping the
    // hotspots on the enlarged drawings.
    store.exec(QStringLiteral("UPDATE %1 SET X1 = X1 * 5 / 2, X2 = X2 * 5 / 2, Y1 = Y1 * 5 / 2, Y2 = Y2 * 5 / 2")
                   .arg(store::quoteIdentifier(tables.positions)));

    // The baseline: each drawing read and rendered with its positions into its cache, alone,
    // with the allocator set as `ecat-cli paper` sets it.
    publishing::reuseLargePictureBuffers();
    // The machine may be shared: its load and the processor time spent are printed beside.
    double load[1] = {0};
    getloadavg(load, 1);
    QElapsedTimer timer;
    timer.start();
    const double renderingCpuBefore = cpuMilliseconds(RUSAGE_SELF);
    for (const auto &[number, path] : pictures)
        editing::burnPositions(store, tables, number, path);
    const double rendering = timer.nsecsElapsed() / 1e6;
    const double renderingCpu = cpuMilliseconds(RUSAGE_SELF) - renderingCpuBefore;
    // The renderings are deleted so that the child process builds its caches itself instead of
    // finding these.
    for (const auto &picture : pictures)
        QFile::remove(picture::renderingFileName(picture.second));

    // The book, caches made afresh, in a process of its own.
    const QString book = QDir(folder).filePath(QStringLiteral("book.pdf"));
    QProcess cli;
    timer.restart();
    cli.start(cliProgram, {QStringLiteral("--workspace"), programFolder, QStringLiteral("paper"), tables.tree, QStringLiteral("--out"),
                           book, QStringLiteral("--columns"), QStringLiteral("ФНН,Масса,Материал")});
    // -1 waits with no timeout; each non-empty line of the child's output counts as one written
    // file.
    cli.waitForFinished(-1);
    const double writing = timer.nsecsElapsed() / 1e6;
    const QStringList files = QString::fromUtf8(cli.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (cli.exitCode() != 0)
        QTextStream(stderr) << "paper failed: " << cli.readAllStandardError() << '\n';
    rusage usage{};
    // RUSAGE_CHILDREN covers only children already waited for, which waitForFinished has done;
    // ru_maxrss is in kilobytes on Linux, hence the division by 1024 for MB.
    getrusage(RUSAGE_CHILDREN, &usage);
    report(QStringLiteral("paper catalog 100k rows, %1 drawings 4000x3000, 3 columns, to PDF (%2 files), beside rendering the drawings"
                          " (load average %3 before)")
               .arg(pictures.size())
               .arg(files.size())
               .arg(load[0], 0, 'f', 2),
           writing, rendering, QStringLiteral("ms"), QStringLiteral("<= 30000 ms"));
    report(QStringLiteral("paper catalog processor time (user + system of ecat-cli paper, beside the rendering's)"),
           cpuMilliseconds(RUSAGE_CHILDREN), renderingCpu, QStringLiteral("ms"), QStringLiteral("-"));
    report(QStringLiteral("paper catalog peak resident memory (getrusage of ecat-cli paper)"), usage.ru_maxrss / 1024.0, 0,
           QStringLiteral("MB"), QStringLiteral("<= 600 MB"));
}
