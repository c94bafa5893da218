/*
 * Tests the xlsx reader, together with the cell-value and number-format helpers it relies on,
 * using packages built in memory. Most tests fill an XlsxParts, turn it into a zip with
 * xlsxPackage and open it through openXlsx. The tab-order and refusal tests build their zips by
 * hand to vary part names, namespaces and targets. Grids are checked whole through sheetRows for
 * plain texts, and cell by cell for kind, number and display text. The last two tests call
 * numberText, formatCodeClass and formatNumber directly.
 */
#include "workbook/cell_values.h"
#include "workbook/number_format.h"
#include "workbook/workbook.h"
#include "sheet_rows.h"
#include "workbook_fixtures.h"

#include <gtest/gtest.h>

using namespace ecat;
using namespace ecat::workbook;
using test::XlsxParts;

namespace {

Workbook openXlsx(const QByteArray &bytes)
{
    // Every refusal message is expected to begin with this name, as "test.xlsx: ".
    return Workbook::fromBytes(bytes, QStringLiteral("test.xlsx"));
}

// These are the transitional namespaces; the tab-order test pairs them with the strict
// purl.oclc.org forms.
const char *mainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char *relNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char *packageNs = "http://schemas.openxmlformats.org/package/2006/relationships";

} // namespace

TEST(XlsxReader, SharedStringsKeepTheirPlacesWhenEmptyRichOrPhonetic)
{
    XlsxParts parts;
    // Index 1 and index 2 are empty in two different ways, index 3 has runs and a phonetic part,
    // and index 4 holds an escaped character.
    parts.sharedStrings = QStringLiteral(
        "<si><t>first</t></si>"
        "<si><t/></si>"
        "<si/>"
        "<si><r><t>ri</t></r><r><rPr><b/></rPr><t>ch</t></r><rPh sb=\"0\" eb=\"1\"><t>phonetic</t></rPh></si>"
        "<si><t>last_x000D_line</t></si>");
    parts.sheets = {{QStringLiteral("S"), QStringLiteral(
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c><c r=\"C1\" t=\"s\"><v>2</v></c>"
        "<c r=\"D1\" t=\"s\"><v>3</v></c><c r=\"E1\" t=\"s\"><v>4</v></c></row>")}};
    const SheetGrid grid = openXlsx(test::xlsxPackage(parts)).sheet(0);
    // Both empty strings keep their places, the runs join into "rich", the phonetic text is left
    // out, and _x000D_ becomes a carriage return.
    EXPECT_EQ(test::sheetRows(grid), QStringList{QStringLiteral("first|||rich|last\rline")});
    // An empty shared string still makes a Text cell, not a missing one.
    EXPECT_EQ(grid.cell(0, 1)->kind, CellKind::Text);
}

TEST(XlsxReader, InlineStringsBooleansErrorsFormulasAndCellsWithoutAddresses)
{
    XlsxParts parts;
    // A cell without r takes the column after the previous cell. r="F2" jumps to column 5, so the
    // next cell, 12, lands in column 6.
    parts.sheets = {{QStringLiteral("S"), QStringLiteral(
        "<row><c t=\"inlineStr\"><is><t>inline</t></is></c><c t=\"inlineStr\"><is><r><t>two </t></r><r><t>runs</t></r></is></c>"
        "<c t=\"b\"><v>1</v></c><c t=\"b\"><v>0</v></c></row>"
        "<row><c t=\"e\"><v>#DIV/0!</v></c><c><f>1/3</f><v>0.33333333333333331</v></c>"
        "<c t=\"str\"><f>A1&amp;\"x\"</f><v>inlinex</v></c><c r=\"F2\"><v>1e-05</v></c><c><v>12</v></c></row>"
        "<row r=\"4\"><c r=\"B4\"><v>-2.5</v></c></row>")}};
    const SheetGrid grid = openXlsx(test::xlsxPackage(parts)).sheet(0);
    // Row 3 has no cells, yet it appears because row 4 is addressed. Every row is seven fields
    // wide because row 2 reaches column 6. The cached 0.33333333333333331 comes out in its
    // shortest form.
    EXPECT_EQ(test::sheetRows(grid), (QStringList{
                              QStringLiteral("inline|two runs|TRUE|FALSE|||"),
                              QStringLiteral("#DIV/0!|0.3333333333333333|inlinex|||1e-05|12"),
                              QStringLiteral("||||||"),
                              QStringLiteral("|-2.5|||||"),
                          }));
    EXPECT_EQ(grid.cell(0, 2)->kind, CellKind::Boolean);
    EXPECT_EQ(grid.cell(1, 0)->kind, CellKind::Error);
    EXPECT_EQ(grid.cell(1, 1)->kind, CellKind::Number);
    EXPECT_DOUBLE_EQ(grid.cell(3, 1)->number, -2.5);
}

