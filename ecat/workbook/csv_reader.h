#pragma once

#include "workbook/sheet_source.h"

namespace ecat::workbook {

// Comma-, semicolon- or tab-separated text in UTF-8 (with or without a byte-order mark) or code
// page 1251. Every field stays text, as written ("001" stays "001").
class CsvReader : public SheetSource {
public:
    explicit CsvReader(const QByteArray &bytes);
    QStringList sheetNames() const override;
    SheetGrid readSheet(int index) const override;

    // The separator found in the text: the one of comma, semicolon and tab that occurs most
    // often outside quotes in the first line (on a tie: tab, then semicolon).
    static QChar detectSeparator(QStringView text);

private:
    SheetGrid m_grid;
};

// Bytes of a text file as UTF-8 when they are valid UTF-8, else as code page 1251.
QString decodeUtf8Or1251(const QByteArray &bytes);

} // namespace ecat::workbook
