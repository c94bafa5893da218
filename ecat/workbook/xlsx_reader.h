#pragma once

#include "workbook/cell_values.h"
#include "workbook/sheet_source.h"

#include <QHash>
#include <memory>

namespace ecat::workbook {

class GsfContainer;

// xlsx and xlsm: sheets in tab order through the workbook's relationships, shared and inline
// strings, date formats, the 1904 date system; transitional and strict namespaces alike.
class XlsxReader : public SheetSource {
public:
    explicit XlsxReader(std::shared_ptr<const GsfContainer> zip);
    QStringList sheetNames() const override;
    SheetGrid readSheet(int index) const override;

private:
    struct SheetRef {
        QString name;
        QString part;
    };
    void readStyles(const QString &part);
    void readSharedStrings(const QString &part);

    std::shared_ptr<const GsfContainer> m_zip;
    QList<SheetRef> m_sheets;
    QStringList m_sharedStrings;
    QList<NumberFormat> m_styleFormats; // by cell style index
    bool m_date1904 = false;
};

// The text of an OOXML string with its "_x000D_" escapes decoded.
QString decodeOoxmlEscapes(const QString &text);

} // namespace ecat::workbook
