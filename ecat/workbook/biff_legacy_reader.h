#pragma once

#include "workbook/sheet_source.h"

#include <QByteArray>
#include <QList>

namespace ecat::workbook {

// Files of Excel 2.x, 3.0 and 4.0 (BIFF2, BIFF3, BIFF4): a worksheet standing alone, without a
// compound-file container, or an Excel 4.0 workbook whose worksheets follow one another in the
// same stream. Each worksheet carries its own number formats and XF records.
class BiffLegacyReader : public SheetSource {
public:
    explicit BiffLegacyReader(const QByteArray &stream);
    // Whether the bytes start with the BOF record of such a file.
    static bool recognises(const QByteArray &bytes);

    QStringList sheetNames() const override;
    SheetGrid readSheet(int index) const override;

private:
    struct SheetRef {
        QString name;
        qint64 offset = 0; // of the worksheet's BOF record
    };
    QByteArray m_stream;
    int m_codePage = 1252;
    bool m_date1904 = false;
    QList<SheetRef> m_sheets;
};

} // namespace ecat::workbook
