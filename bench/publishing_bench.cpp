/*
 * Benchmarks publishing tasks on generated workspaces. The first block builds four synthetic
 * catalogs over 5,000 picture files, marks them and times exporting the electronic edition against
 * cp copying the same files. The second fills a picture folder with linked, registered-only and
 * unregistered files and times cleanUpPictures. benchCatalogCheck times checkCatalogs on a catalog
 * the caller supplies. Each timed step throws std::runtime_error when its outcome counts differ
 * from what the setup produced, so a wrong result stops the benchmark instead of being reported.
 */
#include "publishing_bench.h"

#include "catalog/catalog_lifecycle.h"
#include "catalog/catalog_register.h"
#include "catalog/workspace.h"
#include "catalog/workspace_init.h"
#include "publishing/catalog_check.h"
#include "publishing/electronic_export.h"
#include "publishing/picture_cleanup.h"
#include "samples/synthetic_catalog.h"
#include "store/store.h"
#include "timing.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <filesystem>
#include <stdexcept>

using namespace ecat;
using bench::median;
using bench::timeRuns;

namespace {

// A drawing-sized JPEG of about 40 KB: lines and noise that do not compress away.
QByteArray pictureBytes()
{
    // Seed 7 fixes the 400 random lines, so every call gives the same bytes.
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QRandomGenerator random(7);
    for (int i = 0; i < 400; ++i)
        painter.drawLine(random.bounded(800), random.bounded(600), random.bounded(800), random.bounded(600));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 80);
    return bytes;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write counts as failure, just as a failed open does.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write a benchmark picture");
}

// Registers pictures first..last (files "R" + number + ".jpg") and links each to a row of the catalog.
void linkPictures(store::Store &store, const schema::CatalogTables &tables, int first, int last)
{
    store::Transaction transaction(store);
    QList<int> rows;
    // All Child values in order, so that each picture number maps to a fixed row.
    QSqlQuery children = store.exec(QStringLiteral("SELECT Child FROM %1 ORDER BY Child").arg(tables.tree));
    while (children.next())
        rows << children.value(0).toInt();
    for (int number = first; number <= last; ++number) {
        // OR IGNORE keeps the first registration when blocks overlap; the link row below is still
        // inserted every time.
        store.exec(QStringLiteral("INSERT OR IGNORE INTO RisLink (NmRis, PathRis) VALUES (:n, :p)"),
                   {{QStringLiteral("n"), number}, {QStringLiteral("p"), QStringLiteral("..\\Ris\\R%1.jpg").arg(number)}});
        // The picture number modulo the row count picks the row: with 2,000 rows, picture 2,345
        // goes to row index 345. qMax keeps an empty tree from dividing by zero, and value then
        // gives 0.
        store.exec(QStringLiteral("INSERT INTO %1 (ChildD, NmRis) VALUES (:c, :n)").arg(tables.pictureLinks),
                   {{QStringLiteral("c"), rows.value(number % qMax(1, int(rows.size())))}, {QStringLiteral("n"), number}});
    }
    transaction.commit();
}

void removeTree(const QString &path)
{
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(path.toStdU16String()), ignored);
}

} // namespace

