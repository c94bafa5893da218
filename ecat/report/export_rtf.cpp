#include "report/export_writers.h"
#include "report/report_file.h"
#include "report/report_grid.h"
#include "report/report_text.h"

#include <QList>
#include <cmath>

namespace ecat::report {

namespace {

// Twips (1/1440 inch) of page units.
long twips(double units) { return std::lround(units * 1440.0 / kUnitsPerInch); }

// Text in RTF: ASCII as it stands, everything else as \uN with '?' for readers without Unicode.
QByteArray rtfText(const QString &text)
{
    QByteArray out;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\n') {
            out += "\\line ";
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u >= 0x20 && u < 0x80) {
            out += char(u);
        } else if (u >= 0x80) {
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    return out;
}

QByteArray sectionOf(const PageSetup &setup)
{
    QByteArray s = "\\sectd\\sbkpage\\pgwsxn" + QByteArray::number(twips(setup.pageWidth())) + "\\pghsxn"
                   + QByteArray::number(twips(setup.pageHeight()));
    const QByteArray margin = QByteArray::number(twips(setup.margin()));
    s += "\\marglsxn" + margin + "\\margrsxn" + margin + "\\margtsxn" + margin + "\\margbsxn" + margin;
    if (setup.orientation == Orientation::Landscape)
        s += "\\lndscpsxn";
    return s + '\n';
}

class ColourTable {
public:
    int index(const QColor &colour)
    {
        const QRgb rgb = colour.rgb();
        int i = int(m_colours.indexOf(rgb));
        if (i < 0) {
            m_colours << rgb;
            i = int(m_colours.size()) - 1;
        }
        return i + 1; // entry 0 is the default colour
    }
    QByteArray table() const
    {
        QByteArray t = "{\\colortbl;";
        for (QRgb rgb : m_colours)
            t += "\\red" + QByteArray::number(qRed(rgb)) + "\\green" + QByteArray::number(qGreen(rgb)) + "\\blue"
                 + QByteArray::number(qBlue(rgb)) + ';';
        return t + "}\n";
    }

private:
    QList<QRgb> m_colours;
};

} // namespace

void writeRtf(const Document &document, const QString &fileName)
{
    const Grid grid = gridOf(document);
    ColourTable colours;
    colours.index(Qt::black);
    QByteArray body;
    for (int p = 0; p < grid.pages.size(); ++p) {
        const GridPage &page = grid.pages[p];
        if (p > 0)
            body += "\\sect";
        body += sectionOf(page.setup);
        for (const GridRow &row : page.rows) {
            // Cells: the texts and, between them, empty cells over the columns they leave free.
            struct Cell { int column, span; const GridCell *text; };
            QList<Cell> cells;
            int column = 0;
            for (const GridCell &cell : row.cells) {
                if (cell.column > column)
                    cells << Cell{column, cell.column - column, nullptr};
                cells << Cell{cell.column, cell.span, &cell};
                column = cell.column + cell.span;
            }
            if (column < grid.columns.size())
                cells << Cell{column, int(grid.columns.size()) - column, nullptr};
            body += "\\trowd\\trgaph28\\trleft0\\trrh" + QByteArray::number(twips(row.height));
            for (const Cell &cell : cells) {
                if (row.lineBelow)
                    body += "\\clbrdrb\\brdrs\\brdrw10";
                const int last = cell.column + cell.span - 1;
                const double right = last + 1 < grid.columns.size() ? grid.columns[last + 1] : grid.width;
                body += "\\cellx" + QByteArray::number(twips(right));
            }
            body += '\n';
            for (const Cell &cell : cells) {
                body += "\\pard\\intbl";
                if (cell.text) {
                    const TextStyle &style = cell.text->style;
                    body += (style.alignment & Qt::AlignHCenter) ? "\\qc" : (style.alignment & Qt::AlignRight) ? "\\qr" : "\\ql";
                    body += "{\\f0\\fs" + QByteArray::number(std::lround(style.pointSize * 2));
                    if (style.bold)
                        body += "\\b";
                    body += "\\cf" + QByteArray::number(colours.index(style.colour)) + ' ';
                    body += rtfText(cell.text->text) + '}';
                }
                body += "\\cell\n";
            }
            body += "\\row\n";
        }
    }
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1251\\deff0\\uc1\n{\\fonttbl{\\f0\\fswiss\\fcharset204 "
                     + reportFontFamily().toLatin1() + ";}}\n" + colours.table();
    if (!grid.pages.isEmpty()) {
        const PageSetup &first = grid.pages.first().setup;
        out += "\\paperw" + QByteArray::number(twips(first.pageWidth())) + "\\paperh"
               + QByteArray::number(twips(first.pageHeight()));
        if (first.orientation == Orientation::Landscape)
            out += "\\landscape";
        out += '\n';
    }
    out += body + "}\n";
    saveBytes(fileName, out);
}

} // namespace ecat::report
