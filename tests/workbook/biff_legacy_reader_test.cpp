#include "workbook/cell_values.h"
#include "workbook/workbook.h"
#include "sheet_rows.h"
#include "workbook_fixtures.h"

#include <gtest/gtest.h>

using namespace ecat;
using namespace ecat::workbook;
using test::BiffStream;
using test::le16;
using test::le32;
using test::le64;

// Files of Excel 2.x, 3.0 and 4.0 written record by record as the file format's documentation
// lays them out.
namespace {

QByteArray byteString8(const QByteArray &bytes)
{
    return QByteArray(1, char(bytes.size())) + bytes;
}

QByteArray byteString16(const QByteArray &bytes)
{
    return le16(int(bytes.size())) + bytes;
}

// A BIFF2 cell: row, column and three bytes of attributes, the first holding the XF index, the
// second the format index.
QByteArray head2(int row, int column, int xf, int format = 0)
{
    return le16(row) + le16(column) + QByteArray(1, char(xf)) + QByteArray(1, char(format)) + QByteArray(1, 0);
}

// A BIFF2 XF record: font, unused, format index (with the locked bit), alignment.
QByteArray xf2(int format)
{
    return QByteArray(2, 0) + QByteArray(1, char(0x40 | format)) + QByteArray(1, 0);
}

// A formula's cached result that is not a number: kind (0 text, 1 boolean, 2 error), value.
QByteArray marker(int kind, int value)
{
    return QByteArray(1, char(kind)) + QByteArray(1, 0) + QByteArray(1, char(value)) + QByteArray(3, 0) + QByteArray("\xFF\xFF", 2);
}

QByteArray rk(qint32 integer)
{
    return le32(quint32(integer << 2) | 2);
}

// An XF record of BIFF3 (format, style or cell, whether its format is its own, parent style).
QByteArray xf3(int format, bool style, bool ownFormat, int parent)
{
    return QByteArray(1, 0) + QByteArray(1, char(format)) + QByteArray(1, char(style ? 0x04 : 0x00))
        + QByteArray(1, char(ownFormat ? 0x04 : 0x00)) + le16(parent << 4) + QByteArray(6, 0);
}

QByteArray xf4(int format, bool style, bool ownFormat, int parent)
{
    return QByteArray(1, 0) + QByteArray(1, char(format)) + le16((parent << 4) | (style ? 0x04 : 0x00)) + QByteArray(1, 0)
        + QByteArray(1, char(ownFormat ? 0x04 : 0x00)) + QByteArray(6, 0);
}

QByteArray bof(quint16 type, int substream)
{
    const QByteArray head = le16(type == 0x0009 ? 2 : 0) + le16(substream);
    return type == 0x0009 ? head : head + le16(0);
}

Workbook open(const QByteArray &bytes)
{
    return Workbook::fromBytes(bytes, QStringLiteral("old.xls"));
}

} // namespace

TEST(BiffLegacyReader, Biff2WorksheetCellsFormatsCodePageAnd1904Dates)
{
    BiffStream s;
    s.record(0x0009, bof(0x0009, 0x10));
    s.record(0x0042, le16(1251));
    s.record(0x0022, le16(1)); // dates count from 1904
    s.record(0x001E, byteString8("General"));
    s.record(0x001E, byteString8("0.00"));
    s.record(0x001E, byteString8("dd.mm.yyyy"));
    s.record(0x001E, byteString8("[h]:mm:ss"));
    for (int format = 0; format < 4; ++format)
        s.record(0x0043, xf2(format)); // XF n has format n
    s.record(0x0004, head2(0, 0, 0) + byteString8("\xD6\xE5\xED\xE0")); // LABEL "Цена" in 1251
    s.record(0x0002, head2(0, 1, 0) + le16(42));                           // INTEGER
    s.record(0x0003, head2(0, 2, 1) + le64(1.5));                          // NUMBER
    s.record(0x0044, le16(2));                                             // IXFE: XF 2 for…
    s.record(0x0003, head2(0, 3, 63) + le64(0));                           // …a date
    s.record(0x0001, head2(0, 4, 0));                                      // BLANK
    s.record(0x0005, head2(1, 0, 0) + QByteArray("\x01\x00", 2));          // BOOLERR true
    s.record(0x0005, head2(1, 1, 0) + QByteArray("\x07\x01", 2));          // BOOLERR #DIV/0!
    const QByteArray tokens = QByteArray(1, 0) + QByteArray(1, 0);        // flags, no tokens
    s.record(0x0006, head2(1, 2, 0) + le64(2.25) + tokens);                // FORMULA, a number
    s.record(0x0006, head2(1, 3, 0) + marker(0, 0) + tokens);              // …a text,
    s.record(0x0007, byteString8("\xE8\xF2\xEE\xE3\xEE"));                 // in STRING: "итого"
    s.record(0x0006, head2(1, 4, 0) + marker(1, 0) + tokens);              // …a boolean
    s.record(0x0003, head2(1, 5, 3) + le64(1.5));                          // a duration of 36 hours
    s.record(0x0002, head2(2, 0, 2, 1) + le16(366));                       // a date as INTEGER (XF over attributes)
    s.record(0x000A, {});

    const Workbook book = open(s.bytes);
    EXPECT_EQ(book.format(), WorkbookFormat::Xls);
    EXPECT_EQ(book.sheetNames(), QStringList{QStringLiteral("Sheet1")});
    const SheetGrid grid = book.sheet(0);
    EXPECT_EQ(test::sheetRows(grid), (QStringList{
                              QStringLiteral("Цена|42|1.5|1904-01-01||"),
                              QStringLiteral("TRUE|#DIV/0!|2.25|итого|FALSE|1.5"),
                              QStringLiteral("1905-01-01|||||"),
                          }));
    EXPECT_EQ(grid.cell(0, 3)->kind, CellKind::Date);
    EXPECT_EQ(grid.cell(1, 1)->kind, CellKind::Error);
    EXPECT_EQ(grid.cell(1, 5)->kind, CellKind::Number);
    EXPECT_EQ(grid.cell(1, 5)->text, QStringLiteral("36:00:00"));
    EXPECT_EQ(grid.cell(0, 2)->text, QStringLiteral("1.50"));

    // A file cut short keeps the cells before the cut.
    const QByteArray cut = s.bytes.left(s.bytes.indexOf(QByteArray(QByteArray("\x05\x00", 2) + le16(9))));
    EXPECT_EQ(test::sheetRows(open(cut).sheet(0)), QStringList{QStringLiteral("Цена|42|1.5|1904-01-01")});
}

