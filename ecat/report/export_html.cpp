/*
 * Writes a report as one HTML or XHTML file. tablesOf turns the document into sections, and each
 * section is written as its header and title rows, as paragraphs, followed by one table of its
 * columns, caption rows and rows. HtmlWriter keeps only the XHTML choice, which decides how empty
 * elements and line breaks are closed. alignOf and cellStyle are shared by paragraphs and table
 * cells. The whole text is built in memory and saved as UTF-8 in a single saveBytes call.
 */
#include "report/export_writers.h"
#include "report/report_file.h"
#include "report/report_table.h"
#include "report/report_text.h"

#include <cmath>

namespace ecat::report {

namespace {

// Screen pixels (96 to the inch) of page units.
long px(double units) { return std::lround(units * 96.0 / kUnitsPerInch); }

QString escaped(const QString &text, bool xhtml)
{
    // Escaping comes first, so the break tags put in for newlines are not escaped themselves.
    QString out = text.toHtmlEscaped();
    out.replace(QLatin1Char('\n'), xhtml ? QStringLiteral("<br />") : QStringLiteral("<br>"));
    return out;
}

QString alignOf(const TextStyle &style)
{
    // Centre is tested before right, so an alignment carrying both counts as centre; anything else
    // is left.
    return (style.alignment & Qt::AlignHCenter) ? QStringLiteral("center")
           : (style.alignment & Qt::AlignRight) ? QStringLiteral("right")
                                                : QStringLiteral("left");
}

// Widths, alignment and lines are written twice: as attributes, which every reader takes
// (word processors ignore most CSS), and as CSS for browsers.
QString cellStyle(const TableRow &row, const TextStyle &style)
{
    QStringList css;
    css << QStringLiteral("text-align:%1").arg(alignOf(style));
    if (style.bold)
        css << QStringLiteral("font-weight:bold");
    // 10pt is the body size set in the style sheet, so only other sizes are written out.
    if (!qFuzzyCompare(style.pointSize, 10.0))
        css << QStringLiteral("font-size:%1pt").arg(style.pointSize);
    if (style.colour != QColor(Qt::black))
        css << QStringLiteral("color:%1").arg(style.colour.name());
    if (!style.family.isEmpty())
        css << QStringLiteral("font-family:'%1'").arg(QString(style.family).remove(QLatin1Char('\'')));
    const QString line = QStringLiteral("1px solid #000000");
    // A framed row gets all four borders; lineAbove and lineBelow give only the top or the bottom
    // one.
    if (row.lineAbove || row.framed)
        css << QStringLiteral("border-top:") + line;
    if (row.lineBelow || row.framed)
        css << QStringLiteral("border-bottom:") + line;
    if (row.framed)
        css << QStringLiteral("border-left:") + line << QStringLiteral("border-right:") + line;
    return css.join(QLatin1Char(';'));
}

class HtmlWriter {
public:
    explicit HtmlWriter(bool xhtml) : m_xhtml(xhtml) {}

    // Only boldness is put into the run; alignment, size, colour and lines go on the enclosing
    // element.
    QString run(const TableCell &cell) const
    {
        QString text = escaped(cell.text, m_xhtml);
        if (cell.style.bold)
            text = QStringLiteral("<b>%1</b>").arg(text);
        return text;
    }

    QString paragraphs(const QVector<TableRow> &rows, bool pageBreak) const
    {
        QString out;
        for (const TableRow &row : rows) {
            // An empty row is skipped before pageBreak is cleared, so the break moves on to the
            // first row that is written.
            if (row.cells.isEmpty())
                continue;
            // The first cell's style governs the whole paragraph, and the cells are joined by
            // single spaces.
            const TextStyle &style = row.cells.first().style;
            QString css = cellStyle(row, style);
            if (pageBreak)
                css += QStringLiteral(";page-break-before:always");
            pageBreak = false;
            QStringList parts;
            for (const TableCell &cell : row.cells)
                parts << run(cell);
            QString text = parts.join(QLatin1Char(' '));
            // A size other than 10pt is given to the paragraph's text a second time, on an inner
            // span, besides the paragraph's CSS.
            if (!qFuzzyCompare(style.pointSize, 10.0))
                text = QStringLiteral("<span style=\"font-size:%1pt\">%2</span>").arg(style.pointSize).arg(text);
            out += QStringLiteral("<p align=\"%1\" style=\"%2\">%3</p>\n").arg(alignOf(style), css, text);
        }
        return out;
    }

