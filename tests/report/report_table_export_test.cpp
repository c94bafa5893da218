/*
 * Exports the keyed order report to spreadsheet, RTF, HTML, XHTML and plain text, then reads each
 * file back with outside tools. The checks cover cells, captions, page breaks, footers and column
 * widths against the layout. The helpers run openpyxl, LibreOffice, pdftotext or xmllint through
 * test::runProgram. When openpyxl or LibreOffice is missing, the helper returns an empty result
 * and the test is skipped rather than failed. ExportReport gets the laid-out Document, a format
 * number and a path whose suffix matches that format.
 */
#include "report_fixtures.h"
#include "temp_workspace.h"

#include "report/report_export.h"
#include "report/report_layout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace ecat;
using namespace ecat::report;

// The table formats read back by the programs people open them with: the spreadsheet by
// openpyxl, RTF and HTML by LibreOffice (converted to PDF and read with pdftotext), XHTML by
// xmllint.
namespace {

QString readUtf8(const QString &path)
{
    QFile file(path);
    // Empty when the file cannot be opened, so the contains checks that follow simply fail.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The sum of the keyed order's amounts, as its summary row holds it.
double orderTotal(int details)
{
    // Each line adds its quantity i times its price i + 0.5; for 2 lines that is 1 × 1.5 + 2 × 2.5
    // = 6.5.
    double total = 0;
    for (int i = 1; i <= details; ++i)
        total += i * (i + 0.5);
    return total;
}

// The workbook as openpyxl reads it: sheet names, print set-up and every cell with its type.
QJsonObject readWithOpenpyxl(const QString &path)
{
    const QString python = test::pythonWithOpenpyxl();
    // An empty object tells the caller to skip the test.
    if (python.isEmpty())
        return {};
    // The script skips empty cells. It counts a value as a number only when it is an int or float
    // but not a bool, because Python's bool is a subclass of int. An unset fit width reads as 1
    // and an unset fit height as -1, so a 0 in the result means the workbook sets it.
    static const char *script = R"(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
cells = []
for row in ws.iter_rows():
    for c in row:
        if c.value is None:
            continue
        number = isinstance(c.value, (int, float)) and not isinstance(c.value, bool)
        cells.append({"row": c.row, "col": c.column, "value": c.value if number else str(c.value),
                      "number": number, "bold": bool(c.font.b), "format": c.number_format,
                      "bottom": c.border.bottom.style or ""})
fit = ws.sheet_properties.pageSetUpPr
print(json.dumps({
    "sheets": wb.sheetnames, "titleRows": ws.print_title_rows or "",
    "orientation": ws.page_setup.orientation or "", "paper": int(ws.page_setup.paperSize or 0),
    "fitToPage": bool(fit and fit.fitToPage), "fitWidth": int(ws.page_setup.fitToWidth if ws.page_setup.fitToWidth is not None else 1),
    "fitHeight": int(ws.page_setup.fitToHeight if ws.page_setup.fitToHeight is not None else -1),
    "footer": ws.oddFooter.right.text or "",
    "widths": {k: v.width for k, v in ws.column_dimensions.items()},
    "merged": [str(m) for m in ws.merged_cells.ranges], "cells": cells}, ensure_ascii=False))
)";
    bool ok = false;
    const QString out = test::runProgram(python, {QStringLiteral("-c"), QString::fromUtf8(script), path}, &ok);
    EXPECT_TRUE(ok) << "openpyxl cannot read " << path.toStdString();
    // Output that does not parse as a JSON object gives an empty object, which also makes the
    // caller skip.
    return QJsonDocument::fromJson(out.toUtf8()).object();
}

// Converts a file to PDF with LibreOffice; empty when it is not installed. HTML is opened as a
// Writer document: the headless PDF export of Writer/Web drops a document's first paragraph.
QString convertToPdf(const test::TempFolder &folder, const QString &file)
{
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty())
        return {};
    // The profile folder lies inside the temporary folder, so the conversion runs with its own
    // fresh settings rather than the user's.
    QStringList arguments{QStringLiteral("-env:UserInstallation=file://") + folder.file(QStringLiteral("profile")),
                          QStringLiteral("--headless")};
    if (file.endsWith(QLatin1String(".htm")))
        arguments << QStringLiteral("--infilter=HTML (StarWriter)");
    arguments << QStringLiteral("--convert-to") << QStringLiteral("pdf:writer_pdf_Export") << QStringLiteral("--outdir")
              << folder.file(QStringLiteral("pdf")) << file;
    bool ok = false;
    test::runProgram(office, arguments, &ok, 240000);
    EXPECT_TRUE(ok);
    // LibreOffice names the PDF after the input's base name in the pdf output folder. Because of
    // this, the HTML export is given a name different from the RTF's.
    return folder.file(QStringLiteral("pdf/") + QFileInfo(file).completeBaseName() + QStringLiteral(".pdf"));
}

