#pragma once

#include <QStringList>

namespace ecat::workbook {
class SheetGrid;
}

namespace ecat::test {

// Each row of a sheet as the plain texts of its cells joined by "|", empty cells as "".
QStringList sheetRows(const workbook::SheetGrid &grid);

} // namespace ecat::test
