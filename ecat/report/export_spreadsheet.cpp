/*
 * Writes a report's tables as a one-sheet xlsx workbook through libxlsxwriter. writeSheet picks a
 * main section whose columns become the sheet's columns and widths, then passes the title, caption
 * and body rows of every section, in order, to one SheetWriter. The SheetWriter keeps the running
 * sheet row and places cells by column index for the main section, or by their left and right
 * edges for the others. Cell formats are built once per distinct FormatKey and cached in Formats.
 * After the rows, the print settings come from the main section: repeated caption rows, header and
 * footer text, orientation, margins and a one-page width.
 */
#include "report/export_writers.h"
#include "report/report_error.h"
#include "report/report_table.h"
#include "report/report_text.h"

#include "workbook/workbook_error.h"
#include "workbook/xlsx_writer.h"

#include <QHash>
#include <QMap>
#include <cmath>
#include <xlsxwriter.h>

namespace ecat::report {

namespace {

// Sheet column widths count characters of the default font (7 pixels at 96 dots per inch);
// row heights count points.
double columnChars(double units) { return std::max(1.0, units * 96.0 / kUnitsPerInch / 7.0); }
double rowPoints(double units) { return units * 72.0 / kUnitsPerInch; }
// Margins in libxlsxwriter are given in inches; this is used for all four page margins.
double inches(double units) { return units / kUnitsPerInch; }

QString sheetName(const QString &title)
{
    // Each forbidden character becomes a space before the cut to 31, so "Sales/Costs" becomes
    // "Sales Costs". A title made only of such characters trims to empty and falls back to
    // "Report".
    QString name = title;
    // At most 31 characters, none of []:*?/\ and no apostrophe at the ends.
    for (const QChar bad : QStringLiteral("[]:*?/\\'"))
        name.replace(bad, QLatin1Char(' '));
    name = name.left(31).trimmed();
    return name.isEmpty() ? QStringLiteral("Report") : name;
}

// Header and footer texts: "&" is the codes' escape, the page number is "&P".
QString headerFooterText(const QVector<TableRow> &rows, double width)
{
    // The alignment comes from the last row that has cells, through placeOf, and applies to all
    // lines. Each row's cells are joined by single spaces, a page number becomes "&P" and a
    // literal "&" is doubled, so "R&D" reads "R&&D". If every line is empty the result is empty,
    // and writeSheet then sets no header or footer.
    QStringList lines;
    Qt::Alignment alignment = Qt::AlignLeft;
    for (const TableRow &row : rows) {
        QString line;
        for (const TableCell &cell : row.cells) {
            if (!line.isEmpty())
                line += QLatin1Char(' ');
            line += cell.source == TextSource::PageNumber ? QStringLiteral("&P") : QString(cell.text).replace(QLatin1Char('&'), QLatin1String("&&"));
        }
        if (!row.cells.isEmpty())
            alignment = placeOf(row, width);
        lines << line;
    }
    if (lines.join(QString()).isEmpty())
        return {};
    // Right is tested before centre here, the reverse of horizontalOf, so an alignment carrying
    // both flags prints on the right.
    const QString position = (alignment & Qt::AlignRight) ? QStringLiteral("&R") : (alignment & Qt::AlignHCenter) ? QStringLiteral("&C") : QStringLiteral("&L");
    return position + lines.join(QLatin1Char('\n'));
}

// The look of one sheet cell; equal keys share one libxlsxwriter format.
struct FormatKey {
    bool bold = false;
    double pointSize = 10;
    int horizontal = 0;  // 0 left, 1 centre, 2 right
    int decimals = -1;   // a number format; -1: none
    bool top = false, bottom = false, left = false, right = false;