TEST(BiffLegacyReader, Biff3XfRecordsGiveFormatsAlsoThroughTheirStyle)
{
    BiffStream s;
    s.record(0x0209, bof(0x0209, 0x10));
    s.record(0x001E, byteString8("General"));
    s.record(0x001E, byteString8("0"));
    s.record(0x001E, byteString8("m/d/yy"));
    s.record(0x001E, byteString8("h:mm"));
    s.record(0x0243, xf3(2, true, false, 0xFFF)); // 0: a style with a date format
    s.record(0x0243, xf3(0, false, false, 0));    // 1: a cell XF taking its style's format
    s.record(0x0243, xf3(3, false, true, 0));     // 2: a cell XF with a time of its own
    s.record(0x0243, xf3(0, false, true, 0));     // 3: General of its own
    s.record(0x0203, test::biffCellHead(0, 0, 1) + le64(45000));
    s.record(0x027E, test::biffCellHead(0, 1, 3) + rk(7));
    s.record(0x027E, test::biffCellHead(0, 2, 2) + le32(0x3FE00000)); // RK of 0.5
    s.record(0x0204, test::biffCellHead(0, 3, 3) + byteString16("abc"));
    s.record(0x0205, test::biffCellHead(1, 0, 3) + QByteArray("\x01\x00", 2));
    const QByteArray tokens = le16(0) + le16(0);
    s.record(0x0206, test::biffCellHead(1, 1, 3) + marker(0, 0) + tokens);
    s.record(0x0207, byteString16("from formula"));
    s.record(0x0206, test::biffCellHead(1, 2, 3) + marker(2, 0x2A) + tokens);
    s.record(0x0206, test::biffCellHead(1, 3, 1) + le64(45000.25) + tokens);
    s.record(0x0203, test::biffCellHead(1, 4, 9) + le64(3)); // an XF index beyond the records: General
    s.record(0x000A, {});

    const SheetGrid grid = open(s.bytes).sheet(0);
    EXPECT_EQ(test::sheetRows(grid), (QStringList{
                              QStringLiteral("2023-03-15|7|12:00:00|abc|"),
                              QStringLiteral("TRUE|from formula|#N/A|2023-03-15|3"),
                          }));
    EXPECT_EQ(grid.cell(0, 2)->kind, CellKind::DateTime);
}

