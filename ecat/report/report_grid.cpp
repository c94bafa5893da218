/*
 * Turns laid-out pages into a grid of rows and cells. The columns are the distinct left edges, in
 * whole points from the margin, of every text in the document, so all pages share one set. Each
 * band then becomes rows of texts whose tops lie close together, and each visible text a cell that
 * starts at its column and spans the columns its box reaches.
 */
#include "report/report_grid.h"

#include <QSet>
#include <algorithm>
#include <cmath>

namespace ecat::report {

namespace {

// Texts whose tops lie this close share a row.
constexpr double kRowTolerance = 3;

bool shown(const PlacedText &text)
{
    // White or fully transparent texts take no cell.
    return text.style.colour != QColor(Qt::white) && text.style.colour.alpha() != 0;
}

// Rounding to whole points lets edges a fraction apart share one column.
double leftOf(const PlacedText &text, const Page &page) { return std::round(text.box.left() - page.setup.margin()); }

bool hasLineAtFoot(const PlacedBand &band)
{
    return std::any_of(band.lines.begin(), band.lines.end(), [&](const LineItem &l) {
        // A horizontal line lying within 1.5 of the band's foot.
        return std::abs(l.line.y1() - l.line.y2()) < 0.5 && std::abs(l.line.y1() - band.area.bottom()) < 1.5;
    });
}

} // namespace

double Grid::columnWidth(int column) const
{
    // The last column runs to the grid's width.
    const double right = column + 1 < columns.size() ? columns[column + 1] : width;
    return right - columns[column];
}

double Grid::spanWidth(const GridCell &cell) const
{
    double w = 0;
    // Columns past the last one add nothing.
    for (int c = cell.column; c < cell.column + cell.span && c < columns.size(); ++c)
        w += columnWidth(c);
    return w;
}

Grid gridOf(const Document &document)
{
    Grid grid;
    QSet<double> lefts;
    for (const Page &page : document.pages) {
        grid.width = std::max(grid.width, page.setup.contentWidth());
        for (const PlacedBand &band : page.bands)
            for (const PlacedText &text : band.texts) {
                lefts.insert(std::max(0.0, leftOf(text, page)));
                grid.width = std::max(grid.width, std::round(text.box.right() - page.setup.margin()));
            }
    }
    grid.columns = QVector<double>(lefts.begin(), lefts.end());
    std::sort(grid.columns.begin(), grid.columns.end());
    // Column 0 is always present, so every left edge of 0 or more has a column.
    if (grid.columns.isEmpty() || grid.columns.first() > 0)
        grid.columns.prepend(0);

    const auto columnAt = [&](double left) {
        const auto it = std::upper_bound(grid.columns.begin(), grid.columns.end(), left);
        // Index of the last column starting at or before left: with columns 0, 40 and 120, a left
        // of 50 gives 1.
        return int(it - grid.columns.begin()) - 1;
    };

    for (const Page &page : document.pages) {
        GridPage gridPage;
        gridPage.setup = page.setup;
        for (const PlacedBand &band : page.bands) {
            QVector<const PlacedText *> texts;
            for (const PlacedText &text : band.texts)
                texts << &text;
            std::stable_sort(texts.begin(), texts.end(), [](const PlacedText *a, const PlacedText *b) {
                return a->box.top() < b->box.top();
            });
            QVector<QVector<const PlacedText *>> rows;
            QVector<double> tops;
            for (const PlacedText *text : texts) {
                // A text is compared with its row's first top: texts at 0, 2 and 4 make two rows,
                // since 4 lies more than 3 below 0.
                if (rows.isEmpty() || text->box.top() > tops.last() + kRowTolerance) {
                    rows.append(QVector<const PlacedText *>());
                    tops << text->box.top();
                }
                rows.last() << text;
            }
            // A band without texts still gives one empty row, so its height is kept.
            if (rows.isEmpty()) {
                rows.append(QVector<const PlacedText *>());
                tops << band.area.top();
            }
            for (int r = 0; r < rows.size(); ++r) {
                GridRow row;
                const double next = r + 1 < rows.size() ? tops[r + 1] : band.area.bottom();
                // The first row starts at the band's top, each row ends where the next begins and
                // the last at the band's foot; a row is at least 1 tall.
                row.height = std::max(1.0, next - (r == 0 ? band.area.top() : tops[r]));
                row.lineBelow = r + 1 == rows.size() && hasLineAtFoot(band);
                QVector<const PlacedText *> cells = rows[r];
                std::stable_sort(cells.begin(), cells.end(), [](const PlacedText *a, const PlacedText *b) {
                    return a->box.left() < b->box.left();
                });
                for (const PlacedText *text : cells) {
                    if (!shown(*text))
                        continue;
                    const int column = columnAt(std::max(0.0, leftOf(*text, page)));
                    if (!row.cells.isEmpty() && row.cells.last().column == column) {
                        // Two texts starting in one column: one cell holds both.
                        GridCell &cell = row.cells.last();
                        if (!text->text.isEmpty())
                            cell.text += (cell.text.isEmpty() ? QString() : QStringLiteral(" ")) + text->text;
                        continue;
                    }
                    GridCell cell;
                    cell.column = column;
                    cell.text = text->text;
                    cell.style = text->style;
                    const double right = text->box.right() - page.setup.margin();
                    int end = column + 1;
                    // Counts the columns that begin before the text's right edge: with columns 0,
                    // 40, 120 and 200, a text from 40 to 150 spans 2.
                    while (end < grid.columns.size() && grid.columns[end] < right - 0.5)
                        ++end;
                    cell.span = end - column;
                    row.cells << cell;
                }
                // A cell reaches no further than the next one.
                for (int c = 0; c + 1 < row.cells.size(); ++c)
                    row.cells[c].span = std::min(row.cells[c].span, row.cells[c + 1].column - row.cells[c].column);
                gridPage.rows << row;
            }
        }
        grid.pages << gridPage;
    }
    return grid;
}

} // namespace ecat::report