    bool operator==(const FormatKey &o) const
    {
        // pointSize is compared exactly, so 10 and 10.0001 make two formats.
        return bold == o.bold && pointSize == o.pointSize && horizontal == o.horizontal && decimals == o.decimals
               && top == o.top && bottom == o.bottom && left == o.left && right == o.right;
    }
};

size_t qHash(const FormatKey &k, size_t seed = 0)
{
    // Hashes the same fields that operator== compares, through one formatted string, so equal keys
    // always hash alike.
    return ::qHash(QString::asprintf("%d %g %d %d %d%d%d%d", k.bold, k.pointSize, k.horizontal, k.decimals, k.top, k.bottom,
                                     k.left, k.right),
                   seed);
}

// A cache of formats keyed by FormatKey. The lxw_format pointers come from workbook_add_format and
// belong to the workbook; the cache only looks them up.
class Formats {
public:
    explicit Formats(lxw_workbook *book) : m_book(book) {}

    lxw_format *get(const FormatKey &key)
    {
        // A null value from QHash means the key has not been seen yet.
        if (lxw_format *known = m_formats.value(key))
            return known;
        lxw_format *f = workbook_add_format(m_book);
        format_set_font_name(f, reportFontFamily().toUtf8().constData());
        format_set_font_size(f, key.pointSize);
        if (key.bold)
            format_set_bold(f);
        // Horizontal code 1 is centre, 2 is right and anything else is left. Every format is also
        // aligned to the top and wraps its text.
        format_set_align(f, key.horizontal == 1 ? LXW_ALIGN_CENTER : key.horizontal == 2 ? LXW_ALIGN_RIGHT : LXW_ALIGN_LEFT);
        format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
        format_set_text_wrap(f);
        if (key.decimals >= 0) {
            // decimals 0 gives the pattern "0"; decimals 2 gives "0.00".
            const QByteArray pattern = key.decimals == 0 ? QByteArray("0") : "0." + QByteArray(key.decimals, '0');
            format_set_num_format(f, pattern.constData());
        }
        if (key.top)
            format_set_top(f, LXW_BORDER_THIN);
        if (key.bottom)
            format_set_bottom(f, LXW_BORDER_THIN);
        if (key.left)
            format_set_left(f, LXW_BORDER_THIN);
        if (key.right)
            format_set_right(f, LXW_BORDER_THIN);
        m_formats.insert(key, f);
        return f;
    }

private:
    lxw_workbook *m_book;
    QHash<FormatKey, lxw_format *> m_formats;
};

// Maps an alignment to FormatKey::horizontal, with centre taking precedence over right.
int horizontalOf(Qt::Alignment alignment)
{
    return (alignment & Qt::AlignHCenter) ? 1 : (alignment & Qt::AlignRight) ? 2 : 0;
}

// The section whose columns the sheet takes: the one with a table header, else the first.
int mainSection(const ReportTables &tables)
{
    for (int s = 0; s < tables.sections.size(); ++s)
        if (!tables.sections[s].captionRows.isEmpty())
            return s;
    // With no caption rows anywhere, or with no sections at all, section 0 is chosen; writeSheet
    // returns before using it when there are no sections.
    return 0;
}

// Writes rows top to bottom into one worksheet. m_row advances by one on each writeRow call, so
// the rows of all sections follow each other without gaps.
class SheetWriter {
public:
    SheetWriter(lxw_workbook *book, lxw_worksheet *sheet, const QVector<TableColumn> &columns)
        : m_sheet(sheet), m_formats(book), m_columns(columns)
    {
    }

    // Turns any libxlsxwriter error into a ReportError carrying the library's message, so the
    // first failing call stops the export.
    void check(lxw_error error) const
    {
        if (error != LXW_NO_ERROR)
            throw ReportError(QString::fromUtf8(lxw_strerror(error)));
    }

    // Rows of a section whose columns are not the sheet's go to the sheet column under their left edge.
    int sheetColumn(const TableCell &cell, bool own) const
    {
        if (own)
            return cell.column;
        // Picks the last sheet column whose left edge is at or left of the cell's left edge, with
        // half a unit of tolerance. With column lefts 0, 100 and 200, a cell at 150 goes to column
        // 1; a cell left of every column goes to column 0.
        int found = 0;
        for (int c = 0; c < m_columns.size(); ++c)
            if (m_columns[c].left <= cell.left + 0.5)
                found = c;
        return found;
    }

