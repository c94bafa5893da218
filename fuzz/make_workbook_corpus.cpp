// Writes the workbook fuzzers' seeds into the folder given as argument: xlsx parts, ods content,
// BIFF8 and BIFF5 workbook streams, Excel 2.x–4.0 files and csv texts with the features each
// reader handles.
#include "workbook_fixtures.h"

#include <QDir>
#include <QFile>
#include <cstdio>

using namespace ecat::test;

namespace {

// Counts the files that save wrote; main prints it as the total at the end.
int g_written = 0;

// A file that cannot be opened, or is written short, ends the process with status 1. A run that
// reaches the summary line has therefore written every seed whole.
void save(const QDir &folder, const QString &name, const QByteArray &bytes)
{
    QFile file(folder.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "make_workbook_corpus: cannot write %s\n", qPrintable(file.fileName()));
        std::exit(1);
    }
    ++g_written;
}

// Row, column and XF index as three 16-bit fields from le16. This six-byte head is shared by the
// BIFF3 and later cell records here; BIFF2 cells use the attributes lambda instead.
QByteArray cellHead(int row, int column, int xf)
{
    return le16(row) + le16(column) + le16(xf);
}

// Builds a globals substream whose BOUNDSHEET record points at one worksheet substream named S,
// followed by that worksheet. Each substream opens with BOF (type 5 for globals, 0x10 for a
// worksheet) and closes with EOF.
QByteArray biffStream(int version, const QByteArray &globals, const QByteArray &sheet)
{
    const bool biff8 = version == 0x0600;
    BiffStream head;
    head.record(0x0809, le16(version) + le16(5) + QByteArray(12, 0));
    head.bytes += globals;
    // A BIFF8 short string has a flags byte after its length, zero for 8-bit characters; BIFF5 has
    // only the length.
    const QByteArray name = biff8 ? QByteArray("\x01\x00S", 3) : QByteArray("\x01S", 2);
    // The sheet's BOF starts right after the rest of the globals: the BOUNDSHEET header (4), its
    // offset and flags (6), the name, and the EOF record (4). For BIFF8 the name is 3 bytes, so
    // the offset is the current size plus 17. Any record added between here and the body must be
    // counted too.
    const quint32 offset = quint32(head.bytes.size() + 4 + 6 + name.size() + 4);
    head.record(0x0085, le32(offset) + QByteArray(2, 0) + name);
    head.record(0x000A, {});
    BiffStream body;
    body.record(0x0809, le16(version) + le16(0x10) + QByteArray(12, 0));
    body.bytes += sheet;
    body.record(0x000A, {});
    return head.bytes + body.bytes;
}

// The sheet has shared, inline, boolean, error, styled numeric, cached-formula, ISO date and
// exponent cells, some without an r attribute. The strings include an _x000D_ escape, rich runs
// with a phonetic part and an empty item.
void writeXlsxSeeds(const QDir &folder)
{
    const QByteArray sheet(
        "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
        "<c t=\"inlineStr\"><is><t>in</t></is></c><c t=\"b\"><v>1</v></c><c t=\"e\"><v>#N/A</v></c></row>"
        "<row><c s=\"1\"><v>45000.5</v></c><c s=\"2\"><v>0.25</v></c><c t=\"str\"><f>A1</f><v>x</v></c>"
        "<c t=\"d\"><v>2024-02-29T10:00:00</v></c><c><v>-1.5e-3</v></c></row></sheetData></worksheet>");
    const QByteArray strings("<sst><si><t>one_x000D_</t></si><si><r><t>ri</t></r><r><t>ch</t></r><rPh><t>p</t></rPh></si><si/></sst>");
    const QByteArray styles(
        "<styleSheet><numFmts><numFmt numFmtId=\"164\" formatCode=\"[h]:mm;@\"/></numFmts>"
        "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/></cellXfs></styleSheet>");
    const QByteArray workbook(
        "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<workbookPr date1904=\"1\"/><sheets><sheet name=\"S\" r:id=\"rId1\"/></sheets></workbook>");
    // The parts are joined with NUL bytes in the order sheet, strings, styles, workbook.
    save(folder, QStringLiteral("xlsx-parts"), sheet + '\0' + strings + '\0' + styles + '\0' + workbook);
    save(folder, QStringLiteral("xlsx-sheet"), sheet);
    // The trailing piece is a number format with a bracketed locale prefix, a colour, escaped
    // parentheses and a quoted literal section.
    save(folder, QStringLiteral("xlsx-format"), sheet + '\0' + strings + '\0' + styles + '\0' + workbook + '\0'
             + QByteArray("[$\xE2\x82\xAC-407]#,##0.00_);[Red]\\(#,##0.00\\);\"zero\";@"));
}

