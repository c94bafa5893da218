/*
 * Tests ExportReport, which writes a laid-out Document in the format picked by an integer code and
 * returns the paths it wrote. The file also tests pageFileName and the GIF encoder. As the tests
 * use them, code 0 is PDF, 1 HTML, 2 XHTML, 3 RTF, 4 a workbook, 5 plain text, and 6 to 10 one
 * image per page (GIF, JPEG, BMP, EMF, WMF); 11, 12 and -1 write nothing. Every output is read
 * back through outside tools (pdftotext, pdfinfo, xmllint, LibreOffice), the workbook reader, Qt's
 * image readers or the picture kit. Failing writes must throw ReportError and leave no file.
 */
#include "report_fixtures.h"
#include "temp_workspace.h"

#include "picture/picture.h"
#include "report/gif_encoder.h"
#include "report/report_export.h"
#include "report/report_layout.h"
#include "workbook/workbook.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace ecat;
using namespace ecat::report;

namespace {

// A title with the characters that each markup has to escape.
const QString kTitle = QStringLiteral("Заявка № 7 — «Ёлка» & <Ко> {1\\2}");

// Two reports: a portrait one of two pages and a landscape one of one page.
Document sampleDocument()
{
    // The first report's 45 detail rows take two portrait pages; the landscape report adds a
    // third, giving the three pages asserted in the PDF test.
    Report first = test::orderLikeReport(45);
    first.title = test::textBand({kTitle}, 24, 0, 575, Qt::AlignHCenter);
    Report second = test::orderLikeReport(2, Orientation::Landscape);
    second.numbering = Numbering::ContinuePrevious;
    // Both reports go into one layoutReport call, so one Document holds all their pages in order.
    return layoutReport({{first, second}});
}

QString readUtf8(const QString &path)
{
    QFile file(path);
    // An unreadable file gives an empty string, so the checks that follow fail instead of stopping
    // the test.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QStringList filesIn(const QString &folder)
{
    // Hidden files are listed too, so a leftover dot-file would show up. Sorting by name makes
    // whole-list comparisons stable.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

TEST(ReportExport, PdfHoldsSearchableTextAndEachPageInItsOrientation)
{
    test::TempFolder folder;
    const Document document = sampleDocument();
    ASSERT_EQ(document.pages.size(), 3);
    const QString pdf = folder.file(QStringLiteral("заказ.pdf"));
    // A PDF is one file, so the only path returned is the target itself.
    EXPECT_EQ(ExportReport(document, 0, pdf), QStringList{pdf});
    bool ok = false;
    const QString text = test::runProgram(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}, &ok);
    ASSERT_TRUE(ok);
    for (const QString &expected : {kTitle, QStringLiteral("Наименование"), QStringLiteral("Строка 1"), QStringLiteral("Строка 45"),
                                    QStringLiteral("ОБ-45"), QStringLiteral("Страница")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
    // pdftotext ends each page with a form feed, so three form feeds mean three pages.
    EXPECT_EQ(text.count(QLatin1Char('\f')), 3);
    // The third page's width and height are swapped: it is the landscape report.
    EXPECT_EQ(test::pdfPageSizes(pdf), (QStringList{QStringLiteral("595x842"), QStringLiteral("595x842"), QStringLiteral("842x595")}));
    EXPECT_EQ(filesIn(folder.path()), QStringList{QStringLiteral("заказ.pdf")});
}

TEST(ReportExport, HtmlAndXhtmlHoldTheTexts)
{
    test::TempFolder folder;
    const Document document = sampleDocument();
    const QString xhtml = folder.file(QStringLiteral("a.htm"));
    const QString html = folder.file(QStringLiteral("b.htm"));
    ExportReport(document, 2, xhtml);
    ExportReport(document, 1, html);
    bool ok = false;
    // xmllint --noout prints nothing and fails only when the XHTML does not parse, so ok is the
    // well-formedness check.
    test::runProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), xhtml}, &ok);
    EXPECT_TRUE(ok) << "xmllint refuses the XHTML";
    for (const QString &path : {xhtml, html}) {
        const QString text = readUtf8(path);
        // &, < and > must be escaped in both outputs, while the braces and the backslash stay
        // literal.
        EXPECT_TRUE(text.contains(QStringLiteral("Заявка № 7 — «Ёлка» &amp; &lt;Ко&gt; {1\\2}"))) << path.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral(">Строка 45<")));
        // The space after "<table" keeps this to opening tags; there are two reports, so two
        // tables.
        EXPECT_EQ(text.count(QStringLiteral("<table ")), 2) << "one table per report";
    }
    EXPECT_TRUE(readUtf8(xhtml).contains(QStringLiteral("xmlns=\"http://www.w3.org/1999/xhtml\"")));
}