    // `own`: the row has the sheet's columns; otherwise its cells go by their left edges.
    void writeRow(const TableRow &row, bool own, bool wholeWidth = false)
    {
        // The row height is set first, in points, before any cell of the row is written.
        check(worksheet_set_row(m_sheet, lxw_row_t(m_row), rowPoints(row.height), nullptr));
        const int last = int(m_columns.size()) - 1;
        // A row of another report takes the column under its text, each cell at least one
        // column right of the one before, so that no two texts fall into one cell.
        QVector<int> starts;
        // Main-section cells keep their own column. For other rows, a cell that maps to column 1
        // after one already placed in column 1 moves to column 2, but never past the last column.
        for (const TableCell &cell : row.cells)
            starts << (own || starts.isEmpty() ? sheetColumn(cell, own) : std::min(last, std::max(starts.last() + 1, sheetColumn(cell, own))));
        // Lines as drawn: every column of a row with a line at its foot or top gets the border.
        if (row.lineAbove || row.lineBelow || row.framed)
            for (int c = 0; c <= last; ++c)
                if (!starts.contains(c) && !coveredBy(row, starts, c, own))
                    check(worksheet_write_blank(m_sheet, lxw_row_t(m_row), lxw_col_t(c), m_formats.get(borderKey(row, {}))));
        for (int i = 0; i < row.cells.size(); ++i) {
            const TableCell &cell = row.cells[i];
            const int first = starts[i];
            // A main-section cell covers its span. Otherwise the cell starts in one column and
            // widens while the next column begins left of its right edge, less half a unit.
            int end = own ? first + cell.span - 1 : first;
            if (!own)
                while (end < last && m_columns[end + 1].left < cell.right - 0.5)
                    ++end;
            // This happens when capping at the last column put two cells into the same column; the
            // later cell is then dropped.
            if (i > 0 && first <= starts[i - 1])
                continue; // no column left for it
            // A cell never reaches into the start column of the cell after it.
            if (i + 1 < row.cells.size())
                end = std::min(end, starts[i + 1] - 1);
            // Title rows stretch to the last sheet column.
            if (wholeWidth)
                end = last;
            // Keeps at least one column when the clipping above put end before first.
            end = std::max(first, end);
            FormatKey key = borderKey(row, cell.style);
            const bool number = cell.value.kind == CellValue::Kind::Number;
            // A number carries its decimals into the key, so the same style with 0 and with 2
            // decimals gives two formats.
            if (number)
                key.decimals = cell.value.decimals;
            lxw_format *format = m_formats.get(key);
            const QByteArray text = cell.text.toUtf8();
            // A range wider than one column is merged first. For a number the merge gets an empty
            // string and the number is then written into its first cell; text goes in through the
            // merge itself.
            if (end > first)
                check(worksheet_merge_range(m_sheet, lxw_row_t(m_row), lxw_col_t(first), lxw_row_t(m_row), lxw_col_t(end),
                                            number ? "" : text.constData(), format));
            if (number)
                check(worksheet_write_number(m_sheet, lxw_row_t(m_row), lxw_col_t(first), cell.value.number, format));
            else if (end == first)
                check(worksheet_write_string(m_sheet, lxw_row_t(m_row), lxw_col_t(first), text.constData(), format));
        }
        ++m_row;
    }

    int row() const { return m_row; }

private:
    bool coveredBy(const TableRow &row, const QVector<int> &starts, int column, bool own) const
    {
        for (int i = 0; i < row.cells.size(); ++i)
            if (own && column >= starts[i] && column < starts[i] + row.cells[i].span)
                return true;
        return false;
    }