TEST(XlsxReader, DateFormatsMakeDatesInBothDateSystems)
{
    // style 0: general, 1: built-in date 14, 2: custom dd.mm.yyyy, 3: custom h:mm, 4: built-in 22,
    // 5: a number format with a quoted "d" that is not a date, 6: [h]:mm elapsed time
    XlsxParts parts;
    // Backslash escapes in format 164 and the ;@ text section in format 165 must not hide the date
    // or time parts.
    parts.numFmts = QStringLiteral(
        "<numFmt numFmtId=\"164\" formatCode=\"dd\\.mm\\.yyyy\"/><numFmt numFmtId=\"165\" formatCode=\"h:mm;@\"/>"
        "<numFmt numFmtId=\"166\" formatCode=\"#,##0.00&quot; d&quot;\"/><numFmt numFmtId=\"167\" formatCode=\"[h]:mm\"/>");
    parts.cellXfs = QStringLiteral(
        "<xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/><xf numFmtId=\"22\"/>"
        "<xf numFmtId=\"166\"/><xf numFmtId=\"167\"/>");
    parts.sheets = {{QStringLiteral("S"), QStringLiteral(
        "<row><c s=\"0\"><v>45000</v></c><c s=\"1\"><v>45000</v></c><c s=\"2\"><v>45000.75</v></c>"
        "<c s=\"3\"><v>0.5</v></c><c s=\"4\"><v>45000.5</v></c><c s=\"5\"><v>45000</v></c><c s=\"6\"><v>10.25</v></c>"
        "<c s=\"1\"><v>1</v></c><c t=\"d\"><v>2024-02-29T10:00:00</v></c></row>")}};
    // The same row is read in both date systems. 45000 is 2023-03-15 from the 1900 base, or 1462
    // days later, 2027-03-16, from the 1904 base. Serial 1 is 1900-01-01 or 1904-01-02. Times of
    // day, the quoted-d number, the elapsed time and the t="d" ISO date are the same in both.
    const struct {
        const char *workbookPr;
        const char *expected;
    } cases[] = {
        {"", "45000|2023-03-15|2023-03-15|12:00:00|2023-03-15 12:00:00|45000|10.25|1900-01-01|2024-02-29 10:00:00"},
        {"date1904=\"1\"", "45000|2027-03-16|2027-03-16|12:00:00|2027-03-16 12:00:00|45000|10.25|1904-01-02|2024-02-29 10:00:00"},
    };
    for (const auto &c : cases) {
        // The same parts are reused; only workbookPr changes, and in the second case it adds the
        // date1904 attribute.
        parts.workbookPr = QString::fromLatin1(c.workbookPr);
        const SheetGrid grid = openXlsx(test::xlsxPackage(parts)).sheet(0);
        EXPECT_EQ(test::sheetRows(grid), QStringList{QString::fromLatin1(c.expected)}) << c.workbookPr;
        EXPECT_EQ(grid.cell(0, 1)->kind, CellKind::Date);
        EXPECT_EQ(grid.cell(0, 4)->kind, CellKind::DateTime);
        EXPECT_EQ(grid.cell(0, 5)->kind, CellKind::Number);
        // An elapsed time stays a number of days, shown as hours past 24.
        EXPECT_EQ(grid.cell(0, 6)->kind, CellKind::Number);
        // 10.25 days is 10 × 24 + 6 = 246 hours, while plainText still gives 10.25.
        EXPECT_EQ(grid.cell(0, 6)->text, QStringLiteral("246:00:00"));
        // A date cell keeps its serial number.
        EXPECT_DOUBLE_EQ(grid.cell(0, 1)->number, 45000);
    }
}

