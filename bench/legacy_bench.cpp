/*
 * Builds a Paradox-format old installation in a folder, then times two things per run. The
 * installation holds a register naming one catalog, a 100,000-row tree with three characteristic
 * values per row, empty link, position and price tables, and shared lookups. Each run reads every
 * table through ParadoxTable and imports the whole installation into a fresh workspace. Both
 * timings come from the same loop, so their ratio compares them under equal conditions, and each
 * import target is deleted before the next run.
 */
#include "legacy_bench.h"

#include "legacy/legacy_folders.h"
#include "legacy/legacy_sample.h"
#include "legacy/legacy_workspace_import.h"
#include "legacy/paradox_table.h"
#include "timing.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <cstdio>

using namespace ecat;
using namespace ecat::legacy;

namespace {

constexpr int kTreeRows = 100000;
constexpr int kValuesPerItem = 3;

void writeInstallation(const QString &root)
{
    // Data tables go in Baza/Item/Baza; the empty Ris folder and Cat_Path.txt, written with a CRLF
    // line end, complete the folder layout.
    const QString data = QDir(root).filePath(QStringLiteral("Baza/Item/Baza"));
    QDir().mkpath(data);
    QDir().mkpath(QDir(root).filePath(QStringLiteral("Baza/Item/Ris")));
    QFile catPath(QDir(root).filePath(QStringLiteral("Baza/Cat_Path.txt")));
    if (catPath.open(QIODevice::WriteOnly))
        catPath.write("C:\\Cat\\Baza\\Item\\Baza\r\n");
    catPath.close();

    writeOldTable(data, QStringLiteral("Modif"), oldRegisterFields(),
                  {{QStringLiteral("Большой каталог"), QStringLiteral("Large catalogue"), QStringLiteral("Tree001"),
                    QStringLiteral("RisDocLink001"), QStringLiteral("ListPoz001"), QStringLiteral("Price001")}});
    QList<QVariantList> tree;
    QList<QVariantList> parts;
    tree.reserve(kTreeRows);
    parts.reserve(kTreeRows * kValuesPerItem);
    for (int child = 0; child < kTreeRows; ++child) {
        // Ten top-level groups, each row under the row a hundred before it: a deep, wide tree.
        const int parent = child < 10 ? -1 : (child < 110 ? child % 10 : child - 100);
        const QString name = QStringLiteral("Деталь %1").arg(child);
        // Child 12345 gives "ДТ-12.345", with the remainder padded to three digits, so every
        // designation and key is unique.
        const QString designation = QStringLiteral("ДТ-%1.%2").arg(child / 1000).arg(child % 1000, 3, 10, QLatin1Char('0'));
        const QString key = name + QLatin1Char('#') + designation;
        tree << QVariantList{child, parent, name, designation, key, QStringLiteral("1"), false, QVariant(), 0.0, QVariant(),
                             QStringLiteral("Part %1").arg(child), designation, child % 100, QVariant()};
        for (int har = 1; har <= kValuesPerItem; ++har)
            parts << QVariantList{key, har, QStringLiteral("%1,%2").arg(child % 97).arg(har), QVariant()};
    }
    writeOldTable(data, QStringLiteral("Tree001"), oldTreeFields(true), tree);
    writeOldTable(data, QStringLiteral("RisDocLink001"), oldPictureLinkFields(), {});
    writeOldTable(data, QStringLiteral("ListPoz001"), oldPositionFields(), {});
    writeOldTable(data, QStringLiteral("Price001"), oldPriceFields(1), {});
    writeOldTable(data, QStringLiteral("Parts"), oldSharedFields(QStringLiteral("Parts")), parts);
    writeOldTable(data, QStringLiteral("Har"), oldSharedFields(QStringLiteral("Har")),
                  {{1, QStringLiteral("Цена"), 2, true}, {2, QStringLiteral("Масса"), 1, false}, {3, QStringLiteral("ФНН"), 1, false}});
    writeOldTable(data, QStringLiteral("EdIzm"), oldSharedFields(QStringLiteral("EdIzm")),
                  {{1, QStringLiteral(" ")}, {2, QStringLiteral("руб.")}});
}

// Every record of every table of the data folder, read and decoded.
qint64 readAll(const QString &data)
{
    qint64 values = 0;
    QVariantList row;
    // Every .DB file is opened with its .MB memo file found through tableFile; the summed value
    // count is returned, but the benchmark discards it.
    for (const QString &name : QDir(data).entryList({QStringLiteral("*.DB")}, QDir::Files)) {
        const QString stem = QFileInfo(name).completeBaseName();
        ParadoxTable table(QDir(data).filePath(name), tableFile(data, stem, QStringLiteral(".MB")));
        for (qint64 i = 0; i < table.recordCount(); ++i) {
            table.read(i, row);
            values += row.size();
        }
    }
    return values;
}

} // namespace

void benchLegacyImport(const QString &folder, int runs,
                       const std::function<void(const QString &, double, double, const QString &, const QString &)> &report)
{
    const QString old = QDir(folder).filePath(QStringLiteral("legacy-old"));
    QElapsedTimer writing;
    writing.start();
    writeInstallation(old);
    QTextStream(stdout) << "old installation written with pxlib in " << writing.elapsed() << " ms\n";
    const QString data = QDir(old).filePath(QStringLiteral("Baza/Item/Baza"));

    QList<double> reads;
    QList<double> imports;
    // Reading and importing alternate inside one run, so both see the same machine state.
    for (int run = 0; run < runs; ++run) {
        reads << bench::timeRuns(1, [&] { readAll(data); });
        const QString target = QDir(folder).filePath(QStringLiteral("legacy-new-%1").arg(run));
        imports << bench::timeRuns(1, [&] { importLegacyWorkspace(old, target); });
        // Each import writes its own folder, removed at once so the next run starts empty.
        QDir(target).removeRecursively();
    }
    report(QStringLiteral("old catalogs, 100,000 rows + 300,000 values"), bench::median(imports), bench::median(reads),
           QStringLiteral("ms"), QStringLiteral("<= 10000 ms, ratio <= 3"));
}
