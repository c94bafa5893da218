#pragma once

#include "workbook/cell.h"
#include "workbook/sheet_source.h"
#include "workbook/workbook_error.h"

#include <QByteArray>
#include <QList>
#include <cstdint>
#include <cstdlib>

// The fuzz input as bytes, without a copy: a read past it lands outside libFuzzer's buffer.
inline QByteArray fuzzBytes(const uint8_t *data, size_t size)
{
    return QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
}

// Reads every sheet; a reader gives cells in their places or an error, nothing else.
inline void readAllSheets(const ecat::workbook::SheetSource &source)
{
    const qsizetype sheets = source.sheetNames().size();
    for (int i = 0; i < sheets; ++i) {
        try {
            ecat::workbook::SheetGrid grid = source.readSheet(i);
            grid.finish();
            for (const ecat::workbook::Cell &cell : grid.cells()) {
                if (cell.row < 0 || cell.column < 0 || cell.row >= grid.rowCount() || cell.column >= grid.columnCount()
                    || cell.kind == ecat::workbook::CellKind::Empty)
                    std::abort();
            }
        } catch (const ecat::workbook::WorkbookError &error) {
            if (error.message().isEmpty())
                std::abort();
        }
    }
}

// Splits the input at NUL bytes into at most `parts` pieces.
inline QList<QByteArray> splitParts(const QByteArray &bytes, int parts)
{
    QList<QByteArray> result;
    qsizetype from = 0;
    while (result.size() + 1 < parts) {
        const qsizetype at = bytes.indexOf('\0', from);
        if (at < 0)
            break;
        result << bytes.mid(from, at - from);
        from = at + 1;
    }
    result << bytes.mid(from);
    return result;
}