// LibreOffice opens the RTF and gives back the texts, row by row.
TEST(ReportExport, RtfOpensInLibreOffice)
{
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty())
        GTEST_SKIP() << "LibreOffice (libreoffice-writer-nogui) is not installed";
    test::TempFolder folder;
    const QString rtf = folder.file(QStringLiteral("order.rtf"));
    ExportReport(sampleDocument(), 3, rtf);
    bool ok = false;
    // A user installation inside the temp folder keeps LibreOffice off the user's own profile. The
    // two-minute timeout allows for a slow headless start.
    test::runProgram(office,
                     {QStringLiteral("-env:UserInstallation=file://") + folder.file(QStringLiteral("profile")),
                      QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("txt:Text (encoded):UTF8"),
                      QStringLiteral("--outdir"), folder.file(QStringLiteral("out")), rtf},
                     &ok, 120000);
    ASSERT_TRUE(ok);
    const QString text = readUtf8(folder.file(QStringLiteral("out/order.txt")));
    // lines.contains needs a whole line to match, so each text must come out as a line of its own.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &expected : {kTitle, QStringLiteral("Наименование"), QStringLiteral("Строка 1"), QStringLiteral("ОБ-1"),
                                    QStringLiteral("Строка 45")})
        EXPECT_TRUE(lines.contains(expected)) << expected.toStdString();
    // Rows keep their order: row 1 comes before row 2, and row 44 before row 45.
    EXPECT_LT(text.indexOf(QStringLiteral("Строка 1\n")), text.indexOf(QStringLiteral("Строка 2\n")));
    EXPECT_LT(text.indexOf(QStringLiteral("Строка 44\n")), text.indexOf(QStringLiteral("Строка 45\n")));
}

// Texts without column keys still make columns, by their left edges.
TEST(ReportExport, SpreadsheetHasOneRowPerBandRowAndColumnsByPosition)
{
    test::TempFolder folder;
    const QString path = folder.file(QStringLiteral("order.xlsx"));
    Report report = test::orderLikeReport(3);
    // The white text makes the second row's name cell empty, which is the "" in the expected grid.
    report.details[1].texts[0].style.colour = Qt::white; // a filler row prints nothing
    ExportReport(layoutReport({{report}}), 4, path);
    const workbook::Workbook book = workbook::Workbook::open(path);
    ASSERT_EQ(book.sheetCount(), 1);
    const workbook::SheetGrid sheet = book.sheet(0);
    // sheet.cell gives null for a cell that was never written; at turns that into an empty string.
    const auto at = [&](int r, int c) {
        const workbook::Cell *cell = sheet.cell(r, c);
        return cell ? cell->text : QString();
    };
    // Row 0 holds the captions. The columns come from the texts' left edges at 0, 150 and 300.
    const QStringList expected[] = {
        {"Наименование", "Обозначение", "Заказ"},
        {"Строка 1", "ОБ-1", "1"},
        {"", "ОБ-2", "2"},
        {"Строка 3", "ОБ-3", "3"},
    };
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(at(r, c), expected[r][c]) << r << "," << c;
    // The footer is the sheet's own, not a row.
    EXPECT_EQ(sheet.rowCount(), 4);
}

