/*
 * Drives the ODS and CSV readers through Workbook::fromBytes and compares the first sheet row by
 * row via sheetRows, which joins the cells of a row with '|'. ODS input is assembled in memory by
 * the odsPackage and zipArchive helpers. Beyond the rendered rows, tests check each cell's kind,
 * its shown text and its stored number. Oversized, malformed and encrypted input must end in
 * WorkbookError.
 */
#include "workbook/cell_values.h"
#include "workbook/csv_reader.h"
#include "workbook/workbook.h"
#include "sheet_rows.h"
#include "workbook_fixtures.h"

#include <gtest/gtest.h>

using namespace ecat;
using namespace ecat::workbook;

namespace {

// Wraps the given row XML in a single table named T, packs it as an ODS and returns that table's
// grid. Any reader error propagates as the WorkbookError that tests expect.
SheetGrid odsSheet(const QString &rowsXml)
{
    return Workbook::fromBytes(test::odsPackage(QStringLiteral("<table:table table:name=\"T\">%1</table:table>").arg(rowsXml)),
                               QStringLiteral("test.ods"))
        .sheet(0);
}

} // namespace

TEST(OdsReader, EveryValueTypeGivesItsValue)
{
    const SheetGrid grid = odsSheet(QStringLiteral(
        "<table:table-row>"
        "<table:table-cell office:value-type=\"float\" office:value=\"1.5\"><text:p>1,50</text:p></table:table-cell>"
        "<table:table-cell office:value-type=\"currency\" office:currency=\"RUB\" office:value=\"1250.75\"><text:p>1 250,75 ₽</text:p></table:table-cell>"
        "<table:table-cell office:value-type=\"percentage\" office:value=\"0.15\"><text:p>15%</text:p></table:table-cell>"
        "<table:table-cell office:value-type=\"date\" office:date-value=\"2024-01-31\"><text:p>31.01.24</text:p></table:table-cell>"
        "<table:table-cell office:value-type=\"date\" office:date-value=\"2024-01-31T08:30:00\"/>"
        "<table:table-cell office:value-type=\"time\" office:time-value=\"PT13H05M30S\"/>"
        "<table:table-cell office:value-type=\"boolean\" office:boolean-value=\"true\"><text:p>ИСТИНА</text:p></table:table-cell>"
        "<table:table-cell office:value-type=\"string\"><text:p>001</text:p></table:table-cell>"
        "<table:table-cell office:value-type=\"string\" calcext:value-type=\"error\"><text:p>#DIV/0!</text:p></table:table-cell>"
        "</table:table-row>"));
    // Rows render the office value, not the displayed text, so "1,50" and "1 250,75 ₽" become 1.5
    // and 1250.75. A date without a time renders as a date only, and the string 001 keeps its
    // leading zeros.
    EXPECT_EQ(test::sheetRows(grid), QStringList{QStringLiteral("1.5|1250.75|0.15|2024-01-31|2024-01-31 08:30:00|13:05:30|TRUE|001|#DIV/0!")});
    // With no data style involved, a time-value cell is expected as DateTime, not as a duration
    // number; the styled time cells in the later test differ.
    const CellKind kinds[] = {CellKind::Number, CellKind::Number, CellKind::Number, CellKind::Date, CellKind::DateTime,
                              CellKind::DateTime, CellKind::Boolean, CellKind::Text, CellKind::Error};
    // The column index is streamed with each failure so a wrong kind points at its column.
    for (int c = 0; c < 9; ++c)
        EXPECT_EQ(grid.cell(0, c)->kind, kinds[c]) << c;
    // The text a spreadsheet program shows is kept beside the value.
    EXPECT_EQ(grid.cell(0, 1)->text, QStringLiteral("1 250,75 ₽"));
    // The currency cell keeps both values: text holds what is shown and number holds the stored
    // value.
    EXPECT_DOUBLE_EQ(grid.cell(0, 1)->number, 1250.75);
    EXPECT_EQ(grid.cell(0, 3)->dateTime.date(), QDate(2024, 1, 31));
    // 45322 is the day count of 2024-01-31 from 1899-12-30: 2024-01-01 is 45292, and 30 more days
    // gives 45322.
    EXPECT_DOUBLE_EQ(grid.cell(0, 3)->number, 45322);
}

