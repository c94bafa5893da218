/*
 * Tests the xls reader on BIFF8 and BIFF5 workbook streams built record by record with the
 * fixtures, either wrapped in an OLE2 compound file or left bare. workbookStream lays out the
 * globals and the sheet substreams and works out each sheet's offset. openXls wraps that stream
 * and opens it through Workbook::fromBytes. The tests check shared and code-page text, RK and
 * formula results and both date systems. They also check that encrypted, damaged or unsupported
 * input raises WorkbookError with a telling message and prints nothing to stderr.
 */
#include "workbook/cell_values.h"
#include "workbook/workbook.h"
#include "sheet_rows.h"
#include "workbook_fixtures.h"

#include <QTemporaryFile>
#include <cstdio>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace ecat;
using namespace ecat::workbook;
using namespace ecat::test;

namespace {

QByteArray rk(qint32 integer)
{
    // An RK integer is shifted left two bits with bit 1 set. For example, rk(7) is 7<<2|2 = 30,
    // the bytes 1E 00 00 00. Setting bit 0 as well, as the RK-over-100 cell does, divides by 100,
    // so 1234 reads as 12.34.
    return le32(quint32(integer << 2) | 2);
}

// A workbook stream: globals (BOF, given records, sheets) and one sheet substream per body.
// Sheet offsets in BOUNDSHEET are filled in.
QByteArray workbookStream(int version, const QByteArray &globals, const QList<std::pair<QByteArray, QByteArray>> &sheets)
{
    // Sheet names carry a character-flag byte only in BIFF8, version 0x0600.
    const bool biff8 = version == 0x0600;
    auto boundSheet = [&](quint32 offset, const QByteArray &name) -> QByteArray {
        // Offset, two zero bytes, a one-byte name length, then the name as single bytes, so a name
        // must fit a one-byte length.
        QByteArray data = le32(offset) + QByteArray(2, 0) + QByteArray(1, char(name.size()));
        if (biff8)
            data += QByteArray(1, 0); // 8-bit characters
        return data + name;
    };
    BiffStream head;
    // The opening record of the head and that of each body differ only in their second field: 5
    // for the globals, 0x10 for a sheet.
    head.record(0x0809, le16(version) + le16(5) + QByteArray(12, 0));
    head.bytes += globals;
    qsizetype boundSize = 0;
    // A sheet's BOUNDSHEET size does not depend on its offset, so all of them are measured with
    // offset 0 before any is written. Each adds a 4-byte header.
    for (const auto &sheet : sheets)
        boundSize += 4 + boundSheet(0, sheet.first).size();
    // The first sheet starts after the opening record, the globals, every BOUNDSHEET and the
    // 4-byte empty record that closes the globals. With no globals and one BIFF8 sheet "S", that
    // is 20 + 13 + 4 = 37.
    quint32 offset = quint32(head.bytes.size() + boundSize + 4);
    QByteArray bodies;
    for (const auto &sheet : sheets) {
        // Each later sheet starts after the bodies already laid out.
        head.record(0x0085, boundSheet(offset + quint32(bodies.size()), sheet.first));
        BiffStream body;
        body.record(0x0809, le16(version) + le16(0x10) + QByteArray(12, 0));
        body.bytes += sheet.second;
        // Each body ends with the same empty record that closes the globals.
        body.record(0x000A, {});
        bodies += body.bytes;
    }
    head.record(0x000A, {});
    // The bodies follow the globals directly, which the offsets above rely on.
    return head.bytes + bodies;
}

Workbook openXls(const QByteArray &stream, const QString &streamName = QStringLiteral("Workbook"))
{
    // The default stream name is Workbook; the BIFF5 test passes "Book".
    return Workbook::fromBytes(test::compoundFile(streamName, stream), QStringLiteral("test.xls"));
}

} // namespace

