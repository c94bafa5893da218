#pragma once

#include "workbook/cell.h"

#include <QStringList>

namespace ecat::workbook {

// What each format's reader gives: its sheets in tab order, each read on request.
// Readers throw WorkbookError for damaged files.
class SheetSource {
public:
    virtual ~SheetSource() = default;
    virtual QStringList sheetNames() const = 0;
    virtual SheetGrid readSheet(int index) const = 0;
};

// The most cells a workbook may hold, so that repeat counts and record sizes claimed by a file
// cannot take the memory (about 70 bytes a cell).
inline constexpr qint64 maxCells = 5'000'000;

} // namespace ecat::workbook
