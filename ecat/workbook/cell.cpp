/*
 * Keeps a sheet's non-empty cells in one vector ordered by row, then column, so cell() can
 * binary-search it. add() appends cells in any order and only records when that order breaks.
 * finish() must then run before any lookup: it sorts the cells and keeps one cell per place.
 */
#include "workbook/cell.h"

#include <algorithm>

namespace ecat::workbook {

namespace {

bool before(const Cell &a, const Cell &b)
{
    return a.row != b.row ? a.row < b.row : a.column < b.column;
}

} // namespace

const Cell *SheetGrid::cell(int row, int column) const
{
    Cell key;
    key.row = row;
    key.column = column;
    const auto it = std::lower_bound(m_cells.begin(), m_cells.end(), key, before);
    if (it == m_cells.end() || it->row != row || it->column != column)
        return nullptr;
    return &*it;
}

void SheetGrid::add(Cell cell)
{
    if (cell.kind == CellKind::Empty)
        return;
    // A cell that is not strictly after the last one clears the sorted flag. This includes a
    // second cell at the same place.
    if (!m_cells.empty() && !before(m_cells.back(), cell))
        m_sorted = false;
    m_rows = std::max(m_rows, cell.row + 1);
    m_columns = std::max(m_columns, cell.column + 1);
    m_cells.push_back(std::move(cell));
}

void SheetGrid::finish()
{
    if (m_sorted)
        return;
    // Stable, so that of two cells at one place the later one is kept.
    std::stable_sort(m_cells.begin(), m_cells.end(), before);
    std::vector<Cell> unique;
    unique.reserve(m_cells.size());
    for (Cell &c : m_cells) {
        if (!unique.empty() && unique.back().row == c.row && unique.back().column == c.column)
            unique.back() = std::move(c);
        else
            unique.push_back(std::move(c));
    }
    m_cells = std::move(unique);
    m_sorted = true;
}

} // namespace ecat::workbook