TEST(OdsReader, RepeatsCoveredCellsAndParagraphsKeepCellsInTheirPlaces)
{
    // The first row is repeated twice and holds 7, 7, an empty cell and x, so the grid is 4
    // columns wide. The 1024-column repeats of empty cells add no width, the three empty rows
    // between contents are kept, and the 1048000 trailing empty rows are dropped.
    const SheetGrid grid = odsSheet(QStringLiteral(
        "<table:table-column table:number-columns-repeated=\"1024\"/>"
        "<table:table-row table:number-rows-repeated=\"2\">"
        "<table:table-cell table:number-columns-repeated=\"2\" office:value-type=\"float\" office:value=\"7\"/>"
        "<table:table-cell/><table:table-cell office:value-type=\"string\"><text:p>x</text:p></table:table-cell></table:table-row>"
        "<table:table-row table:number-rows-repeated=\"3\"><table:table-cell table:number-columns-repeated=\"1024\"/></table:table-row>"
        "<table:table-row><table:table-cell table:number-columns-spanned=\"2\" office:value-type=\"string\"><text:p>merged</text:p></table:table-cell>"
        "<table:covered-table-cell/><table:table-cell office:value-type=\"string\"><text:p>after</text:p></table:table-cell></table:table-row>"
        "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>line one</text:p><text:p>a<text:s text:c=\"3\"/>b<text:tab/>"
        "<text:span>c</text:span></text:p><office:annotation><text:p>a note</text:p></office:annotation></table:table-cell></table:table-row>"
        "<table:table-row table:number-rows-repeated=\"1048000\"><table:table-cell table:number-columns-repeated=\"1024\"/></table:table-row>"));
    // The covered cell keeps its column empty, so "after" stays in the third column. Paragraphs
    // join with a newline, text:s with c=3 gives three spaces, text:tab gives a tab, span text is
    // kept, and the annotation's text is left out.
    EXPECT_EQ(test::sheetRows(grid), (QStringList{
                              QStringLiteral("7|7||x"),
                              QStringLiteral("7|7||x"),
                              QStringLiteral("|||"),
                              QStringLiteral("|||"),
                              QStringLiteral("|||"),
                              QStringLiteral("merged||after|"),
                              QStringLiteral("line one\na   b\tc|||"),
                          }));
}

TEST(OdsReader, RepeatCountsThatWouldTakeTheMemoryAreRefused)
{
    // Cases: a million rows of a thousand valued cells, a two-billion column repeat, a row repeat
    // at the largest 64-bit value, a negative repeat, and a float value that is not a number.
    // Unlike the trailing empty rows above, the repeated cells here carry a value.
    const QString cases[] = {
        QStringLiteral("<table:table-row table:number-rows-repeated=\"1000000\"><table:table-cell table:number-columns-repeated=\"1000\" "
                       "office:value-type=\"float\" office:value=\"1\"/></table:table-row>"),
        QStringLiteral("<table:table-row><table:table-cell table:number-columns-repeated=\"2000000000\" "
                       "office:value-type=\"float\" office:value=\"1\"/></table:table-row>"),
        QStringLiteral("<table:table-row table:number-rows-repeated=\"9223372036854775807\"><table:table-cell table:number-columns-repeated=\"4\" "
                       "office:value-type=\"float\" office:value=\"1\"/></table:table-row>"),
        QStringLiteral("<table:table-row table:number-rows-repeated=\"-5\"><table:table-cell/></table:table-row>"),
        QStringLiteral("<table:table-row><table:table-cell office:value-type=\"float\" office:value=\"many\"/></table:table-row>"),
    };
    // The offending XML goes into the failure message so the case that was not refused can be
    // seen.
    for (const QString &rowsXml : cases)
        EXPECT_THROW(odsSheet(rowsXml), WorkbookError) << rowsXml.toStdString();
}