void writeOdsSeeds(const QDir &folder)
{
    // Covers repeated columns, rows and cells, a covered cell, and typed values. It also has a
    // string built from a space run, a span and two paragraphs. The last row is repeated 1048000
    // times, a count large enough to test how repeats are expanded.
    save(folder, QStringLiteral("ods-content.xml"), QByteArray(
        "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
        " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\">"
        "<office:body><office:spreadsheet><table:table table:name=\"T\"><table:table-column table:number-columns-repeated=\"3\"/>"
        "<table:table-row table:number-rows-repeated=\"2\"><table:table-cell office:value-type=\"float\" office:value=\"1.5\""
        " table:number-columns-repeated=\"2\"><text:p>1,5</text:p></table:table-cell><table:covered-table-cell/>"
        "<table:table-cell office:value-type=\"date\" office:date-value=\"2024-01-31T08:00:00\"/></table:table-row>"
        "<table:table-row><table:table-cell office:value-type=\"time\" office:time-value=\"PT13H05M30S\"/>"
        "<table:table-cell office:value-type=\"boolean\" office:boolean-value=\"true\"/>"
        "<table:table-cell office:value-type=\"percentage\" office:value=\"0.15\"/>"
        "<table:table-cell office:value-type=\"string\"><text:p>a<text:s text:c=\"2\"/>b</text:p><text:p><text:span>c</text:span></text:p>"
        "</table:table-cell></table:table-row><table:table-row table:number-rows-repeated=\"1048000\"><table:table-cell/></table:table-row>"
        "</table:table></office:spreadsheet></office:body></office:document-content>"));
}