TEST(BiffLegacyReader, Biff4WorkbookSheetsKeepTheirOwnFormats)
{
    auto sheet = [](const QByteArray &secondFormat, const QByteArray &label) {
        BiffStream s;
        s.record(0x0409, bof(0x0409, 0x10));
        s.record(0x041E, le16(0) + byteString8("General"));
        s.record(0x041E, le16(0) + byteString8(secondFormat));
        s.record(0x0443, xf4(0, true, false, 0xFFF));
        s.record(0x0443, xf4(1, false, true, 0));
        s.record(0x0203, test::biffCellHead(0, 0, 1) + le64(45000));
        s.record(0x0204, test::biffCellHead(0, 1, 0) + byteString16(label));
        s.record(0x0406, test::biffCellHead(0, 2, 0) + marker(1, 1) + le16(0) + le16(0));
        s.record(0x000A, {});
        return s.bytes;
    };
    BiffStream book;
    book.record(0x0409, bof(0x0409, 0x0100));
    book.record(0x0042, le16(1251));
    book.record(0x0085, byteString8("\xC4\xE5\xF2\xE0\xEB\xE8")); // names alone, as the workbook lists them
    book.record(0x0085, byteString8("\xD6\xE5\xED\xFB"));
    const QByteArray first = sheet("dd.mm.yyyy", "\xE1\xEE\xEB\xF2");
    book.record(0x008F, le32(quint32(first.size())) + byteString8("\xC4\xE5\xF2\xE0\xEB\xE8")); // "Детали"
    book.bytes += first;
    const QByteArray second = sheet("0.00", "x");
    book.record(0x008F, le32(quint32(second.size())) + byteString8("\xD6\xE5\xED\xFB")); // "Цены"
    book.bytes += second;
    book.record(0x000A, {});

    const Workbook workbook = open(book.bytes);
    EXPECT_EQ(workbook.sheetNames(), (QStringList{QStringLiteral("Детали"), QStringLiteral("Цены")}));
    EXPECT_EQ(test::sheetRows(workbook.sheet(0)), QStringList{QStringLiteral("2023-03-15|болт|TRUE")});
    const SheetGrid prices = workbook.sheet(1);
    EXPECT_EQ(test::sheetRows(prices), QStringList{QStringLiteral("45000|x|TRUE")});
    EXPECT_EQ(prices.cell(0, 0)->text, QStringLiteral("45000.00"));

    // Worksheets may also follow the workbook's EOF; what follows the last one is left alone.
    BiffStream after;
    after.record(0x0409, bof(0x0409, 0x0100)).record(0x000A, {});
    after.record(0x008F, le32(quint32(first.size())) + byteString8("A"));
    after.bytes += first;
    after.record(0x008F, le32(quint32(second.size())) + byteString8("B"));
    after.bytes += second + QByteArray(7, '\xFF');
    const Workbook later = open(after.bytes);
    EXPECT_EQ(later.sheetNames(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(test::sheetRows(later.sheet(1)), QStringList{QStringLiteral("45000|x|TRUE")});
}

TEST(BiffLegacyReader, FormatsWithoutFormatRecordsAreExcelsOwnOfTheVersion)
{
    // Index 12 is a date in Excel 2.x and 3.0, index 18 in Excel 4.0. A BIFF2 file without XF
    // records gives the format index in each cell's attributes.
    BiffStream biff2;
    biff2.record(0x0009, bof(0x0009, 0x10)).record(0x0003, head2(0, 0, 0, 12) + le64(45000)).record(0x000A, {});
    BiffStream biff4;
    biff4.record(0x0409, bof(0x0409, 0x10)).record(0x0443, xf4(12, false, true, 0)).record(0x0443, xf4(18, false, true, 0));
    biff4.record(0x0203, test::biffCellHead(0, 0, 0) + le64(45000)).record(0x0203, test::biffCellHead(0, 1, 1) + le64(45000)).record(0x000A, {});
    EXPECT_EQ(test::sheetRows(open(biff2.bytes).sheet(0)), QStringList{QStringLiteral("2023-03-15")});
    EXPECT_EQ(test::sheetRows(open(biff4.bytes).sheet(0)), QStringList{QStringLiteral("45000|2023-03-15")});
}

TEST(BiffLegacyReader, EncryptedWorkspaceAndDamagedFilesAreRefused)
{
    auto stream = [](quint16 bofType, int substream, const QList<std::pair<quint16, QByteArray>> &records) {
        BiffStream s;
        s.record(bofType, bof(bofType, substream));
        for (const auto &[type, data] : records)
            s.record(type, data);
        return s.bytes;
    };
    const struct {
        const char *name;
        QByteArray bytes;
        const char *reason;
    } cases[] = {
        {"encrypted worksheet", stream(0x0009, 0x10, {{0x002F, le16(1) + le16(2)}, {0x000A, {}}}), "encrypted"},
        {"encrypted workbook", stream(0x0409, 0x0100, {{0x002F, le16(1) + le16(2)}}), "encrypted"},
        {"workspace", stream(0x0209, 0x0100, {{0x000A, {}}}), "workspace"},
        {"record past the end", stream(0x0009, 0x10, {}) + le16(0x0003) + le16(100) + QByteArray(20, 0), "runs past the end"},
        {"label longer than its record", stream(0x0009, 0x10, {{0x0004, head2(0, 0, 0) + byteString8("abc").left(3)}}), "LABEL"},
        {"number too short", stream(0x0209, 0x10, {{0x0203, test::biffCellHead(0, 0, 0) + QByteArray(4, 0)}}), "NUMBER"},
        {"sheet header not followed by a sheet", stream(0x0409, 0x0100, {{0x008F, le32(4) + byteString8("S")}, {0x0203, QByteArray(14, 0)}}),
         "does not start with a BOF"},
        {"no sheets", stream(0x0409, 0x0100, {{0x000A, {}}}), "no sheets"},
    };
    for (const auto &c : cases) {
        try {
            open(c.bytes).sheet(0);
            ADD_FAILURE() << c.name << ": not refused";
        } catch (const WorkbookError &error) {
            EXPECT_TRUE(error.message().contains(QLatin1String(c.reason))) << c.name << ": " << error.what();
        }
    }
}