// The pages of a PDF as pdftotext lays them out, without trailing empty lines.
QStringList pdfPages(const QString &pdf)
{
    bool ok = false;
    const QString text = test::runProgram(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}, &ok);
    EXPECT_TRUE(ok) << pdf.toStdString();
    // pdftotext closes each page with a form feed, so the split leaves an empty piece after the
    // last page; that piece and any blank pages at the end are dropped.
    QStringList pages = text.split(QLatin1Char('\f'));
    while (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

QStringList nonEmptyLines(const QString &page)
{
    QStringList lines;
    // Lines come back trimmed, so the endsWith checks below ignore the padding of the laid-out
    // text.
    for (const QString &line : page.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    return lines;
}

} // namespace

TEST(TableExport, SpreadsheetHoldsNumbersUnderTheirCaptionsAndPrintsLikeThePage)
{
    test::TempFolder folder;
    const QString path = folder.file(QStringLiteral("order.xlsx"));
    const int details = 60; // two pages of the layout
    // Landscape, so the sheet's print orientation can be checked below.
    const Document document = layoutReport({{test::keyedOrderReport(details, Orientation::Landscape)}});
    ASSERT_GE(document.pages.size(), 2);
    // Format 4 writes the workbook.
    ExportReport(document, 4, path);
    const QJsonObject book = readWithOpenpyxl(path);
    if (book.isEmpty())
        GTEST_SKIP() << "openpyxl (python3-openpyxl) is not installed";

    EXPECT_EQ(book[QStringLiteral("sheets")].toArray(), QJsonArray{QStringLiteral("Заказ")});
    // Cells are keyed by row and column, both counted from 1 as openpyxl does.
    QMap<QPair<int, int>, QJsonObject> cells;
    for (const QJsonValue &v : book[QStringLiteral("cells")].toArray()) {
        const QJsonObject cell = v.toObject();
        cells.insert({cell[QStringLiteral("row")].toInt(), cell[QStringLiteral("col")].toInt()}, cell);
        // The page footer goes into the sheet's own footer, so no cell may hold its text.
        EXPECT_FALSE(cell[QStringLiteral("value")].toString().contains(QStringLiteral("Страница"))) << "the footer is the sheet's";
    }
    // A missing cell gives an empty object, whose fields read as empty or false.
    const auto at = [&](int row, int column) { return cells.value({row, column}); };
    // Row 1 the title, row 2 the captions, then one row per line: nothing repeats.
    EXPECT_EQ(at(1, 1)[QStringLiteral("value")].toString(), QStringLiteral("Заявка на запчасти"));
    const QStringList captions{QStringLiteral("Наименование"), QStringLiteral("Обозначение"), QStringLiteral("Заказ"), QStringLiteral("Цена")};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(at(2, c + 1)[QStringLiteral("value")].toString(), captions[c]);
        EXPECT_TRUE(at(2, c + 1)[QStringLiteral("bold")].toBool());
        EXPECT_EQ(at(2, c + 1)[QStringLiteral("bottom")].toString(), QStringLiteral("thin")) << "the line under the captions";
    }
    double quantities = 0, amount = 0;
    for (int i = 1; i <= details; ++i) {
        // Order lines start on row 3, after the title row and the caption row.
        const int row = i + 2;
        EXPECT_EQ(at(row, 1)[QStringLiteral("value")].toString(), QStringLiteral("Строка %1").arg(i));
        const QJsonObject quantity = at(row, 3), price = at(row, 4);
        ASSERT_TRUE(quantity[QStringLiteral("number")].toBool()) << row;
        ASSERT_TRUE(price[QStringLiteral("number")].toBool()) << row;
        // Prices are stored as numbers but still show two decimals.
        EXPECT_EQ(price[QStringLiteral("format")].toString(), QStringLiteral("0.00"));
        quantities += quantity[QStringLiteral("value")].toDouble();
        amount += quantity[QStringLiteral("value")].toDouble() * price[QStringLiteral("value")].toDouble();
    }
    // 1 + 2 + … + 60 = 60 × 61 / 2 = 1830.
    EXPECT_EQ(quantities, details * (details + 1) / 2);
    // With 60 lines the total is on row 63, in column 2 under the designations.
    const QJsonObject total = at(details + 3, 2);
    EXPECT_EQ(at(details + 3, 1)[QStringLiteral("value")].toString(), QStringLiteral("Итого общая стоимость:"));
    ASSERT_TRUE(total[QStringLiteral("number")].toBool());
    EXPECT_DOUBLE_EQ(total[QStringLiteral("value")].toDouble(), amount);
    // The sum taken from the cells must match the closed calculation, which ties the cell values
    // to the fixture.
    EXPECT_DOUBLE_EQ(amount, orderTotal(details));
    int lastRow = 0;
    for (auto it = cells.begin(); it != cells.end(); ++it)
        lastRow = std::max(lastRow, it.key().first);
    // The five filler rows of the fixture add no cells after the total row.
    EXPECT_EQ(lastRow, details + 3) << "filler rows print nothing";

    // openpyxl reports "$2:$2"; with the dollar signs dropped this is the caption row, repeated at
    // the top of every printed page.
    EXPECT_EQ(book[QStringLiteral("titleRows")].toString().remove(QLatin1Char('$')), QStringLiteral("2:2"));
    EXPECT_EQ(book[QStringLiteral("orientation")].toString(), QStringLiteral("landscape"));
    // 9 is the SpreadsheetML paper code for A4.
    EXPECT_EQ(book[QStringLiteral("paper")].toInt(), 9);
    EXPECT_TRUE(book[QStringLiteral("fitToPage")].toBool());
    EXPECT_EQ(book[QStringLiteral("fitWidth")].toInt(), 1);
    // The sheet prints one page wide, and a height of 0 leaves it as many pages down as it needs.
    EXPECT_EQ(book[QStringLiteral("fitHeight")].toInt(), 0);
    // &P is the spreadsheet footer code for the page number.
    EXPECT_TRUE(book[QStringLiteral("footer")].toString().contains(QStringLiteral("Страница &P")));
    const QJsonObject widths = book[QStringLiteral("widths")].toObject();
    EXPECT_GT(widths[QStringLiteral("A")].toDouble(), widths[QStringLiteral("C")].toDouble());
    EXPECT_GT(widths[QStringLiteral("C")].toDouble(), 5);
    // The title cell is merged across the four columns A to D.
    EXPECT_TRUE(book[QStringLiteral("merged")].toArray().contains(QStringLiteral("A1:D1"))) << "the title spans the table";
}