void writeBiffSeeds(const QDir &folder)
{
    BiffStream globals;
    // Date mode 0 and format 164. XF 0 uses the general format and XF 1 uses format 164, so cells
    // given XF 1 read as dates.
    globals.record(0x0022, le16(0));
    globals.record(0x041E, le16(164) + biff8String(QStringLiteral("dd.mm.yyyy")));
    globals.record(0x00E0, le16(0) + le16(0) + QByteArray(16, 0));
    globals.record(0x00E0, le16(0) + le16(164) + QByteArray(16, 0));
    // The SST declares three strings. The second claims 4 characters but holds only "ab"; the
    // CONTINUE record after it starts with a flags byte of 1, so the two remaining characters
    // arrive as 16-bit units. The third string has the rich-text flag 0x08, one run and a
    // four-byte run entry after its text.
    globals.record(0x00FC, le32(3) + le32(3) + biff8String(QStringLiteral("plain")) + le16(4) + QByteArray(1, 0) + "ab");
    globals.record(0x003C, QByteArray(1, 1) + le16(0x0416) + le16(0x0436) + le16(2) + QByteArray(1, 0x08) + le16(1) + "ok" + le32(0));
    BiffStream sheet;
    sheet.record(0x00FD, cellHead(0, 0, 0) + le32(0));
    sheet.record(0x00FD, cellHead(0, 1, 0) + le32(1));
    sheet.record(0x0204, cellHead(0, 2, 0) + biff8WideString(QStringLiteral("Цена")));
    sheet.record(0x0203, cellHead(1, 0, 1) + le64(45000));
    // An RK value with both low bits set is an integer divided by 100, so (1234 << 2) | 3 gives
    // 12.34.
    sheet.record(0x027E, cellHead(1, 1, 0) + le32((1234u << 2) | 3));
    // MULRK for row 1, columns 2 to 3, each entry an XF index and an integer RK: (7 << 2) | 2 is
    // 7, and (8 << 2) | 2 is 8.
    sheet.record(0x00BD, le16(1) + le16(2) + le16(0) + le32((7u << 2) | 2) + le16(1) + le32((8u << 2) | 2) + le16(3));
    // BOOLERR with its error flag set.
    sheet.record(0x0205, cellHead(2, 0, 0) + QByteArray("\x07\x01", 2));
    // Result bytes ending in FF FF with a first byte of 0 mark a string result, whose text is in
    // the STRING record that follows. The first byte of 1 in the formula below marks a boolean
    // result.
    sheet.record(0x0006, cellHead(2, 1, 0) + QByteArray("\x00\x00\x00\x00\x00\x00\xFF\xFF", 8) + QByteArray(8, 0));
    sheet.record(0x0207, biff8String(QStringLiteral("formula")));
    sheet.record(0x0006, cellHead(2, 2, 0) + QByteArray("\x01\x00\x01\x00\x00\x00\xFF\xFF", 8) + QByteArray(8, 0));
    save(folder, QStringLiteral("biff8-stream"), biffStream(0x0600, globals.bytes, sheet.bytes));

    BiffStream globals5;
    globals5.record(0x0042, le16(1251));
    globals5.record(0x0022, le16(1));
    // A BIFF5 FORMAT string has a one-byte length and no flags byte, and the XF is 16 bytes
    // against 20 in the BIFF8 globals.
    globals5.record(0x041E, le16(164) + QByteArray(1, 5) + "hh:mm");
    globals5.record(0x00E0, le16(0) + le16(164) + QByteArray(12, 0));
    BiffStream sheet5;
    // The label's four bytes are single-byte characters, read through code page 1251 set above.
    sheet5.record(0x0204, cellHead(0, 0, 0) + le16(4) + "\xF6\xE5\xED\xE0");
    sheet5.record(0x0203, cellHead(0, 1, 0) + le64(0.5));
    save(folder, QStringLiteral("biff5-stream"), biffStream(0x0500, globals5.bytes, sheet5.bytes));
}

