/*
 * Checks the band layout engine on fixture reports: the A4 page sizes, detail bands split across
 * pages between a repeated header and footer, word-wrapped text that grows, a title on the first
 * page only, page numbers carried on from an earlier report, and empty or oversized reports. Each
 * test builds a Report and passes it to layoutReport inside a list of reports. It then inspects
 * the placed bands of the resulting Document, using the two helpers to pick bands of one kind from
 * a page and to read its footer number.
 */
#include "report_fixtures.h"

#include "report/report_layout.h"
#include "report/report_text.h"

#include <gtest/gtest.h>

using namespace ecat;
using namespace ecat::report;

namespace {

// Returns pointers into page.bands in page order, so the result can only be used while that page
// lives unchanged.
QVector<const PlacedBand *> bandsOf(const Page &page, BandKind kind)
{
    QVector<const PlacedBand *> out;
    for (const PlacedBand &b : page.bands)
        if (b.kind == kind)
            out << &b;
    return out;
}

// Gives the footer's second text, the number beside the caption, only when the page has exactly
// one footer with two texts. Otherwise it gives an empty string, so a missing or doubled footer
// fails the comparisons below.
QString footerNumber(const Page &page)
{
    const auto footers = bandsOf(page, BandKind::PageFooter);
    return footers.size() == 1 && footers[0]->texts.size() == 2 ? footers[0]->texts[1].text : QString();
}

} // namespace

TEST(ReportLayout, A4ContentWidthsAndHeights)
{
    PageSetup portrait;
    PageSetup landscape;
    landscape.orientation = Orientation::Landscape;
    // With a margin of 30 on every side the page is 635 by 898 units: 575 + 2 × 30 wide in
    // portrait and 838 + 2 × 30 wide in landscape. That is why the portrait content height equals
    // the landscape content width.
    EXPECT_EQ(portrait.contentWidth(), 575);
    EXPECT_EQ(landscape.contentWidth(), 838);
    EXPECT_EQ(portrait.contentHeight(), landscape.contentWidth());
    EXPECT_EQ(portrait.margin(), 30);
}

// Every page: header at the top, footer at the foot, details in order; a page is broken only
// when the next band would run into the footer.
TEST(ReportLayout, DetailsBreakIntoPagesWithHeaderAndFooterOnEach)
{
    const Report report = test::orderLikeReport(100);
    const Document document = layoutReport({{report}});
    ASSERT_GE(document.pages.size(), 3);
    EXPECT_EQ(document.title, report.previewTitle);
    int next = 1;
    for (int p = 0; p < document.pages.size(); ++p) {
        const Page &page = document.pages[p];
        SCOPED_TRACE(p);
        EXPECT_EQ(page.number, p + 1);
        EXPECT_EQ(footerNumber(page), QString::number(p + 1));
        ASSERT_EQ(page.bands.first().kind, BandKind::PageHeader);
        EXPECT_EQ(page.bands.first().area.top(), 30);
        EXPECT_EQ(page.bands.first().texts[0].text, QStringLiteral("Наименование"));
        ASSERT_EQ(page.bands.last().kind, BandKind::PageFooter);
        const double footerTop = page.bands.last().area.top();
        // 898 is the portrait page height, so the footer ends exactly at the bottom margin.
        EXPECT_DOUBLE_EQ(page.bands.last().area.bottom(), 898 - 30);
        const auto details = bandsOf(page, BandKind::Detail);
        ASSERT_FALSE(details.isEmpty());
        // Details start flush under the header, with no gap.
        EXPECT_DOUBLE_EQ(details.first()->area.top(), page.bands.first().area.bottom());
        for (const PlacedBand *d : details)
            EXPECT_EQ(d->texts[0].text, QStringLiteral("Строка %1").arg(next++));
        EXPECT_LE(details.last()->area.bottom(), footerTop);
        if (p + 1 < document.pages.size()) {
            // Each detail is 20 high, so on every page but the last one more detail would have
            // crossed the footer's top.
            EXPECT_GT(details.last()->area.bottom() + 20, footerTop) << "room was left for another band";
        }
    }
    // 100 details numbered 1 to 100 leave the counter at 101.
    EXPECT_EQ(next, 101);
}

