#pragma once

#include "workbook/cell_values.h"
#include "workbook/sheet_source.h"

#include <QByteArray>
#include <QHash>

namespace ecat::workbook {

// xls: BIFF8 (Excel 97–2003) and BIFF5 (Excel 5/95) workbook streams in an OLE2 compound file.
class XlsReader : public SheetSource {
public:
    // From the bytes of the compound file.
    explicit XlsReader(const QByteArray &fileBytes);
    // From the bytes of a workbook stream alone.
    static XlsReader fromWorkbookStream(const QByteArray &stream);

    QStringList sheetNames() const override;
    SheetGrid readSheet(int index) const override;

private:
    struct FromStream {};
    XlsReader(const QByteArray &stream, FromStream);
    void readGlobals();
    QString byteString(QByteArrayView bytes) const;

    struct SheetRef {
        QString name;
        qint64 offset = 0;
    };
    QByteArray m_stream;
    bool m_biff8 = true;
    bool m_date1904 = false;
    int m_codePage = 1252;
    QStringList m_sharedStrings;
    QList<int> m_xfFormats; // format id by XF index
    QHash<int, NumberFormat> m_customFormats;
    QList<SheetRef> m_sheets;
};

} // namespace ecat::workbook