TEST(OdsReader, ErrorsDurationsAndBooleanStylesReadAsShown)
{
    // Booleans and elapsed hours as data styles; cell styles that use them directly, through a
    // parent, through a column's default, and from styles.xml.
    const QString automaticStyles = QStringLiteral(
        "<number:boolean-style style:name=\"N99\"><number:boolean/></number:boolean-style>"
        "<number:time-style style:name=\"N46\" number:truncate-on-overflow=\"false\"><number:hours/><number:text>:</number:text>"
        "<number:minutes number:style=\"long\"/><number:text>:</number:text><number:seconds number:style=\"long\"/></number:time-style>"
        "<number:time-style style:name=\"N40\"><number:hours number:style=\"long\"/><number:text>:</number:text>"
        "<number:minutes number:style=\"long\"/></number:time-style>"
        "<style:style style:name=\"ce1\" style:family=\"table-cell\" style:parent-style-name=\"Default\" style:data-style-name=\"N99\"/>"
        "<style:style style:name=\"ce2\" style:family=\"table-cell\" style:data-style-name=\"N46\"/>"
        "<style:style style:name=\"ce3\" style:family=\"table-cell\" style:parent-style-name=\"ce2\"/>"
        "<style:style style:name=\"ce4\" style:family=\"table-cell\" style:data-style-name=\"N40\"/>"
        "<style:style style:name=\"ce5\" style:family=\"table-cell\" style:parent-style-name=\"Hours\"/>");
    // styles.xml is passed as an extra package file. It holds the Hours style that ce5 names as
    // its parent, so a style from content.xml must be resolved through styles.xml.
    const QByteArray styles = QStringLiteral(
        "<office:document-styles%1><office:styles>"
        "<number:time-style style:name=\"N50\" number:truncate-on-overflow=\"false\"><number:hours/></number:time-style>"
        "<style:style style:name=\"Hours\" style:family=\"table-cell\" style:data-style-name=\"N50\"/>"
        "</office:styles></office:document-styles>").arg(test::odsNamespaces()).toUtf8();
    // Column 0 defaults to Default and columns 1 and 2 to ce1, the boolean style. A non-numeric
    // repeat count on the third column element must not stop the sheet from being read.
    const QString table = QStringLiteral(
        "<table:table table:name=\"T\"><table:table-column table:default-cell-style-name=\"Default\"/>"
        "<table:table-column table:number-columns-repeated=\"2\" table:default-cell-style-name=\"ce1\"/>"
        "<table:table-column table:number-columns-repeated=\"bad\"/>"
        "<table:table-row>"
        "<table:table-cell table:formula=\"of:=NOSUCH()\" office:value-type=\"float\" office:value=\"0\" calcext:value-type=\"error\">"
        "<text:p>#NAME?</text:p></table:table-cell>"
        "<table:table-cell office:value-type=\"float\" office:value=\"1\"><text:p>TRUE</text:p></table:table-cell>"
        "<table:table-cell table:style-name=\"ce1\" office:value-type=\"float\" office:value=\"0\"><text:p>ЛОЖЬ</text:p></table:table-cell>"
        "<table:table-cell table:style-name=\"ce2\" office:value-type=\"time\" office:time-value=\"PT296296H17M36S\">"
        "<text:p>296296:17:36</text:p></table:table-cell>"
        "<table:table-cell table:style-name=\"ce3\" office:value-type=\"time\" office:time-value=\"PT36H\"/>"
        "<table:table-cell table:style-name=\"ce4\" office:value-type=\"time\" office:time-value=\"PT13H05M30S\"/>"
        "<table:table-cell table:style-name=\"ce5\" office:value-type=\"time\" office:time-value=\"PT48H\"/>"
        "<table:table-cell table:style-name=\"ce4\" office:value-type=\"float\" office:value=\"2\"/>"
        "</table:table-row></table:table>");
    const SheetGrid grid = Workbook::fromBytes(test::odsPackage(table, automaticStyles, {{QStringLiteral("styles.xml"), styles}}),
                                               QStringLiteral("test.ods"))
                               .sheet(0);
    // Column 1 has no style of its own and takes ce1 from its column, so 1 reads TRUE; column 2
    // reads 0 as FALSE despite its shown text. ce2's hours do not wrap, so PT296296H17M36S becomes
    // days: 296296 / 24 = 12345.6667, plus 1056 s / 86400 = 0.0122, giving 12345.67888888889. ce3
    // inherits that style (36 h = 1.5) and ce5 gets it from styles.xml (48 h = 2). ce4 wraps, so
    // 13:05:30 stays a time, and its float 2 stays 2.
    EXPECT_EQ(test::sheetRows(grid), QStringList{QStringLiteral("#NAME?|TRUE|FALSE|12345.67888888889|1.5|13:05:30|2|2")});
    const CellKind kinds[] = {CellKind::Error, CellKind::Boolean, CellKind::Boolean, CellKind::Number,
                              CellKind::Number, CellKind::DateTime, CellKind::Number, CellKind::Number};
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(grid.cell(0, c)->kind, kinds[c]) << c;
    // The shown text stays as stored even when the value is turned into a count of days.
    EXPECT_EQ(grid.cell(0, 3)->text, QStringLiteral("296296:17:36"));

    // A damaged styles.xml leaves the values as stored.
    const SheetGrid plain = Workbook::fromBytes(test::odsPackage(table, {}, {{QStringLiteral("styles.xml"), QByteArray("<broken")}}),
                                                QStringLiteral("test.ods"))
                                .sheet(0);
    // Here there are no automatic styles and styles.xml cannot be parsed, so the boolean styles
    // are gone and columns 1 and 2 read as the stored 1 and 0. Only the first three fields are
    // compared.
    EXPECT_EQ(test::sheetRows(plain).value(0).section(QLatin1Char('|'), 0, 2), QStringLiteral("#NAME?|1|0"));
}