void benchPublishing(const QString &folder, int runs, const Report &report)
{
    const QByteArray bytes = pictureBytes();

    // Four catalogs showing 5,000 pictures, about 500 of them shown by two catalogs.
    {
        const QString workspace = QDir(folder).filePath(QStringLiteral("publish"));
        catalog::initWorkspace(workspace);
        const catalog::WorkspacePaths paths(workspace);
        store::Store store;
        store.connect(paths.defaultDataFolder());
        const QString pictures = catalog::pictureFolderOf(paths.defaultDataFolder());
        QStringList files;
        for (int number = 1; number <= 5000; ++number) {
            files << QDir(pictures).filePath(QStringLiteral("R%1.jpg").arg(number));
            writeFile(files.last(), bytes);
        }
        QStringList trees;
        for (int c = 0; c < 4; ++c) {
            const schema::CatalogTables tables = samples::createSyntheticCatalog(store, pictures, {2000, 0, quint32(c + 1)});
            // Catalog c owns pictures c*1250+1 to c*1250+1250, so the four together cover 1 to
            // 5,000.
            linkPictures(store, tables, c * 1250 + 1, c * 1250 + 1250);
            if (c > 0)
                linkPictures(store, tables, (c - 1) * 1250 + 1, (c - 1) * 1250 + 500 / 3);
            trees << tables.tree;
        }
        publishing::markExactly(store, trees);
        const QString root = publishing::editionRoot(workspace, publishing::ExportLanguage::Russian);
        QList<double> published, copied;
        for (int run = 0; run < runs; ++run) {
            // The edition's parent folder is removed before each run, so each export writes
            // everything anew.
            removeTree(QFileInfo(root).path());
            published << timeRuns(1, [&] {
                const publishing::ExportOutcome outcome =
                    publishing::exportElectronicCatalog(store, workspace, publishing::ExportLanguage::Russian, [] { return true; });
                // Doubly linked pictures must not change the count: 5,000 distinct files are
                // expected.
                if (outcome.pictures != 5000)
                    throw std::runtime_error("the edition misses pictures");
            });
            const QString target = QDir(folder).filePath(QStringLiteral("cp-target"));
            removeTree(target);
            QDir().mkpath(target);
            copied << timeRuns(1, [&] {
                // The baseline copies the same 5,000 files in one cp process, keeping their
                // timestamps.
                if (QProcess::execute(QStringLiteral("cp"), QStringList{QStringLiteral("--preserve=timestamps")} + files + QStringList{target}) != 0)
                    throw std::runtime_error("cp failed");
            });
        }
        report(QStringLiteral("publish 4 catalogs, 5,000 pictures"), median(published), median(copied), QStringLiteral("ms"),
               QStringLiteral("<= 1.5 x cp of the pictures"));
        removeTree(QFileInfo(root).path());
        removeTree(QDir(folder).filePath(QStringLiteral("cp-target")));
    }

    // A picture folder of 10,000 files of which 2,000 nobody references (1,000 of them registered).
    {
        const QString workspace = QDir(folder).filePath(QStringLiteral("cleanup"));
        catalog::initWorkspace(workspace);
        const catalog::WorkspacePaths paths(workspace);
        store::Store store;
        store.connect(paths.defaultDataFolder());
        const QString pictures = catalog::pictureFolderOf(paths.defaultDataFolder());
        const schema::CatalogTables tables = catalog::createCatalog(store, QStringLiteral("Чистка"), QString());
        // One root row gives linkPictures a row to attach to; all 8,000 links go to Child 0.
        store.exec(QStringLiteral("INSERT INTO %1 (Child, Parent, NameSys, Obozn, FNN) VALUES (0, -1, 'Изделие', '1', 'Изделие#1')").arg(tables.tree));
        for (int number = 1; number <= 8000; ++number)
            writeFile(QDir(pictures).filePath(QStringLiteral("R%1.jpg").arg(number)), bytes);
        linkPictures(store, tables, 1, 8000);
        QList<double> times;
        for (int run = 0; run < runs; ++run) {
            {
                store::Transaction transaction(store);
                for (int number = 8001; number <= 9000; ++number)
                    store.exec(QStringLiteral("INSERT OR IGNORE INTO RisLink (NmRis, PathRis) VALUES (:n, :p)"),
                               {{QStringLiteral("n"), number}, {QStringLiteral("p"), QStringLiteral("..\\Ris\\R%1.jpg").arg(number)}});
                transaction.commit();
            }
            for (int number = 8001; number <= 10000; ++number)
                writeFile(QDir(pictures).filePath(QStringLiteral("R%1.jpg").arg(number)), bytes);
            times << timeRuns(1, [&] {
                const publishing::PictureCleanupOutcome outcome = publishing::cleanUpPictures(store, pictures);
                // Registered-only files count as stray, so both unlinked groups, 2,000 files, must
                // go.
                if (outcome.removedFiles != 2000 || outcome.keptFiles != 8000)
                    throw std::runtime_error("the clean-up kept or removed the wrong files");
            });
        }
        // The baseline is the fixed 2000 ms target, not a measurement.
        report(QStringLiteral("clean 10,000 pictures, 2,000 stray"), median(times), 2000, QStringLiteral("ms"),
               QStringLiteral("<= 2000 ms"));
    }
}

void benchCatalogCheck(store::Store &store, const schema::CatalogTables &tables, int runs, const Report &report)
{
    const auto entry = catalog::catalogByTreeLink(store, tables.tree);
    if (!entry)
        throw std::runtime_error("the generated catalog is not registered");
    int findings = 0;
    // findings keeps the count from the last run only.
    const QList<double> times = timeRuns(runs, [&] { findings = int(publishing::checkCatalogs(store, {*entry}, false).findings.size()); });
    report(QStringLiteral("check of the catalog (%1 findings)").arg(findings), median(times), 1000, QStringLiteral("ms"),
           QStringLiteral("<= 1000 ms"));
}
