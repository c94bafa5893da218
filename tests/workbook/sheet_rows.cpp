/*
 * Flattens a grid into one "|"-joined string per row, each as wide as the whole grid, so tests can
 * compare whole sheets at once.
 */
#include "sheet_rows.h"

#include "workbook/cell.h"
#include "workbook/cell_values.h"

namespace ecat::test {

QStringList sheetRows(const workbook::SheetGrid &grid)
{
    QStringList result;
    for (int r = 0; r < grid.rowCount(); ++r) {
        QStringList fields;
        for (int c = 0; c < grid.columnCount(); ++c) {
            const workbook::Cell *cell = grid.cell(r, c);
            // A missing cell gives an empty field.
            fields << (cell ? workbook::plainText(*cell) : QString());
        }
        result << fields.join(QLatin1Char('|'));
    }
    return result;
}

} // namespace ecat::test