// Excel 2.x–4.0: a BIFF2 and a BIFF3 worksheet, a BIFF4 workbook of one worksheet.
void writeLegacyBiffSeeds(const QDir &folder)
{
    // BIFF2 cells follow row and column with three attribute bytes. The middle byte carries the
    // index into the FORMAT records, counted in their order (0 General, 1 dd.mm.yyyy).
    auto attributes = [](int row, int column, int format) -> QByteArray {
        return le16(row) + le16(column) + QByteArray(1, 0) + QByteArray(1, char(format)) + QByteArray(1, 0);
    };
    const QByteArray notNumber("\x00\x00\x00\x00\x00\x00\xFF\xFF", 8);
    BiffStream biff2;
    biff2.record(0x0009, le16(2) + le16(0x10)).record(0x0042, le16(1251)).record(0x0022, le16(1));
    // The "\x0A" literal is closed before "dd", because otherwise the hex escape would absorb the
    // hex digits that follow.
    biff2.record(0x001E, QByteArray("\x07General")).record(0x001E, QByteArray("\x0A" "dd.mm.yyyy"));
    // The INTEGER cell 366 takes format 1, so it is read as a date.
    biff2.record(0x0002, attributes(0, 0, 1) + le16(366)).record(0x0003, attributes(0, 1, 0) + le64(1.5));
    biff2.record(0x0004, attributes(0, 2, 0) + QByteArray("\x04\xF6\xE5\xED\xE0"));
    biff2.record(0x0005, attributes(1, 0, 0) + QByteArray("\x07\x01", 2));
    // A BIFF2 formula with a string result, followed by a STRING record with a one-byte length.
    biff2.record(0x0006, attributes(1, 1, 0) + notNumber + QByteArray(2, 0)).record(0x0007, QByteArray("\x02ok"));
    biff2.record(0x000A, {});
    save(folder, QStringLiteral("biff2-sheet"), biff2.bytes);

    // A 12-byte BIFF3 XF holding font, format index, and a type byte whose value 4 marks a style
    // XF.
    auto xf = [](int format, bool style) -> QByteArray {
        return QByteArray(1, 0) + QByteArray(1, char(format)) + QByteArray(1, char(style ? 4 : 0)) + QByteArray(1, 0) + le16(0) + QByteArray(6, 0);
    };
    BiffStream biff3;
    biff3.record(0x0209, le16(0) + le16(0x10) + le16(0)).record(0x001E, QByteArray("\x07General")).record(0x001E, QByteArray("\x04h:mm"));
    // XF 0 is the style record with format 1; XF 1 is a cell XF with format 0.
    biff3.record(0x0243, xf(1, true)).record(0x0243, xf(0, false));
    biff3.record(0x0203, cellHead(0, 0, 1) + le64(0.25)).record(0x027E, cellHead(0, 1, 0) + le32((7u << 2) | 2));
    // BOOLERR bytes 01 00 give a boolean true. The BIFF3 STRING record on the next line has a
    // 16-bit length.
    biff3.record(0x0204, cellHead(0, 2, 0) + le16(2) + "ab").record(0x0205, cellHead(1, 0, 0) + QByteArray("\x01\x00", 2));
    biff3.record(0x0206, cellHead(1, 1, 0) + notNumber + le32(0)).record(0x0207, le16(1) + "x").record(0x000A, {});
    save(folder, QStringLiteral("biff3-sheet"), biff3.bytes);

    BiffStream sheet4;
    sheet4.record(0x0409, le16(0) + le16(0x10) + le16(0)).record(0x041E, le16(0) + QByteArray("\x07General"));
    // BIFF4 FORMAT records start with a two-byte field ahead of the length-prefixed text; the XF
    // uses format 1.
    sheet4.record(0x041E, le16(0) + QByteArray("\x06m/d/yy")).record(0x0443, QByteArray(1, 0) + QByteArray(1, 1) + le16(0) + le16(0x0400) + QByteArray(6, 0));
    // The 0x0406 formula carries the numeric result 2.
    sheet4.record(0x0203, cellHead(0, 0, 0) + le64(45000)).record(0x0406, cellHead(0, 1, 0) + le64(2) + le32(0)).record(0x000A, {});
    BiffStream book4;
    // BOF type 0x0100 marks a workbook. The BUNDLESHEET record holds the byte length of sheet4, so
    // the sheet stream must be complete before it is written; the sheet is copied in right after
    // that record.
    book4.record(0x0409, le16(0) + le16(0x0100) + le16(0)).record(0x0042, le16(1252));
    book4.record(0x008F, le32(quint32(sheet4.bytes.size())) + QByteArray("\x02S1"));
    book4.bytes += sheet4.bytes;
    book4.record(0x000A, {});
    save(folder, QStringLiteral("biff4-workbook"), book4.bytes);
}

void writeCsvSeeds(const QDir &folder)
{
    // A quoted comma, a CRLF ending, a leading-zero value, doubled quotes and a newline inside
    // quotes, ending with a bare LF.
    save(folder, QStringLiteral("csv-comma"), QByteArray("a,b,\"c,d\"\r\n001,\"say \"\"hi\"\"\",\"two\nlines\"\n"));
    // A UTF-8 byte order mark, semicolons and a decimal comma.
    save(folder, QStringLiteral("csv-semicolon-bom"), QByteArray("\xEF\xBB\xBF" "код;цена\n1;12,50\n"));
    // Tab separators, single-byte code page text and lone CR line ends.
    save(folder, QStringLiteral("csv-tab-1251"), QByteArray("\xEA\xEE\xE4\t\xF6\xE5\xED\xE0\r1\t2\r"));
}

} // namespace

int main(int argc, char **argv)
{
    // Takes exactly one argument, the output folder. The status is 2 for wrong usage and 1 when
    // the folder cannot be created.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_workbook_corpus FOLDER\n");
        return 2;
    }
    QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "make_workbook_corpus: cannot create %s\n", argv[1]);
        return 1;
    }
    writeXlsxSeeds(folder);
    writeOdsSeeds(folder);
    writeBiffSeeds(folder);
    writeLegacyBiffSeeds(folder);
    writeCsvSeeds(folder);
    std::printf("make_workbook_corpus: %d seed files in %s\n", g_written, argv[1]);
    return 0;
}
