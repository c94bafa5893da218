#include "report/report_layout.h"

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

QString shownText(const TextItem &item, int pageNumber)
{
    return item.source == TextSource::PageNumber ? QString::number(pageNumber) : item.text;
}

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

class Layout {
public:
    explicit Layout(Document &document) : m_document(document) {}

    void addReport(const Report &report, int index, int firstNumber)
    {
        m_report = &report;
        m_index = index;
        m_number = firstNumber;
        const PageSetup &setup = report.page;
        m_left = setup.margin();
        m_width = setup.contentWidth();
        startPage(true);
        for (const Band &detail : report.details) {
            const MeasuredBand m = measure(detail, m_number);
            // A band that does not fit goes to a new page, unless the page has no detail yet:
            // a band taller than a page is placed all the same.
            if (m_y + m.height > m_bottom && m_detailsOnPage > 0) {
                finishPage();
                startPage(false);
            }
            m_page.bands << place(m, BandKind::Detail, m_left, m_y, m_width);
            m_y += m.height;
            ++m_detailsOnPage;
        }
        finishPage();
    }

    int lastNumber() const { return m_number - 1; }

private:
    void startPage(bool first)
    {
        const PageSetup &setup = m_report->page;
        m_page = Page();
        m_page.setup = setup;
        m_page.number = m_number;
        m_page.report = m_index;
        m_y = setup.margin();
        m_detailsOnPage = 0;
        if (first && m_report->title)
            placeAtTop(*m_report->title, BandKind::Title);
        if (m_report->pageHeader)
            placeAtTop(*m_report->pageHeader, BandKind::PageHeader);
        m_bottom = setup.pageHeight() - setup.margin();
        if (m_report->pageFooter)
            m_bottom -= measure(*m_report->pageFooter, m_number).height;
    }

    void placeAtTop(const Band &band, BandKind kind)
    {
        const MeasuredBand m = measure(band, m_number);
        m_page.bands << place(m, kind, m_left, m_y, m_width);
        m_y += m.height;
    }

    void finishPage()
    {
        if (m_report->pageFooter) {
            const MeasuredBand m = measure(*m_report->pageFooter, m_number);
            const double top = m_report->page.pageHeight() - m_report->page.margin() - m.height;
            m_page.bands << place(m, BandKind::PageFooter, m_left, top, m_width);
        }
        m_document.pages << m_page;
        ++m_number;
    }

    Document &m_document;
    const Report *m_report = nullptr;
    int m_index = 0;
    int m_number = 1;
    Page m_page;
    double m_left = 0;
    double m_width = 0;
    double m_y = 0;
    double m_bottom = 0;
    int m_detailsOnPage = 0;
};

} // namespace

Document layoutReport(const CompositeReport &composite)
{
    Document document;
    if (!composite.reports.isEmpty()) {
        const Report &first = composite.reports.first();
        document.previewTitle = first.previewTitle;
        document.title = first.documentTitle.isEmpty() ? first.previewTitle : first.documentTitle;
        document.language = first.language;
    }
    Layout layout(document);
    int lastNumber = 0;
    for (int i = 0; i < composite.reports.size(); ++i) {
        const Report &report = composite.reports[i];
        const int first = report.numbering == Numbering::ContinuePrevious ? lastNumber + 1 : 1;
        layout.addReport(report, i, first);
        lastNumber = layout.lastNumber();
    }
    return document;
}

} // namespace ecat::report