    QString row(const TableSection &section, const TableRow &row, bool caption) const
    {
        const QString tag = caption ? QStringLiteral("th") : QStringLiteral("td");
        QString out = QStringLiteral("<tr>");
        int column = 0;
        // Writes one cell over the columns first to first+span-1, as wide as the distance from the
        // first column's left edge to the last column's right edge. Example: columns at left 0
        // width 100 and left 100 width 50 give a span-2 cell of 150 units, then converted by px.
        const auto cell = [&](int first, int span, const TableCell *text) {
            const TableColumn &last = section.columns[first + span - 1];
            const long width = px(last.left + last.width - section.columns[first].left);
            // A filler cell has the default style but still takes the row's border lines, so a
            // frame or rule runs across the whole row.
            const TextStyle style = text ? text->style : TextStyle();
            out += QStringLiteral("<%1%2 width=\"%3\" align=\"%4\" valign=\"top\" style=\"%5\">%6</%1>")
                       .arg(tag, span > 1 ? QStringLiteral(" colspan=\"%1\"").arg(span) : QString())
                       .arg(width)
                       .arg(alignOf(style), cellStyle(row, style), text ? run(*text) : QString());
        };
        for (const TableCell &c : row.cells) {
            // Cells are taken in the order given. Any column that no cell covers gets an empty
            // cell: with three columns and one cell at column 1, the row is empty, cell, empty
            // (the last filled after the loop).
            for (; column < c.column; ++column)
                cell(column, 1, nullptr);
            cell(c.column, c.span, &c);
            column = c.column + c.span;
        }
        for (; column < section.columns.size(); ++column)
            cell(column, 1, nullptr);
        return out + QStringLiteral("</tr>\n");
    }

    QString table(const TableSection &section) const
    {
        const QString end = m_xhtml ? QStringLiteral(" />") : QStringLiteral(">");
        // The table's width is written both as an attribute and as CSS pixels, like the column
        // widths in the colgroup.
        QString out = QStringLiteral("<table width=\"%1\" border=\"0\" cellpadding=\"2\" cellspacing=\"0\" style=\"width:%1px\">\n")
                          .arg(px(section.width()));
        out += QStringLiteral("<colgroup>");
        for (const TableColumn &column : section.columns)
            out += QStringLiteral("<col width=\"%1\"%2").arg(px(column.width)).arg(end);
        out += QStringLiteral("</colgroup>\n");
        // Caption rows form the table head, which the style sheet shows as a header group so that
        // print repeats it.
        if (!section.captionRows.isEmpty()) {
            out += QStringLiteral("<thead>\n");
            for (const TableRow &r : section.captionRows)
                out += row(section, r, true);
            out += QStringLiteral("</thead>\n");
        }
        out += QStringLiteral("<tbody>\n");
        for (const TableRow &r : section.rows)
            out += row(section, r, false);
        if (section.rows.isEmpty()) // a table must hold a row
            out += QStringLiteral("<tr><td></td></tr>\n");
        return out + QStringLiteral("</tbody>\n</table>\n");
    }

private:
    bool m_xhtml;
};

} // namespace

// One table per report: its title above it, the column captions as the table's head, which
// browsers repeat on every printed page. A screen page has no pages, so the page footer with
// its page number is left out; a new report starts on a new printed page.
void writeHtml(const Document &document, const QString &fileName, bool xhtml)
{
    const ReportTables tables = tablesOf(document);
    // An empty language becomes ru; any other language is escaped before going into the
    // attributes.
    const QString language = tables.language.isEmpty() ? QStringLiteral("ru") : tables.language.toHtmlEscaped();
    QString out;
    if (xhtml) {
        out += QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
                              "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n"
                              "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"%1\" lang=\"%1\">\n")
                   .arg(language);
        out += QStringLiteral("<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\" />\n");
    } else {
        out += QStringLiteral("<!DOCTYPE html>\n<html lang=\"%1\">\n<head>\n<meta charset=\"UTF-8\">\n").arg(language);
    }
    out += QStringLiteral("<title>%1</title>\n").arg(escaped(tables.title, xhtml));
    // Only the first section's page setup is used for the @page rule of the whole file; with no
    // sections, the default setup is used.
    const PageSetup page = tables.sections.isEmpty() ? PageSetup() : tables.sections.first().setup;
    out += QStringLiteral("<style type=\"text/css\">\n"
                          "@page { size: A4 %1; margin: %2mm; }\n"
                          "body { font-family: '%3', Arial, sans-serif; font-size: 10pt; }\n"
                          "table { border-collapse: collapse; table-layout: fixed; }\n"
                          "td, th { vertical-align: top; font-weight: normal; }\n"
                          "thead { display: table-header-group; }\n"
                          "</style>\n</head>\n<body>\n")
               .arg(page.orientation == Orientation::Landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"))
               .arg(page.marginMm)
               .arg(reportFontFamily());
    const HtmlWriter html(xhtml);
    for (int s = 0; s < tables.sections.size(); ++s) {
        const TableSection &section = tables.sections[s];
        // Every section but the first starts a new printed page. The break goes on the first
        // header paragraph; title rows carry it only if the header wrote nothing; if neither wrote
        // anything, an empty div carries it.
        const bool breakBefore = s > 0;
        QString head = html.paragraphs(section.headerRows, breakBefore);
        head += html.paragraphs(section.titleRows, breakBefore && head.isEmpty());
        if (breakBefore && head.isEmpty())
            head = QStringLiteral("<div style=\"page-break-before:always\"></div>\n");
        out += head;
        // A section without columns gets only its heading and no table.
        if (!section.columns.isEmpty())
            out += html.table(section);
    }
    out += QStringLiteral("</body>\n</html>\n");
    saveBytes(fileName, out.toUtf8());
}

} // namespace ecat::report