TEST(XlsxReader, SheetsComeInTabOrderThroughRelationshipsAbsoluteOrStrict)
{
    // The tab order differs from the sheet ids, the relationship ids and the part names; the
    // workbook part is not at its usual place and one target is absolute.
    auto package = [](const QString &mainNamespace, const QString &relNamespace) {
        // The tab order is Prices, then Codes, although Codes has the lower sheetId and the lower
        // relationship id.
        const QString workbook = QStringLiteral(
            "<workbook xmlns=\"%1\" xmlns:r=\"%2\"><sheets>"
            "<sheet name=\"Prices\" sheetId=\"7\" r:id=\"rId3\"/><sheet name=\"Codes\" sheetId=\"2\" r:id=\"rId1\"/>"
            "</sheets></workbook>").arg(mainNamespace, relNamespace);
        // rId1 is absolute, from the package root. rId3 is relative to book/ and steps up and back
        // down to book/sheets/two.xml.
        const QString rels = QStringLiteral(
            "<Relationships xmlns=\"%1\">"
            "<Relationship Id=\"rId1\" Type=\"%2/worksheet\" Target=\"/book/sheets/one.xml\"/>"
            "<Relationship Id=\"rId3\" Type=\"%2/worksheet\" Target=\"sheets/../sheets/two.xml\"/>"
            "</Relationships>").arg(QLatin1String(packageNs), relNamespace);
        // The workbook part is found through the root relationships, not at xl/workbook.xml.
        const QString rootRels = QStringLiteral(
            "<Relationships xmlns=\"%1\"><Relationship Id=\"r\" Type=\"%2/officeDocument\" Target=\"/book/main.xml\"/></Relationships>")
                                     .arg(QLatin1String(packageNs), relNamespace);
        auto sheet = [&](const char *text) {
            return QStringLiteral("<worksheet xmlns=\"%1\"><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>%2</t></is></c></row></sheetData></worksheet>")
                .arg(mainNamespace, QLatin1String(text)).toUtf8();
        };
        return test::zipArchive({{QStringLiteral("[Content_Types].xml"), QByteArray("<Types/>")},
                                 {QStringLiteral("_rels/.rels"), rootRels.toUtf8()},
                                 {QStringLiteral("book/main.xml"), workbook.toUtf8()},
                                 {QStringLiteral("book/_rels/main.xml.rels"), rels.toUtf8()},
                                 {QStringLiteral("book/sheets/ONE.xml"), sheet("codes")}, // names compare without case
                                 {QStringLiteral("book/sheets/two.xml"), sheet("prices")}});
    };
    // A transitional pair and a strict pair; both must give the same sheets and cells.
    const std::pair<QString, QString> namespaces[] = {
        {QLatin1String(mainNs), QLatin1String(relNs)},
        {QStringLiteral("http://purl.oclc.org/ooxml/spreadsheetml/main"), QStringLiteral("http://purl.oclc.org/ooxml/officeDocument/relationships")},
    };
    for (const auto &[main, rel] : namespaces) {
        const Workbook book = openXlsx(package(main, rel));
        EXPECT_EQ(book.sheetNames(), (QStringList{QStringLiteral("Prices"), QStringLiteral("Codes")})) << main.toStdString();
        EXPECT_EQ(test::sheetRows(book.sheet(0)), QStringList{QStringLiteral("prices")});
        EXPECT_EQ(test::sheetRows(book.sheet(1)), QStringList{QStringLiteral("codes")});
    }
}