// LibreOffice shows the page footer at the foot of every page with its own number, the
// captions at the top of every page, and makes no page without order lines; the HTML has no
// pages of its own but keeps its rows, widths and the document's title and language.
TEST(TableExport, RtfAndHtmlOpenInLibreOfficeWithTheirPages)
{
    test::TempFolder folder;
    const int details = 60;
    Report report = test::keyedOrderReport(details);
    // English, so the lang attribute of the HTML can be checked.
    report.language = QStringLiteral("en");
    const Document document = layoutReport({{report}});
    ASSERT_EQ(document.pages.size(), 2);
    const QString rtf = folder.file(QStringLiteral("order.rtf"));
    const QString html = folder.file(QStringLiteral("web.htm")); // a PDF name of its own
    const QString xhtml = folder.file(QStringLiteral("order-x.htm"));
    // The RTF holds a header page before the order, whose pages number on after it.
    Report header;
    header.documentTitle = QStringLiteral("Заказ");
    header.title = test::textBand({QStringLiteral("Шапка заказа")}, 24, 0, 460, Qt::AlignHCenter);
    header.pageFooter = test::pageFooter();
    Report continued = report;
    continued.numbering = Numbering::ContinuePrevious;
    const Document withHeader = layoutReport({{header, continued}});
    // The header report fills one page and the continued order two more, numbered 2 and 3.
    ASSERT_EQ(withHeader.pages.size(), 3);
    // Format 3 writes RTF, format 1 HTML and format 2 XHTML.
    ExportReport(withHeader, 3, rtf);
    ExportReport(document, 1, html);
    ExportReport(document, 2, xhtml);

    bool ok = false;
    // xmllint --noout prints nothing and succeeds only when the file parses as XML.
    test::runProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), xhtml}, &ok);
    EXPECT_TRUE(ok) << "xmllint refuses the XHTML";
    for (const QString &path : {html, xhtml}) {
        const QString text = readUtf8(path);
        EXPECT_TRUE(text.contains(QStringLiteral("<title>Заказ</title>"))) << path.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("lang=\"en\"")));
        EXPECT_TRUE(text.contains(QStringLiteral("<thead>")));
        EXPECT_TRUE(text.contains(QStringLiteral("@page { size: A4 portrait;")));
        // Four col elements, one for each keyed column.
        EXPECT_EQ(text.count(QStringLiteral("<col width=")), 4) << "one column per key, no spacers";
        // The page footer is not written into either HTML file.
        EXPECT_FALSE(text.contains(QStringLiteral("Страница")));
    }
    EXPECT_TRUE(readUtf8(rtf).contains("{\\info{\\title \\u1047?\\u1072?\\u1082?\\u1072?\\u1079?}}"));

    // Both conversions run before the skip check; when soffice is absent each returns an empty
    // path.
    const QStringList pdfs{convertToPdf(folder, rtf), convertToPdf(folder, html)};
    if (pdfs[0].isEmpty())
        GTEST_SKIP() << "LibreOffice (libreoffice-writer-nogui) is not installed";

    const QStringList rtfPages = pdfPages(pdfs[0]);
    // The PDF has three pages: the layout's page breaks and no extra ones.
    ASSERT_EQ(rtfPages.size(), withHeader.pages.size()) << "page breaks where the layout has them, none more";
    EXPECT_TRUE(rtfPages[0].contains(QStringLiteral("Шапка заказа")));
    EXPECT_TRUE(nonEmptyLines(rtfPages[0]).last().endsWith(QStringLiteral("Страница 1")));
    int line = 0;
    // From the second page on, the footer number is the page's own, 2 and 3, counting on after the
    // header page.
    for (int p = 1; p < rtfPages.size(); ++p) {
        const QStringList lines = nonEmptyLines(rtfPages[p]);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(rtfPages[p].count(QStringLiteral("Страница")), 1) << "page " << p + 1;
        EXPECT_TRUE(lines.last().endsWith(QStringLiteral("Страница %1").arg(p + 1))) << lines.last().toStdString();
        EXPECT_TRUE(rtfPages[p].contains(QStringLiteral("Наименование"))) << "captions on page " << p + 1;
        EXPECT_TRUE(rtfPages[p].contains(QRegularExpression(QStringLiteral("Строка \\d+")))) << "order lines on page " << p + 1;
        for (const QString &l : lines) {
            if (l.startsWith(QStringLiteral("Строка "))) {
                // section takes the word after the line caption, and `line` must rise by exactly
                // one across both pages.
                EXPECT_EQ(l.section(QLatin1Char(' '), 1, 1).toInt(), ++line) << "rows in order";
            }
        }
    }
    EXPECT_EQ(line, details);

    const QStringList htmlPages = pdfPages(pdfs[1]);
    ASSERT_FALSE(htmlPages.isEmpty());
    int htmlLines = 0;
    for (const QString &page : htmlPages) {
        // HTML has no page breaks of its own, so LibreOffice paginates it, and every resulting
        // page must still hold order lines.
        EXPECT_TRUE(page.contains(QRegularExpression(QStringLiteral("Строка \\d+")))) << "no page without order lines";
        htmlLines += int(page.count(QRegularExpression(QStringLiteral("Строка \\d+"))));
    }
    EXPECT_EQ(htmlLines, details);
    // The columns keep their widths: a caption and its values share a column.
    const QStringList first = htmlPages[0].split(QLatin1Char('\n'));
    const auto lineWith = [&](const QString &text) {
        for (const QString &l : first)
            if (l.contains(text))
                return l;
        return QString();
    };
    // pdftotext -layout keeps horizontal positions as character columns, so the caption and the
    // first designation should start in nearly the same column.
    const qsizetype caption = lineWith(QStringLiteral("Обозначение")).indexOf(QStringLiteral("Обозначение"));
    // The trailing space keeps "ОБ-1" from matching ОБ-10 and higher.
    const qsizetype value = lineWith(QStringLiteral("ОБ-1 ")).indexOf(QStringLiteral("ОБ-1 "));
    // More than 10 columns in, so the designation column is not at the start of the line.
    EXPECT_GT(caption, 10);
    EXPECT_LT(std::abs(caption - value), 8) << lineWith(QStringLiteral("Обозначение")).toStdString() << "\n"
                                            << lineWith(QStringLiteral("ОБ-1 ")).toStdString();
}