TEST(OdsReader, AnEncryptedDocumentIsSaidToBeEncrypted)
{
    // The manifest gives content.xml encryption data, and content.xml itself holds bytes that are
    // not XML. The error message must still name the encryption.
    const QByteArray manifest(
        "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">"
        "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\" manifest:size=\"900\">"
        "<manifest:encryption-data manifest:checksum-type=\"SHA1/1K\" manifest:checksum=\"AAAA\">"
        "<manifest:algorithm manifest:algorithm-name=\"Blowfish CFB\" manifest:initialisation-vector=\"AAAA\"/>"
        "</manifest:encryption-data></manifest:file-entry></manifest:manifest>");
    const QByteArray bytes = test::zipArchive({{QStringLiteral("mimetype"), QByteArray("application/vnd.oasis.opendocument.spreadsheet")},
                                               {QStringLiteral("content.xml"), QByteArray("\x8F\x12\xC4 scrambled")},
                                               {QStringLiteral("META-INF/manifest.xml"), manifest}});
    try {
        Workbook::fromBytes(bytes, QStringLiteral("secret.ods"));
        ADD_FAILURE() << "not refused";
    } catch (const WorkbookError &error) {
        EXPECT_TRUE(error.message().contains(QLatin1String("encrypted"))) << error.what();
    }
}

TEST(CsvReader, SeparatorsEncodingsQuotesAndLineEndings)
{
    // The separator is found per file: in the tab case, "b, c" shows that a comma inside a
    // tab-separated file stays data. The 1251 case uses bytes that are not valid UTF-8 and expects
    // Cyrillic text. A blank line becomes two empty cells, as wide as the other rows.
    const struct {
        const char *name;
        QByteArray bytes;
        QStringList expected;
    } cases[] = {
        {"comma, LF", "a,b,c\n1,002,3\n", {"a|b|c", "1|002|3"}},
        {"semicolon, CRLF, decimal commas", "name;price\r\nболт;12,50\r\n", {"name|price", "болт|12,50"}},
        {"tab, CR", "a\tb, c\r1\t2\r", {"a|b, c", "1|2"}},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBFкод;цена\n001;5\n", {"код|цена", "001|5"}},
        {"code page 1251", "\xEA\xEE\xE4;\xF6\xE5\xED\xE0\n1;2\n", {"код|цена", "1|2"}},
        {"quoted separators, quotes and line breaks", "\"a,b\",\"say \"\"hi\"\"\",\"two\r\nlines\"\nx,,z\n",
         {"a,b|say \"hi\"|two\r\nlines", "x||z"}},
        {"blank line and no final line break", "a,b\n\nc,d", {"a|b", "|", "c|d"}},
    };
    // Every cell must come out as Text, so values such as 002 and 12,50 are never converted to
    // numbers.
    for (const auto &c : cases) {
        const SheetGrid grid = Workbook::fromBytes(c.bytes, QStringLiteral("prices.csv")).sheet(0);
        EXPECT_EQ(test::sheetRows(grid), c.expected) << c.name;
        for (const Cell &cell : grid.cells())
            EXPECT_EQ(cell.kind, CellKind::Text) << c.name;
    }
}