TEST(XlsxReader, DamagedAndHostileFilesAreRefusedWithTheirReason)
{
    XlsxParts sound;
    // This cell points at shared string 5, but the package has no shared strings.
    sound.sheets = {{QStringLiteral("S"), QStringLiteral("<row><c t=\"s\"><v>5</v></c></row>")}};
    // Entity b would expand to eight copies of a. The file is expected to be refused for declaring
    // a document type at all.
    const QByteArray bomb = test::zipArchive({
        {QStringLiteral("[Content_Types].xml"), QByteArray("<Types/>")},
        {QStringLiteral("xl/workbook.xml"), QByteArray("<!DOCTYPE w [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
                                                       "<workbook><sheets><sheet name=\"&b;\"/></sheets></workbook>")}});
    const struct {
        const char *name;
        QByteArray bytes;
        const char *reason;
    } cases[] = {
        {"empty zip", test::zipArchive({}), "zip archive"},
        {"zip of something else", test::zipArchive({{QStringLiteral("readme.txt"), QByteArray("hello")}}), "neither an xlsx nor an ods"},
        {"entity expansion", bomb, "document type"},
        {"cut short", test::xlsxPackage(sound).left(300), "damaged zip archive"},
        {"xlsb", test::zipArchive({{QStringLiteral("[Content_Types].xml"), QByteArray("<Types/>")},
                                   {QStringLiteral("xl/workbook.bin"), QByteArray(10, 0)}}), "save it as xlsx, ods or xls"},
        {"no sheets", test::xlsxPackage(XlsxParts{}), "no sheets"},
        {"malformed XML", test::zipArchive({{QStringLiteral("[Content_Types].xml"), QByteArray("<Types/>")},
                                            {QStringLiteral("xl/workbook.xml"), QByteArray("<workbook><sheets>")}}), "xl/workbook.xml is damaged"},
    };
    // Here the refusal must come from opening alone; no sheet is read.
    for (const auto &c : cases) {
        try {
            openXlsx(c.bytes);
            ADD_FAILURE() << c.name << ": not refused";
        } catch (const WorkbookError &error) {
            EXPECT_TRUE(error.message().startsWith(QLatin1String("test.xlsx: "))) << c.name << ": " << error.what();
            EXPECT_TRUE(error.message().contains(QLatin1String(c.reason))) << c.name << ": " << error.what();
        }
    }
    // A shared string that does not exist is an error of that sheet, not a shifted cell.
    const Workbook book = openXlsx(test::xlsxPackage(sound));
    // Opening succeeds, and the bad shared-string index fails only when the sheet is read.
    EXPECT_THROW(book.sheet(0), WorkbookError);
    // The package has one sheet, so index 1 is refused as well.
    EXPECT_THROW(book.sheet(1), WorkbookError);
}

TEST(CellValues, NumbersInTheirShortestExactFormAndFormatCodes)
{
    // Each number is the shortest text that reads back as the same double. -0.0 gives 0, exponents
    // keep two digits as in 1e-07, and 0.1 + 0.2 needs all 17 digits.
    const struct {
        double value;
        const char *text;
    } numbers[] = {{0, "0"}, {-0.0, "0"}, {42, "42"}, {-7, "-7"}, {0.1, "0.1"}, {1.0 / 3, "0.3333333333333333"},
                   {123456789012, "123456789012"}, {1e-7, "1e-07"}, {1.5e300, "1.5e+300"}, {0.1 + 0.2, "0.30000000000000004"}};
    for (const auto &n : numbers)
        EXPECT_EQ(numberText(n.value), QLatin1String(n.text)) << n.text;

    // Quoted or escaped text, such as "руб.", does not count as date parts, and neither [$-419]
    // nor a trailing ;@ changes the class. [h] and [mm] make elapsed time, while plain mm:ss is a
    // time, and "@" counts as a number.
    const struct {
        const char *code;
        FormatClass expected;
    } formats[] = {
        {"General", FormatClass::Number}, {"0.00", FormatClass::Number}, {"#,##0\\ \"руб.\"", FormatClass::Number},
        {"[Red]-0.00", FormatClass::Number}, {"0.00E+00", FormatClass::Number}, {"@", FormatClass::Number},
        {"dd/mm/yyyy", FormatClass::Date}, {"[$-419]d mmmm yyyy", FormatClass::Date}, {"mmm-yy", FormatClass::Date},
        {"h:mm AM/PM", FormatClass::Time}, {"[h]:mm:ss", FormatClass::Elapsed}, {"[mm]:ss", FormatClass::Elapsed}, {"mm:ss", FormatClass::Time},
        {"yyyy-mm-dd hh:mm", FormatClass::DateTime}, {"dd.mm.yyyy;@", FormatClass::Date},
    };
    for (const auto &f : formats)
        EXPECT_EQ(formatCodeClass(QString::fromUtf8(f.code)), f.expected) << f.code;
}

