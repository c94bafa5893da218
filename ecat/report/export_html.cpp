#include "report/export_writers.h"
#include "report/report_file.h"
#include "report/report_grid.h"
#include "report/report_text.h"

#include <cmath>

namespace ecat::report {

namespace {

// Screen pixels (96 to the inch) of page units.
QString px(double units) { return QString::number(std::lround(units * 96.0 / kUnitsPerInch)) + QStringLiteral("px"); }

QString escaped(const QString &text, bool xhtml)
{
    QString out = text.toHtmlEscaped();
    out.replace(QLatin1Char('\n'), xhtml ? QStringLiteral("<br />") : QStringLiteral("<br>"));
    return out;
}

QString cellStyle(const GridCell &cell, const Grid &grid)
{
    QStringList style;
    style << QStringLiteral("width:%1").arg(px(grid.spanWidth(cell)));
    if (cell.style.alignment & Qt::AlignHCenter)
        style << QStringLiteral("text-align:center");
    else if (cell.style.alignment & Qt::AlignRight)
        style << QStringLiteral("text-align:right");
    if (cell.style.bold)
        style << QStringLiteral("font-weight:bold");
    if (!qFuzzyCompare(cell.style.pointSize, 10.0))
        style << QStringLiteral("font-size:%1pt").arg(cell.style.pointSize);
    if (cell.style.colour != QColor(Qt::black))
        style << QStringLiteral("color:%1").arg(cell.style.colour.name());
    if (!cell.style.family.isEmpty())
        style << QStringLiteral("font-family:'%1'").arg(QString(cell.style.family).remove(QLatin1Char('\'')));
    return style.join(QLatin1Char(';'));
}

} // namespace

void writeHtml(const Document &document, const QString &fileName, bool xhtml)
{
    const Grid grid = gridOf(document);
    const QString endTag = xhtml ? QStringLiteral(" />") : QStringLiteral(">");
    QString out;
    if (xhtml) {
        out += QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
                              "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n"
                              "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"ru\" lang=\"ru\">\n");
        out += QStringLiteral("<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\" />\n");
    } else {
        out += QStringLiteral("<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"UTF-8\">\n");
    }
    out += QStringLiteral("<title>%1</title>\n").arg(escaped(document.title, xhtml));
    out += QStringLiteral("<style type=\"text/css\">\n"
                          "body { font-family: '%1', Arial, sans-serif; font-size: 10pt; }\n"
                          "table { border-collapse: collapse; table-layout: fixed; }\n"
                          "td { padding: 0 1px; vertical-align: top; }\n"
                          "td.below { border-bottom: 1px solid black; }\n"
                          "div.page { page-break-after: always; margin-bottom: 2em; }\n"
                          "</style>\n</head>\n<body>\n")
               .arg(reportFontFamily());
    for (const GridPage &page : grid.pages) {
        out += QStringLiteral("<div class=\"page\">\n<table style=\"width:%1\">\n").arg(px(grid.width));
        // One set of columns for every row, so that cells of the same position line up.
        for (int c = 0; c < grid.columns.size(); ++c)
            out += QStringLiteral("<col style=\"width:%1\"%2\n").arg(px(grid.columnWidth(c)), endTag);
        for (const GridRow &row : page.rows) {
            const QString below = row.lineBelow ? QStringLiteral(" class=\"below\"") : QString();
            out += QStringLiteral("<tr style=\"height:%1\">").arg(px(row.height));
            int column = 0;
            const auto gap = [&](int to) {
                if (to > column)
                    out += QStringLiteral("<td%1%2></td>")
                               .arg(to - column > 1 ? QStringLiteral(" colspan=\"%1\"").arg(to - column) : QString(), below);
                column = to;
            };
            for (const GridCell &cell : row.cells) {
                gap(cell.column);
                out += QStringLiteral("<td%1%2 style=\"%3\">%4</td>")
                           .arg(cell.span > 1 ? QStringLiteral(" colspan=\"%1\"").arg(cell.span) : QString(), below,
                                cellStyle(cell, grid), escaped(cell.text, xhtml));
                column = cell.column + cell.span;
            }
            gap(int(grid.columns.size()));
            out += QStringLiteral("</tr>\n");
        }
        out += QStringLiteral("</table>\n</div>\n");
    }
    out += QStringLiteral("</body>\n</html>\n");
    saveBytes(fileName, out.toUtf8());
}

} // namespace ecat::report
