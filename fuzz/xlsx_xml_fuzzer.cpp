/*
 * Builds an xlsx package from the fuzz bytes and reads every sheet through the zip container and
 * the xlsx reader, so worksheet, shared string, style and workbook parsing run together, along
 * with number formatting. The input is split at NUL bytes, and missing parts fall back to minimal
 * documents. The fixed relationship files tie the workbook to one sheet, the shared strings and
 * the styles. A WorkbookError thrown while opening or reading is an accepted outcome.
 * readAllSheets aborts on a cell outside its grid, on an empty cell kind, or on an error with no
 * message.
 */
#include "workbook/gsf_container.h"
#include "workbook/number_format.h"
#include "workbook/xlsx_reader.h"
#include "workbook_fixtures.h"
#include "workbook_fuzz_input.h"

// The input is four XML parts separated by NUL bytes: a worksheet, the shared strings, the
// styles and the workbook, packed with fixed relationships into an xlsx; a fifth part is a
// number format code shown for a few numbers.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // There are at most five parts. With no NUL the whole input becomes the worksheet, and any NUL
    // after the fourth stays inside the fifth part.
    const QList<QByteArray> parts = splitParts(fuzzBytes(data, size), 5);
    static const QByteArray defaultWorkbook(
        "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<sheets><sheet name=\"S\" r:id=\"rId1\"/></sheets></workbook>");
    static const QByteArray rootRels(
        "<Relationships><Relationship Id=\"rId1\" Type=\"x/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
    static const QByteArray workbookRels(
        "<Relationships><Relationship Id=\"rId1\" Type=\"x/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
        "<Relationship Id=\"rId2\" Type=\"x/sharedStrings\" Target=\"sharedStrings.xml\"/>"
        "<Relationship Id=\"rId3\" Type=\"x/styles\" Target=\"/xl/styles.xml\"/></Relationships>");
    const QByteArray zip = ecat::test::zipArchive({
        {QStringLiteral("[Content_Types].xml"), QByteArray("<Types/>")},
        {QStringLiteral("_rels/.rels"), rootRels},
        {QStringLiteral("xl/workbook.xml"), parts.size() > 3 ? parts[3] : defaultWorkbook},
        {QStringLiteral("xl/_rels/workbook.xml.rels"), workbookRels},
        {QStringLiteral("xl/worksheets/sheet1.xml"), parts[0]},
        {QStringLiteral("xl/sharedStrings.xml"), parts.size() > 1 ? parts[1] : QByteArray("<sst/>")},
        {QStringLiteral("xl/styles.xml"), parts.size() > 2 ? parts[2] : QByteArray("<styleSheet/>")},
    });
    if (parts.size() > 4) {
        const QString code = QString::fromUtf8(parts[4]);
        for (const double value : {0.0, -1.5, 1234567.891, 1e20, 0.000123})
            ecat::workbook::formatNumber(value, code);
    }
    try {
        const auto container = std::make_shared<const ecat::workbook::GsfContainer>(zip, ecat::workbook::GsfContainer::Kind::Zip);
        const ecat::workbook::XlsxReader reader(container);
        readAllSheets(reader);
    } catch (const ecat::workbook::WorkbookError &) {
    }
    return 0;
}
