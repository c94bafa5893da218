/*
 * Benchmarks the workbook reader and writer on a price list that is generated from the row number
 * alone, so every run and both formats hold the same cells. The xlsx copy is written through
 * XlsxWriter. The xls copy is assembled byte by byte as BIFF8 records inside a compound file. Both
 * copies are written once, before any timing. Each read is paired with a baseline that only
 * unpacks the container, and writing xlsx is paired with writing the same cells as
 * semicolon-separated text; each pair goes to `report` as one line.
 */
#include "workbook_bench.h"
#include "timing.h"

#include "workbook/gsf_container.h"
#include "workbook/workbook.h"
#include "workbook/xlsx_writer.h"
#include "workbook_fixtures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QXmlStreamReader>
#include <algorithm>

using namespace ecat;

namespace {

// Both generators and the shape check in readSheet use these, so a reader that returns any other
// row or column count stops the benchmark.
constexpr int rows = 10000;
constexpr int columns = 8;

// The cells of the price list: code, name, price, quantity, date, unit, weight, note.
QString code(int r) { return QStringLiteral("FNN-%1").arg(r, 6, 10, QLatin1Char('0')); }
QString name(int r) { return QStringLiteral("Болт М%1×%2 оцинкованный").arg(6 + r % 10).arg(20 + r % 50); }
// The values cycle with different periods, so texts and numbers repeat across rows. For example,
// row 1000 has price 10 + (1000 % 997) × 1.25 = 13.75.
double price(int r) { return 10 + (r % 997) * 1.25; }
double quantity(int r) { return r % 50; }
QDate date(int r) { return QDate(2020, 1, 1).addDays(r % 1500); }
// Row 0, 3, 6 and every other multiple of 3 gets компл; all other rows get шт.
QString unit(int r) { return r % 3 ? QStringLiteral("шт") : QStringLiteral("компл"); }
double weight(int r) { return 0.001 * (r % 5000); }
QString note(int r) { return QStringLiteral("поставка %1").arg(r % 200); }

// Fills one sheet row by row with the eight generators in column order, then saves the file.
void writeXlsx(const QString &path)
{
    workbook::XlsxWriter writer(path);
    const int s = writer.addSheet(QStringLiteral("Прайс"));
    for (int r = 0; r < rows; ++r) {
        writer.writeText(s, r, 0, code(r));
        writer.writeText(s, r, 1, name(r));
        writer.writeNumber(s, r, 2, price(r));
        writer.writeNumber(s, r, 3, quantity(r));
        writer.writeDate(s, r, 4, date(r));
        writer.writeText(s, r, 5, unit(r));
        writer.writeNumber(s, r, 6, weight(r));
        writer.writeText(s, r, 7, note(r));
    }
    writer.save();
}

// Serves as the writing baseline. The whole text is built in memory as UTF-8 and written in one
// call, with no quoting, so it measures little more than formatting the cells.
void writeCsv(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QByteArray text;
    for (int r = 0; r < rows; ++r) {
        text += (code(r) + QLatin1Char(';') + name(r) + QLatin1Char(';') + QString::number(price(r)) + QLatin1Char(';')
                 + QString::number(quantity(r)) + QLatin1Char(';') + date(r).toString(Qt::ISODate) + QLatin1Char(';') + unit(r)
                 + QLatin1Char(';') + QString::number(weight(r)) + QLatin1Char(';') + note(r) + QLatin1Char('\n'))
                    .toUtf8();
    }
    file.write(text);
}

// The same price list as a BIFF8 workbook: texts in the shared string table (split over CONTINUE
// records as Excel splits it), numbers as NUMBER records, dates through a date XF.
QByteArray xlsBytes()
{
    using test::le16;
    using test::le32;
    using test::le64;
    // sst() gives each distinct text one index, in the order first seen. Unit and note texts are
    // therefore stored once, however many rows use them.
    QStringList strings;
    QHash<QString, int> index;
    auto sst = [&](const QString &s) {
        auto it = index.constFind(s);
        if (it != index.cend())
            return *it;
        index.insert(s, int(strings.size()));
        strings << s;
        return int(strings.size() - 1);
    };
    test::BiffStream cells;
    cells.record(0x0809, le16(0x0600) + le16(0x10) + QByteArray(12, 0));
    for (int r = 0; r < rows; ++r) {
        // Each cell record starts with row, column and XF index. Only the date column uses XF 1.
        auto head = [&](int c, int xf) -> QByteArray { return le16(r) + le16(c) + le16(xf); };
        cells.record(0x00FD, head(0, 0) + le32(quint32(sst(code(r)))));
        cells.record(0x00FD, head(1, 0) + le32(quint32(sst(name(r)))));
        cells.record(0x0203, head(2, 0) + le64(price(r)));
        cells.record(0x0203, head(3, 0) + le64(quantity(r)));
        // Dates become day counts from 1899-12-30, so row 0's 2020-01-01 is stored as 43831.
        cells.record(0x0203, head(4, 1) + le64(QDate(1899, 12, 30).daysTo(date(r))));
        cells.record(0x00FD, head(5, 0) + le32(quint32(sst(unit(r)))));
        cells.record(0x0203, head(6, 0) + le64(weight(r)));
        cells.record(0x00FD, head(7, 0) + le32(quint32(sst(note(r)))));
    }
    cells.record(0x000A, {});

    // The cell records are built first because filling them through sst() is what completes the
    // string table that the globals carry ahead of them.
    test::BiffStream globals;
    globals.record(0x0809, le16(0x0600) + le16(5) + QByteArray(12, 0));
    globals.record(0x00E0, le16(0) + le16(0) + QByteArray(16, 0));
    globals.record(0x00E0, le16(0) + le16(14) + QByteArray(16, 0));
    // The first segment starts with two counts. Both are the number of distinct strings, because
    // sst() keeps each text once.
    QList<QByteArray> segments{le32(quint32(strings.size())) + le32(quint32(strings.size()))};
    for (const QString &s : strings) {
        const QByteArray item = test::biff8WideString(s);
        // A segment is closed before a string would push it past 8224 bytes, so no string is
        // split. With 8000 bytes filled, a 300-byte string starts a new segment.
        if (segments.last().size() + item.size() > 8224)
            segments << QByteArray();
        segments.last() += item;
    }
    // The first segment becomes the string table record itself, and each later segment goes into
    // its own continuation record.
    globals.record(0x00FC, segments[0]);
    for (qsizetype i = 1; i < segments.size(); ++i)
        globals.record(0x003C, segments[i]);
    const QByteArray sheetName = QByteArray("\x05\x00", 2) + "Price";
    // The offset points just past the globals. It counts their bytes so far, this record's 4-byte
    // head, 6 bytes of offset and flags plus the name, and the empty closing record's 4-byte head.
    // With the 7-byte name that adds 21, landing on the first cell record.
    const quint32 offset = quint32(globals.bytes.size() + 4 + 6 + sheetName.size() + 4);
    globals.record(0x0085, le32(offset) + QByteArray(2, 0) + sheetName);
    globals.record(0x000A, {});
    return test::compoundFile(QStringLiteral("Workbook"), globals.bytes + cells.bytes);
}

} // namespace