TEST(XlsReader, Biff8CellRecordsFormulaResultsAndDates)
{
    // The shared strings: "plain", a string split over a CONTINUE that switches to 16-bit
    // characters, an empty one and a rich one with formatting runs.
    QByteArray sst = le32(4) + le32(4) + test::biff8String(QStringLiteral("plain"));
    // This string declares 6 characters but holds only 3 of them. The other 3 follow in the
    // CONTINUE, whose first byte 1 switches to 16-bit characters.
    sst += le16(6) + QByteArray(1, 0) + "abc";               // "abc" in 8-bit characters…
    const QByteArray continued = QByteArray(1, 1) + le16(0x0416) + le16(0x0436) + le16(0x0437) // …then "Жжз"
        + le16(0) + QByteArray(1, 0)                                                           // empty
        + le16(2) + QByteArray(1, 0x08) + le16(1) + "ok" + le16(0) + le16(1);                   // rich, one run
    BiffStream globals;
    globals.record(0x0022, le16(0));                                                           // DATEMODE 1900
    globals.record(0x041E, le16(164) + test::biff8String(QStringLiteral("dd.mm.yyyy")));       // FORMAT
    globals.record(0x00E0, le16(0) + le16(0) + QByteArray(16, 0));                             // XF 0: general
    globals.record(0x00E0, le16(0) + le16(164) + QByteArray(16, 0));                           // XF 1: custom date
    globals.record(0x00E0, le16(0) + le16(22) + QByteArray(16, 0));                            // XF 2: built-in date-time
    // record() returns the stream, so the CONTINUE is chained directly after the SST it extends.
    globals.record(0x00FC, sst).record(0x003C, continued);

    BiffStream sheet;
    // Indices 0 to 3 into the SST. Index 2, the empty string, still takes its column and shows as
    // an empty field.
    sheet.record(0x00FD, biffCellHead(0, 0, 0) + le32(0));                         // LABELSST
    sheet.record(0x00FD, biffCellHead(0, 1, 0) + le32(1));
    sheet.record(0x00FD, biffCellHead(0, 2, 0) + le32(2));
    sheet.record(0x00FD, biffCellHead(0, 3, 0) + le32(3));
    sheet.record(0x0204, biffCellHead(0, 4, 0) + test::biff8WideString(QStringLiteral("Цена")));   // LABEL
    sheet.record(0x0203, biffCellHead(1, 0, 0) + le64(0.1));                        // NUMBER
    sheet.record(0x027E, biffCellHead(1, 1, 0) + rk(-42));                          // RK integer
    sheet.record(0x027E, biffCellHead(1, 2, 0) + le32(quint32(1234 << 2) | 3));     // RK integer / 100
    // Row 1 from column 3: 45000 under XF 1, the custom date, reads as 2023-03-15, and 7 under XF
    // 0 stays 7.
    sheet.record(0x00BD, le16(1) + le16(3) + le16(1) + rk(45000) + le16(0) + rk(7) + le16(5)); // MULRK
    sheet.record(0x0205, biffCellHead(2, 0, 0) + QByteArray("\x01\x00", 2));        // BOOLERR true
    sheet.record(0x0205, biffCellHead(2, 1, 0) + QByteArray("\x07\x01", 2));        // BOOLERR #DIV/0!
    // FORMULA cells with cached results: number, string (in the STRING record after it), boolean,
    // error; the shared-formula record between a formula and its STRING is passed over.
    const QByteArray formulaTail = le16(0) + le32(0) + le16(0);
    // XF 2 makes the cached 45000.25 a date-time; a quarter of a day is 06:00:00.
    sheet.record(0x0006, biffCellHead(2, 2, 2) + le64(45000.25) + formulaTail);
    // Result bytes ending in FF FF hold no number. The first byte picks the kind, and 0 here means
    // a string taken from the STRING record that follows.
    sheet.record(0x0006, biffCellHead(2, 3, 0) + QByteArray("\x00\x00\x00\x00\x00\x00\xFF\xFF", 8) + formulaTail);
    sheet.record(0x04BC, QByteArray(10, 0));
    sheet.record(0x0207, test::biff8String(QStringLiteral("from formula")));
    // Kind 1 with value 1 reads as TRUE.
    sheet.record(0x0006, biffCellHead(2, 4, 0) + QByteArray("\x01\x00\x01\x00\x00\x00\xFF\xFF", 8) + formulaTail);
    // Kind 2 with value 0x2A is expected to show as #N/A.
    sheet.record(0x0006, biffCellHead(2, 5, 0) + QByteArray("\x02\x00\x2A\x00\x00\x00\xFF\xFF", 8) + formulaTail);

    // The second sheet's body has no cell records at all.
    const Workbook book = openXls(workbookStream(0x0600, globals.bytes, {{"Prices", sheet.bytes}, {"Empty", {}}}));
    EXPECT_EQ(book.sheetNames(), (QStringList{QStringLiteral("Prices"), QStringLiteral("Empty")}));
    const SheetGrid grid = book.sheet(0);
    // The first two rows end in an empty field for column 5, since the third row makes the grid
    // six columns wide.
    EXPECT_EQ(test::sheetRows(grid), (QStringList{
                              QStringLiteral("plain|abcЖжз||ok|Цена|"),
                              QStringLiteral("0.1|-42|12.34|2023-03-15|7|"),
                              QStringLiteral("TRUE|#DIV/0!|2023-03-15 06:00:00|from formula|TRUE|#N/A"),
                          }));
    // A number under a custom day-month-year format becomes a Date, and one under built-in format
    // 22 becomes a DateTime.
    EXPECT_EQ(grid.cell(1, 3)->kind, CellKind::Date);
    EXPECT_EQ(grid.cell(2, 2)->kind, CellKind::DateTime);
    EXPECT_EQ(grid.cell(2, 1)->kind, CellKind::Error);
    EXPECT_EQ(book.sheet(1).cells().size(), 0u);
}