TEST(ReportExport, TextFileAlignsColumnsByPosition)
{
    test::TempFolder folder;
    const QString path = folder.file(QStringLiteral("order.txt"));
    ExportReport(layoutReport({{test::orderLikeReport(2)}}), 5, path);
    const QStringList lines = readUtf8(path).split(QLatin1Char('\n'));
    // Caption line, two detail lines and the footer line.
    ASSERT_GE(lines.size(), 4);
    EXPECT_TRUE(lines[0].trimmed().startsWith(QStringLiteral("Наименование")));
    EXPECT_EQ(lines[1].indexOf(QStringLiteral("Строка 1")), 0);
    const qsizetype designation = lines[1].indexOf(QStringLiteral("ОБ-1"));
    EXPECT_EQ(lines[2].indexOf(QStringLiteral("ОБ-2")), designation);
    // The designation column starts past the name column, whose text "Строка 1" is 8 characters
    // long.
    EXPECT_GT(designation, 8);
    // Right-aligned numbers end in one column.
    EXPECT_EQ(lines[1].size(), lines[2].size());
    EXPECT_TRUE(lines[1].endsWith(QLatin1Char('1')));
    EXPECT_TRUE(lines[3].contains(QStringLiteral("Страница")));
}

// Every image format writes one file per page, the number put before the extension, and the
// files decode: rasters through Qt, metafiles through the picture kit.
TEST(ReportExport, PageImagesAreNumberedAndDecode)
{
    Report report = test::orderLikeReport(45);
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    // The logo goes into the first detail band at x 460, right of the three 150-wide columns.
    report.details[0].pictures << PictureItem{QRectF(460, 0, 40, 20), logo, nullptr};
    const Document document = layoutReport({{report}});
    ASSERT_EQ(document.pages.size(), 2);
    const struct {
        int code;
        const char *extension;
        const char *qtFormat; // empty: a metafile
    } formats[] = {{6, "gif", "gif"}, {7, "jpg", "jpeg"}, {8, "bmp", "bmp"}, {9, "emf", ""}, {10, "wmf", ""}};
    for (const auto &f : formats) {
        SCOPED_TRACE(f.extension);
        test::TempFolder folder;
        const QString ext = QString::fromLatin1(f.extension);
        // For target "a.gif" the pages go to "a1.gif" and "a2.gif"; "a.gif" itself is never
        // written.
        const QStringList written = ExportReport(document, f.code, folder.file(QStringLiteral("a.") + ext));
        const QStringList expected{folder.file(QStringLiteral("a1.") + ext), folder.file(QStringLiteral("a2.") + ext)};
        EXPECT_EQ(written, expected);
        EXPECT_EQ(filesIn(folder.path()), (QStringList{QStringLiteral("a1.") + ext, QStringLiteral("a2.") + ext}));
        for (const QString &file : expected) {
            if (*f.qtFormat) {
                QImageReader reader(file);
                EXPECT_EQ(reader.format(), QByteArray(f.qtFormat));
                const QImage image = reader.read();
                ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
                // 794×1123 is 595×842 scaled by 96/72 and rounded.
                EXPECT_EQ(image.size(), QSize(794, 1123));
                // Near the corner the page is white background.
                EXPECT_EQ(QColor(image.pixel(5, 5)), QColor(Qt::white));
                // The header's line is drawn 30 + 20 units down, across the page.
                EXPECT_LT(qGray(image.pixel(400, 62)), 128);
            } else {
                const picture::LoadedPicture loaded = picture::loadPicture(file);
                ASSERT_TRUE(loaded) << loaded.error.toStdString();
                EXPECT_EQ(loaded.picture->format(), f.code == 9 ? picture::PictureFormat::Emf : picture::PictureFormat::Wmf);
                const QImage image = loaded.picture->toImage();
                // Every second pixel in each direction is sampled; more than 200 dark samples show
                // that lines and text were drawn.
                int dark = 0;
                for (int y = 0; y < image.height(); y += 2)
                    for (int x = 0; x < image.width(); x += 2)
                        dark += qGray(image.pixel(x, y)) < 128;
                EXPECT_GT(dark, 200) << "lines and texts are drawn";
            }
        }
        // A name without an extension takes the number at its end.
        EXPECT_EQ(ExportReport(document, f.code, folder.file(QStringLiteral("b"))),
                  (QStringList{folder.file(QStringLiteral("b1")), folder.file(QStringLiteral("b2"))}));
    }
}