void benchWorkbooks(const QString &folder, int runs,
                    const std::function<void(const QString &, double, double, const QString &, const QString &)> &report)
{
    const QDir dir(folder);
    const QString xlsx = dir.filePath(QStringLiteral("prices.xlsx"));
    const QString xls = dir.filePath(QStringLiteral("prices.xls"));
    writeXlsx(xlsx);
    {
        QFile file(xls);
        file.open(QIODevice::WriteOnly);
        file.write(xlsBytes());
    }
    // Baselines: what any reader must do — unpack the parts and walk their XML tokens, or take
    // the workbook stream out of the compound file.
    auto unpackAndScan = [](const QString &path) {
        return [path] {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            const workbook::GsfContainer zip(file.readAll(), workbook::GsfContainer::Kind::Zip);
            for (const char *part : {"xl/worksheets/sheet1.xml", "xl/sharedStrings.xml"}) {
                QXmlStreamReader xml(zip.read(QLatin1String(part), workbook::maxPartBytes));
                while (!xml.atEnd())
                    xml.readNext();
            }
        };
    };
    auto unpackStream = [](const QString &path) {
        return [path] {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            const workbook::GsfContainer ole(file.readAll(), workbook::GsfContainer::Kind::Ole2);
            ole.read(QStringLiteral("Workbook"), workbook::maxPartBytes);
        };
    };
    auto readSheet = [](const QString &path) {
        return [path] {
            // Opens the file afresh on each run. A wrong shape aborts the program rather than
            // reporting a time for a bad read.
            const workbook::SheetGrid grid = workbook::Workbook::open(path).sheet(0);
            if (grid.rowCount() != rows || grid.columnCount() != columns)
                qFatal("the benchmark workbook was read wrong");
        };
    };
    const QString target = QStringLiteral("<= 300 ms");
    report(QStringLiteral("read xlsx, 10,000 x 8"), ecat::bench::median(ecat::bench::timeRuns(runs, readSheet(xlsx))), ecat::bench::median(ecat::bench::timeRuns(runs, unpackAndScan(xlsx))),
           QStringLiteral("ms"), target);
    report(QStringLiteral("read xls, 10,000 x 8"), ecat::bench::median(ecat::bench::timeRuns(runs, readSheet(xls))), ecat::bench::median(ecat::bench::timeRuns(runs, unpackStream(xls))),
           QStringLiteral("ms"), target);
    const QString written = dir.filePath(QStringLiteral("written.xlsx"));
    const QString csv = dir.filePath(QStringLiteral("written.csv"));
    // Every write run overwrites the same written.xlsx and written.csv in the folder.
    report(QStringLiteral("write xlsx, 10,000 x 8"), ecat::bench::median(ecat::bench::timeRuns(runs, [&] { writeXlsx(written); })),
           ecat::bench::median(ecat::bench::timeRuns(runs, [&] { writeCsv(csv); })), QStringLiteral("ms"), target);
}