TEST(ReportLayout, GrowingTextMakesItsBandTallerAndPushesTheNextDown)
{
    Report report;
    Band tall = test::textBand({QStringLiteral("короткий"),
                                QStringLiteral("Очень длинное наименование детали, которое не помещается в одну строку колонки")},
                               14, 0, 57);
    tall.lineBelow = true;
    report.details << tall << test::textBand({QStringLiteral("следующая")}, 14);
    const Document document = layoutReport({{report}});
    ASSERT_EQ(document.pages.size(), 1);
    const auto details = bandsOf(document.pages[0], BandKind::Detail);
    ASSERT_EQ(details.size(), 2);
    const PlacedText &grown = details[0]->texts[1];
    EXPECT_GT(grown.lines.size(), 3);
    // The grown box is exactly the number of wrapped lines times the line height, and the band
    // takes the box's height.
    EXPECT_DOUBLE_EQ(grown.box.height(), grown.lines.size() * grown.lineHeight);
    EXPECT_DOUBLE_EQ(details[0]->area.height(), grown.box.height());
    EXPECT_DOUBLE_EQ(details[1]->area.top(), details[0]->area.bottom());
    for (const QString &line : grown.lines)
        EXPECT_LE(textWidth(line, grown.style), 56.01) << line.toStdString();
    // The line under the band lies at its grown foot, across the whole width.
    ASSERT_EQ(details[0]->lines.size(), 1);
    // The line runs from the left margin at 30 across the whole 575-unit content width.
    EXPECT_EQ(details[0]->lines[0].line, QLineF(30, details[0]->area.bottom(), 30 + 575, details[0]->area.bottom()));
    // A text that does not grow keeps its box.
    report.details[0].texts[1].grows = false;
    const Document fixed = layoutReport({{report}});
    // 14 is the least height given to textBand, so the band no longer follows its text.
    EXPECT_DOUBLE_EQ(bandsOf(fixed.pages[0], BandKind::Detail)[0]->area.height(), 14);
}

TEST(ReportLayout, WordWrapBreaksAtSpacesAndInsideLongWords)
{
    TextStyle style;
    const struct {
        const char *text;
        double width;
        QStringList lines;
    } cases[] = {
        {"один два три", 30, {"один", "два", "три"}},
        {"один два", 500, {"один два"}},
        {"первая\nвторая", 500, {"первая", "вторая"}},
        {"", 50, {""}},
    };
    for (const auto &c : cases) {
        // At width 30 only one word fits per line, and the empty text still gives one empty line
        // rather than none.
        const WrappedText wrapped = wrapText(QString::fromUtf8(c.text), style, c.width);
        EXPECT_EQ(wrapped.lines, c.lines) << c.text;
    }
    const QString word = QStringLiteral("ЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩ");
    // A single word wider than 40 units has no space to break at, so it is cut inside the word;
    // joining the pieces must give the word back unchanged.
    const WrappedText broken = wrapText(word, style, 40);
    EXPECT_GT(broken.lines.size(), 3);
    EXPECT_EQ(broken.lines.join(QString()), word);
    for (const QString &line : broken.lines)
        EXPECT_LE(textWidth(line, style), 40.01);
    style.wordWrap = false;
    // With wrapping off, the text stays on one line even though it is wider than 30.
    EXPECT_EQ(wrapText(QStringLiteral("один два три"), style, 30).lines, QStringList{QStringLiteral("один два три")});
}

