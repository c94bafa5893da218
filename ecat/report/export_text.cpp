/*
 * Writes a report as plain UTF-8 text laid out in character columns. For each section,
 * textColumnsOf turns the layout's columns into character widths and offsets. writeText then walks
 * the pages given by pageStarts and prints the header rows, the title on the first page only, the
 * caption rows, that page's body rows and the footer rows. Table rows go through writeRow, which
 * wraps each cell into its column and stacks the wrapped lines. Header, footer and title rows go
 * through a lambda that joins their texts and places them across the whole width.
 */
#include "report/export_writers.h"
#include "report/report_file.h"
#include "report/report_table.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace ecat::report {

namespace {

// Units of the page per character column of the text: about the average width of a letter of
// the report font at 10 points.
constexpr double kUnitsPerChar = 5.75;

// Breaks a cell's text into lines of at most `width` characters, at spaces where it can.
QStringList wrapChars(const QString &text, int width)
{
    // Needs width of at least 1; both callers ensure it. For example, "alpha beta gamma" at width
    // 10 is cut at the space at index 10 into "alpha beta" and "gamma". A word longer than width
    // is cut hard at width. Lines left blank after trimming stay as empty lines.
    QStringList lines;
    for (QString rest : text.split(QLatin1Char('\n'))) {
        rest = rest.trimmed();
        if (rest.isEmpty()) {
            lines << QString();
            continue;
        }
        while (rest.size() > width) {
            int cut = int(rest.lastIndexOf(QLatin1Char(' '), width));
            if (cut <= 0)
                cut = width;
            lines << rest.left(cut).trimmed();
            rest = rest.mid(cut).trimmed();
        }
        lines << rest;
    }
    return lines;
}

int longestWord(const QString &text)
{
    int longest = 0;
    for (const QString &word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        longest = std::max(longest, int(word.size()));
    return longest;
}

// Pads the line with spaces up to the end of the text, then overwrites from `at`, so a later cell
// replaces any earlier characters it overlaps.
void putAt(QString &line, int at, const QString &text)
{
    if (line.size() < at + text.size())
        line.resize(at + text.size(), QLatin1Char(' '));
    line.replace(at, text.size(), text);
}

// Returns the text preceded by spaces. Centred "abcd" in width 10 starts at 3 and right-aligned at
// 6; text wider than width starts at 0.
QString placed(const QString &text, int width, Qt::Alignment alignment)
{
    QString line;
    int at = 0;
    if (alignment & Qt::AlignHCenter)
        at = std::max(0, (width - int(text.size())) / 2);
    else if (alignment & Qt::AlignRight)
        at = std::max(0, width - int(text.size()));
    putAt(line, at, text);
    return line;
}

QString trimmedRight(QString line)
{
    while (line.endsWith(QLatin1Char(' ')))
        line.chop(1);
    return line;
}

// Character columns of a section: as wide as the layout's column, but no wider than its
// longest text needs, and never narrower than the longest word of its caption.
struct TextColumns {
    QVector<int> start;
    QVector<int> width;
    int total = 0;
};

// need is the longest line of the single-span cells and least is the longest caption word; spanned
// cells are not measured. A layout column 115 units wide gives round(115/5.75)-1 = 19 characters;
// with need 7 and a caption word of 8, the column gets 8. Each column starts one character after
// the previous one ends, and total drops the last gap.
TextColumns textColumnsOf(const TableSection &section)
{
    const int n = int(section.columns.size());
    QVector<int> need(n, 1);
    QVector<int> least(n, 1);
    const auto measure = [&](const TableRow &row, bool caption) {
        for (const TableCell &cell : row.cells) {
            if (cell.span != 1)
                continue;
            for (const QString &line : cell.text.split(QLatin1Char('\n')))
                need[cell.column] = std::max(need[cell.column], int(line.size()));
            if (caption)
                least[cell.column] = std::max(least[cell.column], longestWord(cell.text));
        }
    };
    for (const TableRow &row : section.captionRows)
        measure(row, true);
    for (const TableRow &row : section.rows)
        measure(row, false);
    TextColumns columns;
    for (int c = 0; c < n; ++c) {
        const int layout = std::max(1, int(std::lround(section.columns[c].width / kUnitsPerChar)) - 1);
        columns.start << columns.total;
        columns.width << std::max(least[c], std::min(layout, need[c]));
        columns.total += columns.width.last() + 1;
    }
    columns.total = std::max(1, columns.total - 1);
    return columns;
}

void writeRow(QString &out, const TableRow &row, const TextColumns &columns, const QString &pageNumber)
{
    QStringList lines;
    for (const TableCell &cell : row.cells) {
        // value() yields 0 for a column beyond the table, and the span is clipped to the last
        // column. The width runs from the cell's start to the end of its last column, gaps
        // included.
        const int start = columns.start.value(cell.column);
        const int last = std::min(int(columns.start.size()) - 1, cell.column + cell.span - 1);
        const int width = std::max(1, columns.start.value(last) + columns.width.value(last) - start);
        const QString text = cell.source == TextSource::PageNumber ? pageNumber : cell.text;
        const QStringList cellLines = wrapChars(text, width);
        // The row is as many lines tall as its tallest cell; shorter cells leave blanks below.
        for (int i = 0; i < cellLines.size(); ++i) {
            if (lines.size() <= i)
                lines << QString();
            putAt(lines[i], start, placed(cellLines[i], width, cell.style.alignment));
        }
    }
    // A row with no cells still prints one empty line.
    if (lines.isEmpty())
        lines << QString();
    for (const QString &line : lines)
        out += trimmedRight(line) + QLatin1Char('\n');
}

} // namespace

// Each page of the layout: the title on the first, the captions once, its rows, and the
// footer line with the page number; an empty line between pages.
void writeText(const Document &document, const QString &fileName)
{
    const ReportTables tables = tablesOf(document);
    QString out;
    for (const TableSection &section : tables.sections) {
        const TextColumns columns = textColumnsOf(section);
        const auto line = [&](const QVector<TableRow> &rows, const QString &pageNumber) {
            for (const TableRow &row : rows) {
                QStringList parts;
                for (const TableCell &cell : row.cells)
                    parts << (cell.source == TextSource::PageNumber ? pageNumber : cell.text);
                // Rows without cells print nothing.
                if (row.cells.isEmpty())
                    continue;
                // Centred texts stay centred; the others start where they start on the page.
                const TableCell &first = row.cells.first();
                const bool centred = first.style.alignment & Qt::AlignHCenter;
                for (const QString &piece : wrapChars(parts.join(QLatin1Char(' ')), columns.total)) {
                    // The first cell's left edge, as a share of the section width, gives the
                    // offset. A cell halfway across with total 80 starts at 40, clamped so the
                    // piece still ends inside total.
                    const int at = std::clamp(int(std::lround(first.left / section.width() * columns.total)), 0,
                                              std::max(0, columns.total - int(piece.size())));
                    out += trimmedRight(centred ? placed(piece, columns.total, Qt::AlignHCenter) : QString(at, QLatin1Char(' ')) + piece)
                           + QLatin1Char('\n');
                }
            }
        };
        // Page p covers rows from starts[p] up to the next start or the end, and its number is
        // firstPageNumber + p. The captions are repeated at the top of every page.
        QVector<int> starts = section.pageStarts;
        starts.prepend(0);
        for (int p = 0; p < starts.size(); ++p) {
            // The blank line separates pages both within and across sections, but is not written
            // before the first page.
            if (!out.isEmpty())
                out += QLatin1Char('\n');
            const QString pageNumber = QString::number(section.firstPageNumber + p);
            line(section.headerRows, pageNumber);
            if (p == 0)
                line(section.titleRows, pageNumber);
            for (const TableRow &row : section.captionRows)
                writeRow(out, row, columns, pageNumber);
            const int end = p + 1 < starts.size() ? starts[p + 1] : int(section.rows.size());
            for (int r = starts[p]; r < end; ++r)
                writeRow(out, section.rows[r], columns, pageNumber);
            line(section.footerRows, pageNumber);
        }
    }
    saveBytes(fileName, out.toUtf8());
}

} // namespace ecat::report
