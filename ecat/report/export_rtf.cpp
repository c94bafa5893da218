#include "report/export_writers.h"
#include "report/report_file.h"
#include "report/report_table.h"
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

// A paragraph too small to see: what RTF needs between two tables and before a section ends.
const QByteArray kThinParagraph = "\\pard\\plain\\fs2\\sl-20\\slmult0";

// The section's page: size, margins, orientation, and where its page numbers start. The bottom
// margin holds the footer, so that the text area is the one the layout filled.
// `previous` is the section before, if any: page numbers that go on from it are left to the
// reader, which counts on by itself (LibreOffice ignores a start number after the first).
QByteArray sectionOf(const TableSection &section, double footerHeight, const TableSection *previous)
{
    const bool first = !previous;
    const PageSetup &setup = section.setup;
    const QByteArray margin = QByteArray::number(twips(setup.margin()));
    // The first section breaks nothing: LibreOffice would start the document with an empty page.
    QByteArray s = QByteArray(first ? "\\sectd" : "\\sectd\\sbkpage") + "\\pgwsxn" + QByteArray::number(twips(setup.pageWidth())) + "\\pghsxn"
                   + QByteArray::number(twips(setup.pageHeight()));
    s += "\\marglsxn" + margin + "\\margrsxn" + margin + "\\margtsxn" + margin + "\\margbsxn"
         + QByteArray::number(twips(setup.margin() + footerHeight)) + "\\headery" + margin + "\\footery" + margin;
    if (setup.orientation == Orientation::Landscape)
        s += "\\lndscpsxn";
    if (!previous || section.firstPageNumber != previous->firstPageNumber + previous->pageCount)
        s += "\\pgnstarts" + QByteArray::number(section.firstPageNumber) + "\\pgnrestart";
    s += "\\pgndec";
    return s + '\n';
}

QByteArray alignmentOf(const TextStyle &style)
{
    return (style.alignment & Qt::AlignHCenter) ? "\\qc" : (style.alignment & Qt::AlignRight) ? "\\qr" : "\\ql";
}

class RtfWriter {
public:
    // Text runs in the style of `cell`; a page number is a PAGE field.
    QByteArray run(const TableCell &cell)
    {
        QByteArray out = "{\\f0\\fs" + QByteArray::number(std::lround(cell.style.pointSize * 2));
        if (cell.style.bold)
            out += "\\b";
        out += "\\cf" + QByteArray::number(colours.index(cell.style.colour)) + ' ';
        if (cell.source == TextSource::PageNumber)
            out += "{\\field{\\*\\fldinst PAGE }{\\fldrslt " + rtfText(cell.text) + "}}";
        else
            out += rtfText(cell.text);
        return out + '}';
    }

    // Rows outside the table (title, page header and footer) as paragraphs.
    QByteArray paragraphs(const QVector<TableRow> &rows, double width)
    {
        QByteArray out;
        for (const TableRow &row : rows) {
            if (row.cells.isEmpty())
                continue;
            TextStyle placed;
            placed.alignment = placeOf(row, width);
            out += "\\pard\\plain" + alignmentOf(placed);
            for (int i = 0; i < row.cells.size(); ++i)
                out += (i > 0 ? "{ }" : "") + run(row.cells[i]);
            out += "\\par\n";
        }
        return out;
    }

    QByteArray tableRow(const TableSection &section, const TableRow &row, bool repeated)
    {
        // One cell per column, a text's cell reaching over the columns it spans.
        struct Cell { int column, span; const TableCell *text; };
        QList<Cell> cells;
        int column = 0;
        for (const TableCell &cell : row.cells) {
            for (; column < cell.column; ++column)
                cells << Cell{column, 1, nullptr};
            cells << Cell{cell.column, cell.span, &cell};
            column = cell.column + cell.span;
        }
        for (; column < section.columns.size(); ++column)
            cells << Cell{column, 1, nullptr};
        QByteArray out = "\\trowd\\trgaph28\\trpaddt0\\trpaddb0\\trpaddft3\\trpaddfb3\\trleft0\\trrh" + QByteArray::number(twips(row.height));
        if (repeated)
            out += "\\trhdr";
        for (const Cell &cell : cells) {
            if (row.lineAbove || row.framed)
                out += "\\clbrdrt\\brdrs\\brdrw10";
            if (row.lineBelow || row.framed)
                out += "\\clbrdrb\\brdrs\\brdrw10";
            if (row.framed)
                out += "\\clbrdrl\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10";
            const TableColumn &last = section.columns[cell.column + cell.span - 1];
            out += "\\cellx" + QByteArray::number(twips(last.left + last.width));
        }
        out += '\n';
        for (const Cell &cell : cells) {
            out += "\\pard\\plain\\intbl";
            if (cell.text)
                out += alignmentOf(cell.text->style) + run(*cell.text);
            out += "\\cell\n";
        }
        return out + "\\row\n";
    }

    ColourTable colours;
};

double footerHeight(const TableSection &section)
{
    double height = 0;
    for (const TableRow &row : section.footerRows)
        height += row.height;
    return height;
}

} // namespace

// One section per report with its page set-up, its page header and footer as RTF headers and
// footers with the page number as a field, and its table: the column captions as a header row
// that repeats, pages broken where the layout broke them.
void writeRtf(const Document &document, const QString &fileName)
{
    const ReportTables tables = tablesOf(document);
    RtfWriter rtf;
    rtf.colours.index(Qt::black);
    QByteArray body;
    for (int s = 0; s < tables.sections.size(); ++s) {
        const TableSection &section = tables.sections[s];
        if (s > 0)
            body += kThinParagraph + "\\sect\n";
        body += sectionOf(section, footerHeight(section), s > 0 ? &tables.sections[s - 1] : nullptr);
        if (!section.headerRows.isEmpty())
            body += "{\\header " + rtf.paragraphs(section.headerRows, section.width()) + "}\n";
        if (!section.footerRows.isEmpty())
            body += "{\\footer " + rtf.paragraphs(section.footerRows, section.width()) + "}\n";
        body += rtf.paragraphs(section.titleRows, section.width());
        if (section.columns.isEmpty())
            continue;
        for (const TableRow &row : section.captionRows)
            body += rtf.tableRow(section, row, true);
        for (int r = 0; r < section.rows.size(); ++r) {
            if (section.pageStarts.contains(r)) {
                body += kThinParagraph + "\\pagebb\\par\n";
                for (const TableRow &row : section.captionRows)
                    body += rtf.tableRow(section, row, true);
            }
            body += rtf.tableRow(section, section.rows[r], false);
        }
    }
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1251\\deff0\\uc1\n{\\fonttbl{\\f0\\fswiss\\fcharset204 "
                     + reportFontFamily().toLatin1() + ";}}\n" + rtf.colours.table();
    out += "{\\info{\\title " + rtfText(tables.title) + "}}\n";
    if (!tables.sections.isEmpty()) {
        const PageSetup &first = tables.sections.first().setup;
        out += "\\paperw" + QByteArray::number(twips(first.pageWidth())) + "\\paperh"
               + QByteArray::number(twips(first.pageHeight()));
        if (first.orientation == Orientation::Landscape)
            out += "\\landscape";
        out += '\n';
    }
    out += body + kThinParagraph + "\\par\n}\n";
    saveBytes(fileName, out);
}

} // namespace ecat::report
