/*
 * Turns each run of consecutive pages of one report into a table section. columnsOf gathers that
 * run's columns from the texts of its table bands, and rowOf maps every band onto those columns,
 * putting its visible texts in cells and noting the lines at its top and foot. tablesOf keeps
 * title rows and the first page's header, captions and footer, and joins the detail, group header
 * and summary rows of all pages, marking where each later page begins.
 */
#include "report/report_table.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace ecat::report {

namespace {

// Pure white and fully transparent texts are dropped, and so are empty ones unless they are page
// numbers.
bool shown(const PlacedText &text)
{
    return text.style.colour != QColor(Qt::white) && text.style.colour.alpha() != 0
           && (!text.text.isEmpty() || text.source == TextSource::PageNumber);
}

// A line counts when it is level to within half a unit and lies within 1.5 units of y, so a line a
// unit off the band's edge still marks it.
bool horizontalAt(const PlacedBand &band, double y)
{
    return std::any_of(band.lines.begin(), band.lines.end(), [&](const LineItem &l) {
        return std::abs(l.line.y1() - l.line.y2()) < 0.5 && std::abs(l.line.y1() - y) < 1.5;
    });
}

// Any upright line (ends under half a unit apart across, more than half a unit apart down) frames
// the band.
bool hasVertical(const PlacedBand &band)
{
    return std::any_of(band.lines.begin(), band.lines.end(),
                       [](const LineItem &l) { return std::abs(l.line.x1() - l.line.x2()) < 0.5 && std::abs(l.line.y1() - l.line.y2()) > 0.5; });
}

// A text without a column key is keyed by its rounded left edge within the content: with a 30-unit
// margin, a text at 130 gets "@100", so texts starting at the same place on every page share a
// column.
QString keyOf(const PlacedText &text, double margin)
{
    return text.column.isEmpty() ? QStringLiteral("@%1").arg(std::lround(text.box.left() - margin)) : text.column;
}

bool inTable(BandRole role)
{
    return role == BandRole::ColumnCaptions || role == BandRole::Detail || role == BandRole::GroupHeader
           || role == BandRole::Summary;
}

// The columns of one report: every key's leftmost left edge; each column reaches the next one.
QVector<TableColumn> columnsOf(const QVector<const Page *> &pages)
{
    // Per key, the least left and greatest right over all pages; only table bands add columns, so
    // a title's texts never do.
    QHash<QString, QPair<double, double>> extent;
    double right = 0;
    for (const Page *page : pages) {
        const double margin = page->setup.margin();
        right = std::max(right, page->setup.contentWidth());
        for (const PlacedBand &band : page->bands) {
            if (!inTable(band.role))
                continue;
            for (const PlacedText &text : band.texts) {
                const QString key = keyOf(text, margin);
                const double l = std::max(0.0, std::round(text.box.left() - margin));
                const double r = std::round(text.box.right() - margin);
                auto it = extent.find(key);
                if (it == extent.end())
                    extent.insert(key, {l, r});
                else
                    *it = {std::min(it->first, l), std::max(it->second, r)};
                right = std::max(right, r);
            }
        }
    }
    QVector<TableColumn> columns;
    for (auto it = extent.begin(); it != extent.end(); ++it)
        columns.append({it.key(), it->first, it->second - it->first});
    std::sort(columns.begin(), columns.end(), [](const TableColumn &a, const TableColumn &b) {
        return a.left < b.left || (a.left == b.left && a.key < b.key);
    });
    // Lefts 0 and 100 with a right end of 575 give widths 100 and 475; ties in left were ordered
    // by key, and no width is below 1.
    for (int c = 0; c < columns.size(); ++c)
        columns[c].width = std::max(1.0, (c + 1 < columns.size() ? columns[c + 1].left : right) - columns[c].left);
    return columns;
}

// The last column whose left edge is at or before `left`, with half a unit of slack: for lefts 0,
// 100, 250, left 99.6 gives 1, left 99 gives 0; a text left of every column gets 0.
int columnAt(const QVector<TableColumn> &columns, double left)
{
    int found = 0;
    for (int c = 0; c < columns.size(); ++c)
        if (columns[c].left <= left + 0.5)
            found = c;
    return found;
}

TableRow rowOf(const PlacedBand &band, const Page &page, const QVector<TableColumn> &columns)
{
    const double margin = page.setup.margin();
    TableRow row;
    row.role = band.role;
    row.height = band.area.height();
    row.lineAbove = horizontalAt(band, band.area.top());
    row.lineBelow = horizontalAt(band, band.area.bottom());
    row.framed = hasVertical(band);
    QVector<const PlacedText *> texts;
    for (const PlacedText &text : band.texts)
        if (shown(text))
            texts << &text;
    std::stable_sort(texts.begin(), texts.end(), [](const PlacedText *a, const PlacedText *b) {
        return a->box.left() < b->box.left();
    });
    QHash<QString, int> columnOfKey;
    for (int c = 0; c < columns.size(); ++c)
        columnOfKey.insert(columns[c].key, c);
    for (const PlacedText *text : texts) {
        const double left = text->box.left() - margin;
        // A key known to the section picks its column; otherwise, as for texts of bands outside
        // the table, the column under the text's left edge is used.
        const int column = columnOfKey.value(keyOf(*text, margin), columnAt(columns, left));
        // Two texts of one table column share its cell; outside the table each text stays apart.
        auto same = std::find_if(row.cells.begin(), row.cells.end(), [&](const TableCell &c) { return c.column == column; });
        if (inTable(band.role) && same != row.cells.end()) {
            same->text += QLatin1Char(' ') + text->text;
            same->right = std::max(same->right, text->box.right() - margin);
            // Joined texts are no longer one number or date, so the cell turns into plain text.
            same->value = CellValue();
            continue;
        }
        TableCell cell;
        cell.column = column;
        cell.left = left;
        cell.right = text->box.right() - margin;
        cell.text = text->text;
        cell.style = text->style;
        cell.source = text->source;
        cell.value = text->value;
        row.cells << cell;
    }
    std::stable_sort(row.cells.begin(), row.cells.end(), [](const TableCell &a, const TableCell &b) { return a.column < b.column; });
    // A text without a column of its own (a title, a footer) reaches over the columns under
    // it, up to the next cell.
    for (int i = 0; i < row.cells.size(); ++i) {
        TableCell &cell = row.cells[i];
        int end = cell.column + 1;
        // With columns at 0, 100 and 250, a title in column 0 reaching to 300 passes both other
        // left edges and ends at 3, a span of 3, unless the next cell starts sooner; a cell
        // sharing its column with the next still gets a span of 1.
        if (!inTable(band.role))
            while (end < columns.size() && columns[end].left < cell.right - 0.5)
                ++end;
        if (i + 1 < row.cells.size())
            end = std::min(end, row.cells[i + 1].column);
        cell.span = std::max(1, end - cell.column);
    }
    return row;
}

} // namespace