TEST(XlsReader, Biff5CodePageAndThe1904DateSystem)
{
    BiffStream globals;
    // Narrow strings and the sheet name are decoded through this code page, as the expected texts
    // show.
    globals.record(0x0042, le16(1251));                                         // CODEPAGE
    globals.record(0x0022, le16(1));                                            // DATEMODE 1904
    // BIFF5 XF records are shorter: the format index, then 12 bytes. XF 1 uses built-in format 14.
    globals.record(0x00E0, le16(0) + le16(0) + QByteArray(12, 0));
    globals.record(0x00E0, le16(0) + le16(14) + QByteArray(12, 0));
    BiffStream sheet;
    const QByteArray price = "\xF6\xE5\xED\xE0";                              // "цена" in 1251
    // A BIFF5 LABEL is a 16-bit length followed by the bytes, with no flag byte.
    sheet.record(0x0204, biffCellHead(0, 0, 0) + le16(int(price.size())) + price);
    // 0 under the built-in date format is day zero of the 1904 system, which reads as 1904-01-01.
    sheet.record(0x0203, biffCellHead(0, 1, 1) + le64(0));
    sheet.record(0x0006, biffCellHead(0, 2, 0) + QByteArray("\x00\x00\x00\x00\x00\x00\xFF\xFF", 8) + le16(0) + le32(0) + le16(0));
    sheet.record(0x0207, le16(int(price.size())) + price);
    // The sheet name is given as code-page bytes and is expected to read back as the name checked
    // below.
    const QByteArray stream = workbookStream(0x0500, globals.bytes, {{"\xCB\xE8\xF1\xF2", sheet.bytes}});
    const Workbook book = openXls(stream, QStringLiteral("Book"));
    EXPECT_EQ(book.sheetNames(), QStringList{QStringLiteral("Лист")});
    EXPECT_EQ(test::sheetRows(book.sheet(0)), QStringList{QStringLiteral("цена|1904-01-01|цена")});
    // Some programs write the workbook stream without its container.
    EXPECT_EQ(test::sheetRows(Workbook::fromBytes(stream, QStringLiteral("bare.xls")).sheet(0)), QStringList{QStringLiteral("цена|1904-01-01|цена")});
}