TEST(ReportLayout, TitleOnlyOnTheFirstPageAboveTheHeader)
{
    Report report = test::orderLikeReport(80);
    // The title is as wide as the whole portrait content, 575 units.
    report.title = test::textBand({QStringLiteral("Заявка на запасные части")}, 30, 0, 575, Qt::AlignHCenter);
    const Document document = layoutReport({{report}});
    ASSERT_GE(document.pages.size(), 2);
    EXPECT_EQ(document.pages[0].bands[0].kind, BandKind::Title);
    EXPECT_EQ(document.pages[0].bands[1].kind, BandKind::PageHeader);
    EXPECT_DOUBLE_EQ(document.pages[0].bands[1].area.top(), document.pages[0].bands[0].area.bottom());
    for (int p = 1; p < document.pages.size(); ++p)
        EXPECT_TRUE(bandsOf(document.pages[p], BandKind::Title).isEmpty());
}

// A header report of three pages and an order report that goes on counting: its first page is 4,
// on a new page of its own orientation.
TEST(ReportLayout, NumbersContinueAfterThePreviousReport)
{
    Report header;
    header.pageFooter = test::pageFooter();
    // 100 rows of 20 units each are meant to fill the three pages checked below.
    for (int i = 0; i < 100; ++i)
        header.details << test::textBand({QStringLiteral("Поле %1").arg(i), QStringLiteral("значение")}, 20, 0, 157);
    Report order = test::orderLikeReport(3, Orientation::Landscape);
    // The landscape order continues the header's count, so its first page is numbered 4.
    order.numbering = Numbering::ContinuePrevious;
    Report own = test::orderLikeReport(3);
    const Document document = layoutReport({{header, order, own}});
    QVector<int> headerPages;
    for (const Page &page : document.pages)
        if (page.report == 0)
            headerPages << page.number;
    ASSERT_EQ(headerPages, (QVector<int>{1, 2, 3})) << "the fixture should fill three pages";
    ASSERT_EQ(document.pages.size(), 5);
    const Page &fourth = document.pages[3];
    EXPECT_EQ(fourth.report, 1);
    EXPECT_EQ(fourth.number, 4);
    EXPECT_EQ(footerNumber(fourth), QStringLiteral("4"));
    EXPECT_EQ(fourth.setup.orientation, Orientation::Landscape);
    // 838 is the landscape content width; 635 below is the landscape page height.
    EXPECT_EQ(fourth.bands.first().area.width(), 838);
    EXPECT_DOUBLE_EQ(fourth.bands.last().area.bottom(), 635 - 30);
    EXPECT_EQ(document.pages[4].number, 1) << "a report with its own numbering starts again";
    EXPECT_EQ(document.pages[4].setup.orientation, Orientation::Portrait);
}

TEST(ReportLayout, EmptyReportStillHasOnePage)
{
    // With no details the layout must still give one page carrying the title, the header and the
    // footer.
    Report report = test::orderLikeReport(0);
    report.title = test::textBand({QStringLiteral("Заголовок")});
    const Document document = layoutReport({{report}});
    ASSERT_EQ(document.pages.size(), 1);
    const Page &page = document.pages[0];
    ASSERT_EQ(page.bands.size(), 3);
    EXPECT_EQ(page.bands[0].kind, BandKind::Title);
    EXPECT_EQ(page.bands[1].kind, BandKind::PageHeader);
    EXPECT_EQ(page.bands[2].kind, BandKind::PageFooter);
    EXPECT_EQ(footerNumber(page), QStringLiteral("1"));
}

// A band taller than a page goes on a page of its own and the layout moves on.
TEST(ReportLayout, BandTallerThanAPageIsPlacedOnce)
{
    Report report = test::orderLikeReport(2);
    // The tall band is inserted between the two ordinary details, so the pages hold the first
    // detail, then the 2000-unit band alone, then the second detail.
    report.details.insert(1, test::textBand({QStringLiteral("огромная")}, 2000));
    const Document document = layoutReport({{report}});
    ASSERT_EQ(document.pages.size(), 3);
    EXPECT_EQ(bandsOf(document.pages[0], BandKind::Detail).size(), 1);
    ASSERT_EQ(bandsOf(document.pages[1], BandKind::Detail).size(), 1);
    EXPECT_EQ(bandsOf(document.pages[1], BandKind::Detail)[0]->area.height(), 2000);
    EXPECT_EQ(bandsOf(document.pages[2], BandKind::Detail).size(), 1);
}