TEST(TableExport, TextHasCaptionsOncePerPageAndNoWiderLinesThanNeeded)
{
    test::TempFolder folder;
    const QString path = folder.file(QStringLiteral("order.txt"));
    const Document document = layoutReport({{test::keyedOrderReport(60)}});
    ASSERT_EQ(document.pages.size(), 2);
    // Format 5 writes plain text.
    ExportReport(document, 5, path);
    const QString text = readUtf8(path);
    const QStringList lines = text.split(QLatin1Char('\n'));
    // The captions appear once on each of the two pages.
    EXPECT_EQ(text.count(QStringLiteral("Наименование")), 2);
    EXPECT_EQ(text.count(QStringLiteral("Страница")), 2);
    EXPECT_TRUE(text.contains(QStringLiteral("Страница 1\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("Страница 2\n")));
    qsizetype widest = 0;
    for (const QString &line : lines)
        widest = std::max(widest, line.size());
    // No line is longer than 60 characters.
    EXPECT_LE(widest, 60) << "the columns are as wide as their texts";
    // Columns line up: the designation of every line starts where the first one does.
    const qsizetype designation = lines[2].indexOf(QStringLiteral("ОБ-1"));
    ASSERT_GT(designation, 0) << lines[2].toStdString();
    for (const QString &line : lines) {
        if (line.startsWith(QStringLiteral("Строка ")) && line.contains(QStringLiteral("ОБ-"))) {
            // Each designation starts within 2 characters of the first line's designation column.
            EXPECT_NEAR(line.indexOf(QStringLiteral("ОБ-")), designation, 2) << line.toStdString();
        }
    }
    EXPECT_TRUE(text.contains(QStringLiteral("Итого общая стоимость:")));
}
