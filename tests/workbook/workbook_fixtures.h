#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>

namespace ecat::test {

// Zip archive of the given parts (path, bytes), in that order.
QByteArray zipArchive(const QList<std::pair<QString, QByteArray>> &parts);
// OLE2 compound file holding one stream.
QByteArray compoundFile(const QString &streamName, const QByteArray &stream);

// BIFF records written one after the other.
class BiffStream {
public:
    BiffStream &record(quint16 type, const QByteArray &data);
    QByteArray bytes;
};
QByteArray le16(int value);
QByteArray le32(quint32 value);
QByteArray le64(double value);
// The start of a cell record from BIFF3 on: row, column, XF index.
QByteArray biffCellHead(int row, int column, int xf);
// An 8-bit (compressed) BIFF8 string with a 16-bit length.
QByteArray biff8String(const QString &latin1);
// A BIFF8 string of 16-bit characters with a 16-bit length.
QByteArray biff8WideString(const QString &text);

// An xlsx package: workbook.xml, its relationships and optional styles and shared strings, with
// sheets given as (name, sheetData XML) at xl/worksheets/sheetN.xml.
struct XlsxParts {
    QList<std::pair<QString, QString>> sheets;
    QString sharedStrings; // <si> items
    QString numFmts;       // <numFmt> items
    QString cellXfs;       // <xf> items
    QString workbookPr;    // attributes of <workbookPr>
};
QByteArray xlsxPackage(const XlsxParts &parts);

// An ods package around the given <table:table> elements, with the given automatic styles in
// content.xml and further parts (styles.xml, META-INF/manifest.xml).
QByteArray odsPackage(const QString &tables, const QString &automaticStyles = {},
                      const QList<std::pair<QString, QByteArray>> &moreParts = {});
// The namespace declarations of an ods part's root element.
QString odsNamespaces();

} // namespace ecat::test