TEST(ReportExport, PageFileNames)
{
    // The number goes before the last dot of the file name only. A dot in a folder name is
    // ignored, and a name that is only an extension, such as ".wmf", gets the number at its end.
    const struct {
        const char *name;
        const char *second;
    } cases[] = {
        {"a.bmp", "a2.bmp"},
        {"/tmp/x.y/a", "/tmp/x.y/a2"},
        {"/tmp/x/a.b.gif", "/tmp/x/a.b2.gif"},
        {"/tmp/x/.wmf", "/tmp/x/.wmf2"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(pageFileName(QString::fromUtf8(c.name), 2), QString::fromUtf8(c.second)) << c.name;
}

TEST(ReportExport, UnknownFormatWritesNothing)
{
    test::TempFolder folder;
    const Document document = sampleDocument();
    // Unknown codes return an empty list without throwing.
    for (int code : {11, 12, -1})
        EXPECT_TRUE(ExportReport(document, code, folder.file(QStringLiteral("a.xls"))).isEmpty()) << code;
    EXPECT_TRUE(filesIn(folder.path()).isEmpty());
}

// A file that cannot be written is an error, and nothing is left under the name.
TEST(ReportExport, FailureIsReportedAndLeavesNoFile)
{
    test::TempFolder folder;
    const Document document = sampleDocument();
    // Every known code, 0 to 10, must throw when the target's folder is missing.
    for (int code = 0; code <= 10; ++code) {
        const QString target = folder.file(QStringLiteral("missing/a.out"));
        EXPECT_THROW(ExportReport(document, code, target), ReportError) << code;
    }
    EXPECT_TRUE(filesIn(folder.path()).isEmpty());
    try {
        ExportReport(document, 0, folder.file(QStringLiteral("missing/a.pdf")));
    } catch (const ReportError &e) {
        // The error message names the file it could not write.
        EXPECT_TRUE(e.message().contains(QStringLiteral("a.pdf")));
    }
}

// The GIF encoder's output decodes to the same pixels, also past the points where the code
// width grows and the string table is started again.
TEST(ReportExport, GifEncoderRoundTrips)
{
    // 1×1 and 3×2 test the smallest images; 317×211 is the size large enough to pass the points
    // named above.
    const QList<QSize> sizes{QSize(1, 1), QSize(3, 2), QSize(317, 211)};
    for (int colours : {2, 5, 256}) {
        for (const QSize size : sizes) {
            QImage image(size, QImage::Format_RGB32);
            // The seed depends on the colour count and the width, so each case is repeatable but
            // differs from the others.
            QRandomGenerator random(colours * 7 + size.width());
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x) {
                    // Where (x/7 + y/5) % 3 is non-zero the colour is random; elsewhere it is x %
                    // colours, a repeating run. Since c stays below colours (at most 256), the red
                    // channel tells every colour apart, and the palette is exact.
                    const int c = (x / 7 + y / 5) % 3 ? int(random.bounded(colours)) : (x % colours);
                    image.setPixel(x, y, qRgb(c, 255 - c, (c * 37) % 256));
                }
            const QByteArray gif = encodeGif(image);
            ASSERT_TRUE(gif.startsWith("GIF89a"));
            // Converting to RGB32 lets QImage's == compare the decoded image with the source pixel
            // for pixel.
            const QImage decoded = QImage::fromData(gif, "GIF").convertToFormat(QImage::Format_RGB32);
            ASSERT_EQ(decoded.size(), size) << colours;
            EXPECT_EQ(decoded, image) << colours << " colours, " << size.width() << "×" << size.height();
        }
    }
}

// A picture of more than 256 colours is brought down to a palette, its colours kept close.
TEST(ReportExport, GifEncoderReducesManyColours)
{
    QImage image(256, 128, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x, y * 2, (x + y) % 256));
    const QImage decoded = QImage::fromData(encodeGif(image), "GIF").convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(decoded.size(), image.size());
    double difference = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb a = image.pixel(x, y), b = decoded.pixel(x, y);
            difference += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
        }
    // The mean absolute error per channel must stay under 40 out of 255.
    EXPECT_LT(difference / (3.0 * image.width() * image.height()), 40);
}
