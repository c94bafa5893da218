#pragma once

#include "workbook/cell.h"

#include <QDate>
#include <QString>
#include <optional>

namespace ecat::exchange {

// The text every exchange shows when a file is not a workbook it can read.
QString workbookOpenFailedText();

// The sheet an import reads: the first sheet of a workbook, rows and columns counted from 1 as
// a spreadsheet program counts them.
class ExchangeSheet {
public:
    // Throws ExchangeError with workbookOpenFailedText() (and the reader's reason after it)
    // when the file is not a readable workbook.
    static ExchangeSheet open(const QString &path);

    int rowCount() const { return m_grid.rowCount(); }
    const workbook::Cell *cell(int row, int column) const { return m_grid.cell(row - 1, column - 1); }
    // The cell's value as text: numbers in their shortest exact form, empty cells empty.
    QString text(int row, int column) const;

private:
    workbook::SheetGrid m_grid;
};

// An export's file name must name an xlsx workbook (the only kind written).
void requireXlsxName(const QString &path);

// A date typed into a cell: a date cell, or a text "dd.MM.yyyy" (also "dd.MM.yy", "dd/MM/yyyy",
// ISO). Nothing for a blank cell; `ok` false for a text that is no date.
std::optional<QDate> cellDate(const workbook::Cell *cell, bool *ok);
// A number typed into a cell: a number cell or a text with "." or "," as decimal mark.
// 0 for a blank cell; `ok` false for a text that is no number.
double cellNumber(const workbook::Cell *cell, bool *ok);

} // namespace ecat::exchange
