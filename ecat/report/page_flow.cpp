/*
 * Measures each band at the place it is about to go, starts a new page when it would cross the
 * bottom limit, and hands each finished page to the sink at once. beginReport must come first: it
 * copies the frame's title, header and footer and opens the first page. add, addTogether and
 * breakPage then fill pages, and endReport closes the last one. Only startPage and finishPage move
 * between pages, and they keep m_y, m_bottom, m_number and m_detailsOnPage in step. In counting
 * mode the same measurements run and the same breaks fall, but no band is put on the page.
 */
#include "report/page_flow.h"

#include "report/report_text.h"

namespace ecat::report {

namespace {

// A band measured at its place: the texts wrapped, the band grown to hold them.
struct MeasuredBand {
    const Band *band = nullptr;
    QStringList shown;
    QVector<WrappedText> wrapped;
    QVector<double> textHeights;
    double height = 0;
};

// Page-number texts show the number of the page they are measured for; every other text shows its
// own text.
QString shownText(const TextItem &item, int pageNumber)
{
    return item.source == TextSource::PageNumber ? QString::number(pageNumber) : item.text;
}

// The band is as tall as its own height or as the lowest text foot, whichever is more: a band of
// height 20 with a growing text at top 4 that wraps to 30 comes out 34. A text that does not grow
// keeps its box height even when its lines need more.
MeasuredBand measure(const Band &band, int pageNumber)
{
    MeasuredBand m;
    m.band = &band;
    m.height = band.height;
    for (const TextItem &item : band.texts) {
        const QString shown = shownText(item, pageNumber);
        WrappedText wrapped = wrapText(shown, item.style, item.box.width());
        double height = item.box.height();
        if (item.grows)
            height = qMax(height, wrapped.height());
        m.height = qMax(m.height, item.box.top() + height);
        m.shown << shown;
        m.wrapped << wrapped;
        m.textHeights << height;
    }
    return m;
}

// An explicit role on the band wins; otherwise the kind decides, and a detail band without one is
// a plain detail.
BandRole roleOf(const Band &band, BandKind kind)
{
    if (band.role)
        return *band.role;
    switch (kind) {
    case BandKind::Title: return BandRole::Title;
    case BandKind::PageHeader: return BandRole::ColumnCaptions;
    case BandKind::PageFooter: return BandRole::PageFooter;
    case BandKind::Detail: break;
    }
    return BandRole::Detail;
}

// Everything in the band is shifted by (left, top), and text boxes take the measured heights, so a
// grown text keeps its full wrap. The rule under a band with lineBelow runs the full content width
// at the band's measured foot.
PlacedBand place(const MeasuredBand &m, BandKind kind, double left, double top, double width)
{
    const QPointF offset(left, top);
    PlacedBand placed;
    placed.kind = kind;
    placed.role = roleOf(*m.band, kind);
    placed.area = QRectF(left, top, width, m.height);
    for (int i = 0; i < m.band->texts.size(); ++i) {
        const TextItem &item = m.band->texts[i];
        PlacedText text;
        text.box = QRectF(item.box.topLeft() + offset, QSizeF(item.box.width(), m.textHeights[i]));
        text.lines = m.wrapped[i].lines;
        text.text = m.shown[i];
        text.style = item.style;
        text.source = item.source;
        text.column = item.column;
        text.value = item.value;
        text.lineHeight = m.wrapped[i].lineHeight;
        placed.texts << text;
    }
    for (LineItem line : m.band->lines) {
        line.line.translate(offset);
        placed.lines << line;
    }
    for (PictureItem picture : m.band->pictures) {
        picture.box.translate(offset);
        placed.pictures << picture;
    }
    if (m.band->lineBelow) {
        LineItem below;
        below.line = QLineF(left, top + m.height, left + width, top + m.height);
        placed.lines << below;
    }
    return placed;
}

} // namespace

void PageFlow::beginReport(const Report &frame, int index, int firstNumber)
{
    // A report still open is finished first, so its last page reaches the sink before the new
    // report's first page.
    if (m_open)
        endReport();
    m_setup = frame.page;
    m_title = frame.title;
    m_header = frame.pageHeader;
    m_footer = frame.pageFooter;
    // The running header belongs to one report's table, so it does not carry into the next report.
    m_running.reset();
    m_index = index;
    m_number = firstNumber;
    m_left = m_setup.margin();
    m_width = m_setup.contentWidth();
    startPage(true);
}

int PageFlow::add(const Band &band)
{
    const MeasuredBand m = measure(band, m_number);
    // The check needs a detail on the page already: a band taller than the whole space is placed
    // on a fresh page instead of starting empty pages without end.
    if (m_y + m.height > m_bottom && m_detailsOnPage > 0) {
        finishPage();
        startPage(false);
    }
    // When counting, the page stays empty but m_y still advances, so the breaks fall where they
    // will when drawing.
    if (!m_counting)
        m_page.bands << place(m, BandKind::Detail, m_left, m_y, m_width);
    m_y += m.height;
    ++m_detailsOnPage;
    // After a break this is the number of the new page.
    return m_page.number;
}

int PageFlow::addTogether(const QVector<Band> &bands)
{
    double height = 0;
    // The bands are measured here for their total and again below at their place, the second time
    // with the number of the page they land on.
    for (const Band &band : bands)
        height += measure(band, m_number).height;
    if (m_y + height > m_bottom && m_detailsOnPage > 0) {
        finishPage();
        startPage(false);
    }
    for (const Band &band : bands) {
        const MeasuredBand m = measure(band, m_number);
        if (!m_counting)
            m_page.bands << place(m, BandKind::Detail, m_left, m_y, m_width);
        m_y += m.height;
        ++m_detailsOnPage;
    }
    return m_page.number;
}

void PageFlow::breakPage()
{
    // Does nothing on a page without details, so two breaks in a row give no empty page.
    if (m_detailsOnPage == 0)
        return;
    finishPage();
    startPage(false);
}

void PageFlow::endReport()
{
    if (!m_open)
        return;
    // m_number is now one past the report's last page.
    finishPage();
    m_open = false;
}

void PageFlow::startPage(bool first)
{
    m_page = Page();
    m_page.setup = m_setup;
    m_page.number = m_number;
    m_page.report = m_index;
    m_y = m_setup.margin();
    m_detailsOnPage = 0;
    m_open = true;
    // The title goes only on the first page of a report, above the page header.
    if (first && m_title)
        placeAtTop(*m_title, BandKind::Title);
    if (m_header)
        placeAtTop(*m_header, BandKind::PageHeader);
    // The bottom limit is worked out for each page: page height less the margin, less the footer
    // measured with this page's number.
    m_bottom = m_setup.pageHeight() - m_setup.margin();
    if (m_footer)
        m_bottom -= measure(*m_footer, m_number).height;
    // The running header sits below the page header but is not counted as a detail, so a page
    // holding only it still takes the next band however tall.
    if (m_running) {
        const MeasuredBand m = measure(*m_running, m_number);
        if (!m_counting)
            m_page.bands << place(m, BandKind::Detail, m_left, m_y, m_width);
        m_y += m.height;
    }
}

void PageFlow::placeAtTop(const Band &band, BandKind kind)
{
    const MeasuredBand m = measure(band, m_number);
    if (!m_counting)
        m_page.bands << place(m, kind, m_left, m_y, m_width);
    m_y += m.height;
}

void PageFlow::finishPage()
{
    // The footer is pinned to the foot of the page, not placed at m_y.
    if (m_footer) {
        const MeasuredBand m = measure(*m_footer, m_number);
        const double top = m_setup.pageHeight() - m_setup.margin() - m.height;
        if (!m_counting)
            m_page.bands << place(m, BandKind::PageFooter, m_left, top, m_width);
    }
    // The page is moved out and replaced by an empty one, and the number is raised before the sink
    // runs, so pageNumber() already names the next page during the call.
    Page done = std::move(m_page);
    m_page = Page();
    ++m_number;
    m_sink(std::move(done));
}

} // namespace ecat::report
