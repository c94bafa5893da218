#pragma once

#include <QDateTime>
#include <QString>
#include <vector>

namespace ecat::workbook {

enum class CellKind { Empty, Text, Number, Date, DateTime, Boolean, Error };

// One cell of a sheet. `text` is the value as a spreadsheet program shows it; `number` is the
// number behind a number, a boolean (0/1) or a date (its serial day count in the file's date
// system); `dateTime` is the moment behind a date or date-time.
struct Cell {
    int row = 0;    // from 0
    int column = 0; // from 0
    CellKind kind = CellKind::Empty;
    QString text;
    double number = 0;
    QDateTime dateTime;
};

// A sheet as a grid: the cells that hold something, in row and column order.
class SheetGrid {
public:
    QString name;

    // Number of rows and columns up to the last used cell.
    int rowCount() const { return m_rows; }
    int columnCount() const { return m_columns; }
    // The cell at (row, column), or nullptr when it is empty.
    const Cell *cell(int row, int column) const;
    const std::vector<Cell> &cells() const { return m_cells; }

    // Building: cells may come in any order; a later cell replaces an earlier one at its place.
    void add(Cell cell);
    void finish();

private:
    std::vector<Cell> m_cells;
    int m_rows = 0;
    int m_columns = 0;
    bool m_sorted = true;
};

} // namespace ecat::workbook
