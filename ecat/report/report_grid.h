#pragma once

#include "report/report_model.h"

#include <QVector>

// The pages of a document as rows and columns, for the formats that hold a table rather than a
// drawing (HTML, XHTML, RTF, spreadsheet, text). Columns start at the distinct left edges of the
// texts; every band gives one row per distinct top of its texts. Texts in white are left out,
// as on paper, but their rows stay.
namespace ecat::report {

struct GridCell {
    int column = 0;
    int span = 1;           // columns taken, up to the next cell or the text's right edge
    QString text;           // line breaks only where the text has them
    TextStyle style;
};

struct GridRow {
    QVector<GridCell> cells;  // left to right
    double height = 0;        // units
    bool lineBelow = false;   // the band draws a line along its foot under this row
};

struct GridPage {
    PageSetup setup;
    QVector<GridRow> rows;
};

struct Grid {
    QVector<double> columns;  // left edges in units from the content's left, ascending
    double width = 0;         // right edge of the last column
    QVector<GridPage> pages;

    double columnWidth(int column) const;
    double spanWidth(const GridCell &cell) const;
};

Grid gridOf(const Document &document);

} // namespace ecat::report