    FormatKey borderKey(const TableRow &row, const TextStyle &style) const
    {
        FormatKey key;
        key.bold = style.bold;
        key.pointSize = style.pointSize;
        key.horizontal = horizontalOf(style.alignment);
        key.top = row.lineAbove || row.framed;
        key.bottom = row.lineBelow || row.framed;
        key.left = key.right = row.framed;
        return key;
    }

    lxw_worksheet *m_sheet;
    Formats m_formats;
    QVector<TableColumn> m_columns;
    int m_row = 0;
};

// The sheet is added even when there are no sections; it then stays empty with default print
// settings.
void writeSheet(workbook::XlsxWriter &writer, const ReportTables &tables)
{
    const int sheetIndex = writer.addSheet(sheetName(tables.title));
    lxw_worksheet *sheet = writer.librarySheet(sheetIndex);
    if (tables.sections.isEmpty())
        return;
    const int main = mainSection(tables);
    const TableSection &mainTable = tables.sections[main];
    SheetWriter rows(writer.library(), sheet, mainTable.columns);
    // Sheet column widths come from the main section only.
    for (int c = 0; c < mainTable.columns.size(); ++c)
        rows.check(worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), columnChars(mainTable.columns[c].width), nullptr));

    // Only the main section's caption rows are recorded, and the repeat range spans from the first
    // of them to the last.
    int captionFirst = -1, captionLast = -1;
    for (int s = 0; s < tables.sections.size(); ++s) {
        const TableSection &section = tables.sections[s];
        const bool own = s == main;
        for (const TableRow &row : section.titleRows)
            rows.writeRow(row, own, true);
        for (const TableRow &row : section.captionRows) {
            if (own && captionFirst < 0)
                captionFirst = rows.row();
            if (own)
                captionLast = rows.row();
            rows.writeRow(row, own);
        }
        for (const TableRow &row : section.rows)
            rows.writeRow(row, own);
    }

    // Printing: the table's header on every page, the page header and footer as the sheet's,
    // the page's orientation and margins, as wide as one page.
    if (captionFirst >= 0)
        rows.check(worksheet_repeat_rows(sheet, lxw_row_t(captionFirst), lxw_row_t(captionLast)));
    const QByteArray header = headerFooterText(mainTable.headerRows, mainTable.width()).toUtf8();
    const QByteArray footer = headerFooterText(mainTable.footerRows, mainTable.width()).toUtf8();
    if (!header.isEmpty())
        rows.check(worksheet_set_header(sheet, header.constData()));
    if (!footer.isEmpty())
        rows.check(worksheet_set_footer(sheet, footer.constData()));
    worksheet_set_paper(sheet, 9); // A4
    if (mainTable.setup.orientation == Orientation::Landscape)
        worksheet_set_landscape(sheet);
    else
        worksheet_set_portrait(sheet);
    const double margin = inches(mainTable.setup.margin());
    worksheet_set_margins(sheet, margin, margin, margin, margin);
    // One page wide, with the height left to as many pages as the rows need (0).
    worksheet_fit_to_pages(sheet, 1, 0);
    // The start page is set only when numbering starts after 1.
    if (tables.sections.first().firstPageNumber > 1)
        worksheet_set_start_page(sheet, uint16_t(tables.sections.first().firstPageNumber));
}

} // namespace

// One sheet named after the document: the title, the table's header and one row per detail
// band, numbers as numbers.
void writeSpreadsheet(const Document &document, const QString &fileName)
{
    // The tables are built outside the try, so errors there pass through unchanged. Inside it, a
    // WorkbookError becomes a ReportError with the same message, and ReportErrors raised by check
    // pass through as they are. save runs only after the whole sheet is written.
    const ReportTables tables = tablesOf(document);
    try {
        workbook::XlsxWriter writer(fileName);
        writeSheet(writer, tables);
        writer.save();
    } catch (const workbook::WorkbookError &e) {
        throw ReportError(e.message());
    }
}

} // namespace ecat::report
