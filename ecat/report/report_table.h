#pragma once

#include "report/report_model.h"

#include <QVector>

// A laid-out document as tables, for the formats that hold a table rather than a drawing
// (spreadsheet, RTF, HTML, XHTML, text). Each report of a composite is one section; its columns
// come from the column keys of its texts (texts without a key make a column at their left
// edge), its rows from the bands by their roles. Bands that show nothing (filler rows) are left
// out, and so are texts printed in white.
namespace ecat::report {

struct TableColumn {
    QString key;
    double left = 0;   // units from the content's left edge
    double width = 0;  // up to the next column's left, the last one to its texts' right edge
};

struct TableCell {
    int column = 0;
    int span = 1;      // columns taken
    double left = 0;   // the text's box, units from the content's left edge
    double right = 0;
    QString text;      // several texts of one column joined by a space
    TextStyle style;
    TextSource source = TextSource::Fixed;
    CellValue value;
};

struct TableRow {
    BandRole role = BandRole::Detail;
    QVector<TableCell> cells;  // left to right
    double height = 0;         // units, as laid out
    bool lineAbove = false;    // a horizontal line along the band's top
    bool lineBelow = false;    // a horizontal line along the band's foot
    bool framed = false;       // vertical lines between the cells: each cell has its own frame
};

struct TableSection {
    PageSetup setup;
    int firstPageNumber = 1;
    int pageCount = 1;              // pages of the layout
    QVector<TableColumn> columns;
    QVector<TableRow> titleRows;    // once, above the table
    QVector<TableRow> headerRows;   // page header, at the top of every page
    QVector<TableRow> captionRows;  // the table's header, on every page
    QVector<TableRow> rows;         // details, group headers and summaries in order
    QVector<int> pageStarts;        // indexes into `rows` where the layout starts a new page
    QVector<TableRow> footerRows;   // page footer, at the foot of every page

    double width() const;           // right edge of the last column
};

struct ReportTables {
    QString title;
    QString language;
    QVector<TableSection> sections;
};

ReportTables tablesOf(const Document &document);

// Where a row outside the table (title, page header or footer) stands on one line of `width`
// units: centred, or right when it is right-aligned or starts in the right half.
Qt::Alignment placeOf(const TableRow &row, double width);

} // namespace ecat::report