Qt::Alignment placeOf(const TableRow &row, double width)
{
    if (row.cells.isEmpty())
        return Qt::AlignLeft;
    const TableCell &first = row.cells.first();
    if (first.style.alignment & Qt::AlignHCenter)
        return Qt::AlignHCenter;
    // A left-aligned first cell starting at 400 on a 575-wide line is placed right.
    return (first.style.alignment & Qt::AlignRight) || first.left > width / 2 ? Qt::AlignRight : Qt::AlignLeft;
}

double TableSection::width() const
{
    return columns.isEmpty() ? setup.contentWidth() : columns.last().left + columns.last().width;
}

ReportTables tablesOf(const Document &document)
{
    ReportTables tables;
    tables.title = document.title;
    tables.language = document.language;
    // Each group of consecutive pages with one report index becomes one section; a group always
    // holds at least its first page.
    for (int first = 0; first < document.pages.size();) {
        const int report = document.pages[first].report;
        QVector<const Page *> pages;
        int end = first;
        while (end < document.pages.size() && document.pages[end].report == report)
            pages << &document.pages[end++];
        first = end;

        TableSection section;
        section.setup = pages.first()->setup;
        section.firstPageNumber = pages.first()->number;
        section.pageCount = int(pages.size());
        section.columns = columnsOf(pages);
        for (int p = 0; p < pages.size(); ++p) {
            const Page &page = *pages[p];
            bool pageStarted = false;
            for (const PlacedBand &band : page.bands) {
                const TableRow row = rowOf(band, page, section.columns);
                // A band with no shown text and no line at top or foot adds no row; vertical lines
                // alone do not keep it.
                const bool empty = row.cells.isEmpty() && !row.lineAbove && !row.lineBelow;
                switch (band.role) {
                case BandRole::Title:
                    if (!empty)
                        section.titleRows << row;
                    break;
                case BandRole::PageHeader:
                    // These bands repeat on every page, so only the first page's are kept;
                    // captions are kept even when empty.
                    if (p == 0 && !empty)
                        section.headerRows << row;
                    break;
                case BandRole::ColumnCaptions:
                    if (p == 0)
                        section.captionRows << row;
                    break;
                case BandRole::PageFooter:
                    if (p == 0 && !empty)
                        section.footerRows << row;
                    break;
                case BandRole::Detail:
                case BandRole::GroupHeader:
                case BandRole::Summary:
                    if (empty)
                        break;
                    // The first row of each later page records its index: 20 rows on page one make
                    // page two start at 20; the section's first row gets no entry.
                    if (!pageStarted && !section.rows.isEmpty())
                        section.pageStarts << int(section.rows.size());
                    pageStarted = true;
                    section.rows << row;
                    break;
                }
            }
        }
        tables.sections << section;
    }
    return tables;
}

} // namespace ecat::report