TEST(NumberFormat, NumbersAreShownAsTheirFormatsShowThem)
{
    // The declined formats are scientific, fractions, conditions, scaling commas and General.
    const struct {
        const char *code;
        double value;
        const char *shown; // nullptr: not rendered, the shortest form is shown instead
    } cases[] = {
        {"00000", 123, "00123"},
        {"0", 2.5, "3"},
        {"0.00", 1250.755, "1250.76"},
        {"#,##0.00", 1234567.891, "1,234,567.89"},
        {"#,##0.00", 0.5, "0.50"},
        {"#,##0", -1234, "-1,234"},
        {"0.0%", 0.155, "15.5%"},
        {R"(#,##0.00\ \р\.)", 99.5, "99.50 р."},
        {"#,##0.00 \"руб.\"", 1250, "1,250.00 руб."},
        {"[$€-407]#,##0.00;[Red]\\-[$€-407]#,##0.00", -3.5, "-€3.50"},
        {"0.00_);\\(0.00\\)", -2, "(2.00)"},
        {"0;-0;\"нет\"", 0, "нет"},
        {"0.##", 3.1, "3.1"},
        {"0.##", 3, "3."},
        {"000\\-00\\-0000", 123456789, "123-45-6789"},
        {"#", 0, ""},
        {"0.00E+00", 12345, nullptr},
        {"# ?/?", 1.5, nullptr},
        {"[>100]0;0.00", 5, nullptr},
        {"#,##0,", 12345, nullptr},
        {"General", 5, nullptr},
    };
    // "0" rounds 2.5 up to 3, and "0.##" keeps the point for 3 even with no decimals. The negative
    // section replaces the minus sign, so -2 shows as (2.00). A third section is used for zero,
    // and "#" shows nothing for 0.
    for (const auto &c : cases) {
        const std::optional<QString> shown = formatNumber(c.value, QString::fromUtf8(c.code));
        if (!c.shown) {
            // The failure message is built only when the check fails, that is, when shown holds a
            // value.
            EXPECT_FALSE(shown.has_value()) << c.code << " gave " << shown->toStdString();
        } else {
            // value_or turns a missing result into "(none)" instead of throwing.
            EXPECT_EQ(shown.value_or(QStringLiteral("(none)")), QString::fromUtf8(c.shown)) << c.code;
        }
    }

    // In a workbook: the text shows the format, the number and the plain text stay the number.
    XlsxParts parts;
    parts.numFmts = QStringLiteral("<numFmt numFmtId=\"170\" formatCode=\"00000\"/>");
    // Style 1 uses custom format 170. Style 2 uses built-in format 4, which the expected text
    // shows as thousands with two decimals.
    parts.cellXfs = QStringLiteral("<xf numFmtId=\"0\"/><xf numFmtId=\"170\"/><xf numFmtId=\"4\"/>");
    parts.sheets = {{QStringLiteral("S"), QStringLiteral("<row><c s=\"1\"><v>123</v></c><c s=\"2\"><v>1234.5</v></c></row>")}};
    const SheetGrid grid = openXlsx(test::xlsxPackage(parts)).sheet(0);
    // text follows the format, while plainText and number keep 123 and 1234.5.
    EXPECT_EQ(grid.cell(0, 0)->text, QStringLiteral("00123"));
    EXPECT_EQ(grid.cell(0, 1)->text, QStringLiteral("1,234.50"));
    EXPECT_EQ(plainText(*grid.cell(0, 0)), QStringLiteral("123"));
    EXPECT_DOUBLE_EQ(grid.cell(0, 1)->number, 1234.5);
}
