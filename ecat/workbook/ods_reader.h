#pragma once

#include "workbook/ods_styles.h"
#include "workbook/sheet_source.h"

#include <QList>

namespace ecat::workbook {

class GsfContainer;

// OpenDocument spreadsheets: every value type, repeated rows and columns (bounded by maxCells),
// covered cells in their columns, texts of several paragraphs, the number styles that change
// what a value reads as. content.xml holds every sheet, so all are read at once.
class OdsReader : public SheetSource {
public:
    explicit OdsReader(const GsfContainer &zip);
    // From the XML of content.xml alone.
    explicit OdsReader(const QByteArray &contentXml);
    QStringList sheetNames() const override;
    SheetGrid readSheet(int index) const override;

private:
    void parse(const QByteArray &contentXml);
    QList<SheetGrid> m_sheets;
    OdsStyles m_styles;
};

} // namespace ecat::workbook
