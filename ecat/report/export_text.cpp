#include "report/export_writers.h"
#include "report/report_file.h"
#include "report/report_grid.h"

#include <algorithm>
#include <cmath>

namespace ecat::report {

namespace {

// Units of the page per character column of the text: about the average width of a letter of
// the report font at 10 points.
constexpr double kUnitsPerChar = 5.75;

int charColumn(double units) { return int(std::lround(units / kUnitsPerChar)); }

// Breaks a cell's text into lines of at most `width` characters, at spaces where it can.
QStringList wrapChars(const QString &text, int width)
{
    QStringList lines;
    for (QString rest : text.split(QLatin1Char('\n'))) {
        rest = rest.trimmed();
        if (rest.isEmpty()) {
            lines << QString();
            continue;
        }
        while (rest.size() > width) {
            int cut = rest.lastIndexOf(QLatin1Char(' '), width);
            if (cut <= 0)
                cut = width;
            lines << rest.left(cut).trimmed();
            rest = rest.mid(cut).trimmed();
        }
        lines << rest;
    }
    return lines;
}

void putAt(QString &line, int at, const QString &text)
{
    if (line.size() < at + text.size())
        line.resize(at + text.size(), QLatin1Char(' '));
    line.replace(at, text.size(), text);
}

} // namespace

void writeText(const Document &document, const QString &fileName)
{
    const Grid grid = gridOf(document);
    QString out;
    for (int p = 0; p < grid.pages.size(); ++p) {
        if (p > 0)
            out += QLatin1Char('\n');
        for (const GridRow &row : grid.pages[p].rows) {
            QStringList lines;
            for (const GridCell &cell : row.cells) {
                const int start = charColumn(grid.columns[cell.column]);
                const int width = std::max(1, charColumn(grid.columns[cell.column] + grid.spanWidth(cell)) - start - 1);
                const QStringList cellLines = wrapChars(cell.text, width);
                for (int i = 0; i < cellLines.size(); ++i) {
                    if (lines.size() <= i)
                        lines << QString();
                    const QString &piece = cellLines[i];
                    int at = start;
                    if (cell.style.alignment & Qt::AlignHCenter)
                        at += (width - int(piece.size())) / 2;
                    else if (cell.style.alignment & Qt::AlignRight)
                        at += width - int(piece.size());
                    putAt(lines[i], std::max(start, at), piece);
                }
            }
            if (lines.isEmpty())
                lines << QString();
            for (const QString &line : lines) {
                QString trimmed = line;
                while (trimmed.endsWith(QLatin1Char(' ')))
                    trimmed.chop(1);
                out += trimmed + QLatin1Char('\n');
            }
        }
    }
    saveBytes(fileName, out.toUtf8());
}

} // namespace ecat::report
