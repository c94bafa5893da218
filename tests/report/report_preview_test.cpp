/*
 * Drives the preview window over a three-page layout: paging with the keys, zoom limits and
 * fitting the width, and printing every page to a PDF. The printed PDF's text and page sizes are
 * read back with pdftotext and pdfinfo. The second constructor argument picks the caption
 * language, Russian when false and English when true, as the expected captions below show.
 */
#include "report_fixtures.h"
#include "temp_workspace.h"

#include "report/report_layout.h"
#include "report/windows/report_preview.h"

#include <QPrinter>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace ecat;
using namespace ecat::report;

namespace {

Document threePages()
{
    // 100 details of the order fixture fill three pages, as the layout test also finds.
    const Document document = layoutReport({{test::orderLikeReport(100)}});
    EXPECT_EQ(document.pages.size(), 3);
    return document;
}

} // namespace

TEST(ReportPreview, BrowsesPagesWithTheKeys)
{
    TfrmReportPreview preview(threePages(), false);
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("Предварительный просмотр - Заказ"));
    EXPECT_DOUBLE_EQ(preview.zoom(), 0.8);
    EXPECT_EQ(preview.pageCaption(), QStringLiteral("Страница 1 из 3"));
    const struct {
        Qt::Key key;
        int page;
    } steps[] = {
        {Qt::Key_PageUp, 0}, {Qt::Key_PageDown, 1}, {Qt::Key_PageDown, 2}, {Qt::Key_PageDown, 2},
        {Qt::Key_Home, 0},   {Qt::Key_End, 2},      {Qt::Key_PageUp, 1},
    };
    // PageUp on the first page and PageDown on the last leave the page where it is, so the index
    // stays within 0 to 2.
    for (const auto &s : steps) {
        QTest::keyClick(&preview, s.key);
        EXPECT_EQ(preview.pageIndex(), s.page) << QKeySequence(s.key).toString().toStdString();
    }
    EXPECT_EQ(preview.pageCaption(), QStringLiteral("Страница 2 из 3"));
    QTest::keyClick(&preview, Qt::Key_Escape);
    EXPECT_FALSE(preview.isVisible());
}

TEST(ReportPreview, ZoomsAndFitsTheWidth)
{
    TfrmReportPreview preview(threePages(), true);
    preview.resize(1000, 700);
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    EXPECT_EQ(preview.pageCaption(), QStringLiteral("Page 1 of 3"));
    // Starting from 0.8, a factor of 1.25 gives exactly 1.0.
    preview.setZoom(preview.zoom() * 1.25);
    EXPECT_DOUBLE_EQ(preview.zoom(), 1.0);
    preview.setZoom(100);
    // An oversized zoom is held at no more than 8.
    EXPECT_LE(preview.zoom(), 8);
    preview.fitWidth();
    // A4 at 96 dots per inch is 794 pixels wide; the window has room for a little more.
    EXPECT_GT(preview.zoom(), 1.0);
    EXPECT_LT(preview.zoom(), 1.3);
}

TEST(ReportPreview, PrintsEveryPageToAPdfPrinter)
{
    test::TempFolder folder;
    Document document = threePages();
    // The third page is turned landscape, so printing must switch orientation page by page: the
    // last PDF page reads 842x595.
    document.pages[2].setup.orientation = Orientation::Landscape;
    TfrmReportPreview preview(document, false);
    QSignalSpy told(&preview, &TfrmReportPreview::aboutToPrint);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = folder.file(QStringLiteral("printed.pdf"));
    printer.setOutputFileName(pdf);
    ASSERT_TRUE(preview.printTo(printer));
    EXPECT_EQ(told.count(), 1);
    bool ok = false;
    const QString text = test::runProgram(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}, &ok);
    ASSERT_TRUE(ok);
    // pdftotext ends every page with a form feed, so three of them mean three printed pages.
    EXPECT_EQ(text.count(QLatin1Char('\f')), 3);
    EXPECT_TRUE(text.contains(QStringLiteral("Строка 100")));
    EXPECT_EQ(test::pdfPageSizes(pdf), (QStringList{QStringLiteral("595x842"), QStringLiteral("595x842"), QStringLiteral("842x595")}));
}