TEST(XlsReader, EncryptedDamagedAndForeignWorkbooksAreRefused)
{
    BiffStream encrypted;
    // This goes into the globals of the "encrypted" case, whose message must say "encrypted".
    encrypted.record(0x002F, QByteArray(54, 1));
    BiffStream sheet;
    sheet.record(0x00FD, biffCellHead(0, 0, 0) + le32(9));                          // no such shared string
    QByteArray badOffset = workbookStream(0x0600, {}, {{"S", {}}});
    // Byte 27 is the high byte of the first sheet's offset: 20 bytes of opening record, 4 bytes of
    // record header, then 3 bytes into the le32. 0xF0 there puts the offset at 0xF0000000 or
    // above, past the end of the stream.
    badOffset[20 + 4 + 3] = char(0xF0);                                           // the sheet's offset points elsewhere
    const struct {
        const char *name;
        QByteArray bytes;
        const char *reason;
    } cases[] = {
        {"encrypted", test::compoundFile(QStringLiteral("Workbook"), workbookStream(0x0600, encrypted.bytes, {{"S", {}}})), "encrypted"},
        {"BIFF4 in a container", test::compoundFile(QStringLiteral("Book"), workbookStream(0x0400, {}, {})), "save it as xlsx, ods or xls"},
        {"no workbook stream", test::compoundFile(QStringLiteral("WordDocument"), QByteArray(600, 0)), "no workbook stream"},
        {"cut short", test::compoundFile(QStringLiteral("Workbook"), workbookStream(0x0600, {}, {{"S", {}}}).left(30)), "damaged"},
        {"OLE2 header only", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(100, 0), "damaged"},
    };
    // Each case must throw WorkbookError, either while opening or while reading the first sheet,
    // with its reason in the message.
    for (const auto &c : cases) {
        try {
            // sheet(0) is read too, so faults found only when a sheet is read also count as
            // refusals.
            Workbook::fromBytes(c.bytes, QStringLiteral("old.xls")).sheet(0);
            ADD_FAILURE() << c.name << ": not refused";
        } catch (const WorkbookError &error) {
            EXPECT_TRUE(error.message().contains(QLatin1String(c.reason))) << c.name << ": " << error.what();
        }
    }
    // Shared-string index 9 with no SST at all must throw rather than give a cell.
    EXPECT_THROW(openXls(workbookStream(0x0600, {}, {{"S", sheet.bytes}})).sheet(0), WorkbookError);
    EXPECT_THROW(openXls(badOffset).sheet(0), WorkbookError);
}

TEST(XlsReader, ADamagedContainerIsReportedByOurMessageAlone)
{
    // A compound file cut in the middle of its stream's blocks.
    const QByteArray cut = test::compoundFile(QStringLiteral("Workbook"), QByteArray(5000, 0)).left(3000);
    // stderr points at a temporary file during the read, to show that the error reaches the caller
    // only as WorkbookError and nothing is printed.
    QTemporaryFile errors;
    ASSERT_TRUE(errors.open());
    // Flushing first keeps output already buffered from landing in the file.
    std::fflush(stderr);
    // The original descriptor is kept so that stderr can be restored afterwards.
    const int saved = dup(STDERR_FILENO);
    dup2(errors.handle(), STDERR_FILENO);
    QString message;
    try {
        Workbook::fromBytes(cut, QStringLiteral("cut.xls")).sheet(0);
    } catch (const WorkbookError &error) {
        message = error.message();
    }
    // Flushing again before restoring sends anything printed during the read into the file.
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    EXPECT_TRUE(message.contains(QLatin1String("damaged"))) << message.toStdString();
    // Seek back to the start: writes through the duplicated descriptor moved the shared file
    // offset.
    errors.seek(0);
    EXPECT_EQ(errors.readAll(), QByteArray());
}
