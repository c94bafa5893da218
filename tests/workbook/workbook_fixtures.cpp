/*
 * Builds workbook bytes in memory for the reader tests: zip and OLE2 compound containers through
 * libgsf, BIFF records with their little-endian fields, and small xlsx and ods packages. The
 * package builders put their XML parts together as strings and pass them to zipArchive. zipArchive
 * writes each part as a child of a zip outfile over a memory output, and compoundFile does the
 * same with one stream in an OLE2 outfile. Each container is closed before finishMemory takes the
 * bytes, so whatever it writes on closing is included.
 */
#include "workbook_fixtures.h"

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile-zip.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>
#include <cstring>

namespace ecat::test {

namespace {

QByteArray finishMemory(GsfOutput *memory)
{
    // The bytes are copied before the memory output is dropped, because its buffer goes with it.
    // The caller must already have closed the container writing into it.
    const QByteArray bytes(reinterpret_cast<const char *>(gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory))),
                           qsizetype(gsf_output_size(memory)));
    g_object_unref(memory);
    return bytes;
}

void writeChild(GsfOutfile *parent, const QString &name, const QByteArray &bytes)
{
    // FALSE asks for a stream child, not a storage. The name is passed as UTF-8.
    GsfOutput *child = gsf_outfile_new_child(parent, name.toUtf8().constData(), FALSE);
    gsf_output_write(child, size_t(bytes.size()), reinterpret_cast<const guint8 *>(bytes.constData()));
    gsf_output_close(child);
    g_object_unref(child);
}

} // namespace

QByteArray zipArchive(const QList<std::pair<QString, QByteArray>> &parts)
{
    // Called on every build, so the tests need no libgsf setup of their own.
    gsf_init();
    GsfOutput *memory = gsf_output_memory_new();
    GsfOutfile *zip = gsf_outfile_zip_new(memory, nullptr);
    for (const auto &[path, bytes] : parts)
        writeChild(zip, path, bytes);
    // Closing finishes the archive in the memory output; only after that are its bytes complete.
    gsf_output_close(GSF_OUTPUT(zip));
    g_object_unref(zip);
    return finishMemory(memory);
}

QByteArray compoundFile(const QString &streamName, const QByteArray &stream)
{
    gsf_init();
    GsfOutput *memory = gsf_output_memory_new();
    GsfOutfile *ole = gsf_outfile_msole_new(memory);
    writeChild(ole, streamName, stream);
    gsf_output_close(GSF_OUTPUT(ole));
    g_object_unref(ole);
    return finishMemory(memory);
}

BiffStream &BiffStream::record(quint16 type, const QByteArray &data)
{
    // Each record is a 16-bit type, a 16-bit data length, then the data. For example,
    // record(0x000A, {}) adds the four bytes 0A 00 00 00.
    bytes += le16(type) + le16(int(data.size())) + data;
    return *this;
}

QByteArray le16(int value)
{
    QByteArray b(2, 0);
    // Low byte first, keeping only the low 16 bits. For example, le16(0x0809) gives 09 08 and
    // le16(-1) gives FF FF.
    b[0] = char(value & 0xFF);
    b[1] = char((value >> 8) & 0xFF);
    return b;
}

QByteArray le32(quint32 value)
{
    // Two 16-bit halves, low half first. For example, le32(0x00010002) gives 02 00 01 00.
    return le16(int(value & 0xFFFF)) + le16(int(value >> 16));
}

QByteArray le64(double value)
{
    quint64 bits;
    // memcpy takes the double's bit pattern without casting pointers. Writing the low 32 bits
    // first gives all eight bytes in little-endian order.
    std::memcpy(&bits, &value, sizeof bits);
    return le32(quint32(bits)) + le32(quint32(bits >> 32));
}

QByteArray biffCellHead(int row, int column, int xf)
{
    return le16(row) + le16(column) + le16(xf);
}

QByteArray biff8String(const QString &latin1)
{
    // A 16-bit character count, then a flag byte 0 for 8-bit characters. Characters outside
    // Latin-1 do not survive toLatin1, so callers pass Latin-1 text.
    return le16(int(latin1.size())) + QByteArray(1, 0) + latin1.toLatin1();
}

QByteArray biff8WideString(const QString &text)
{
    QByteArray chars;
    // Each UTF-16 code unit becomes two bytes, so the count below, text.size(), counts code units.
    for (QChar c : text)
        chars += le16(c.unicode());
    // Flag byte 1 marks 16-bit characters.
    return le16(int(text.size())) + QByteArray(1, 1) + chars;
}

QByteArray xlsxPackage(const XlsxParts &parts)
{
    const QString main = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
    const QString rel = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
    QString sheets, relationships;
    QList<std::pair<QString, QByteArray>> files;
    // Sheet i is written as sheetId i+1 with relationship rId{i+1} at sheet{i+1}.xml, so the
    // second sheet is rId2 at xl/worksheets/sheet2.xml. Names and sheetData are inserted as they
    // are, so callers must pass valid XML.
    for (qsizetype i = 0; i < parts.sheets.size(); ++i) {
        sheets += QStringLiteral("<sheet name=\"%1\" sheetId=\"%2\" r:id=\"rId%2\"/>").arg(parts.sheets[i].first).arg(i + 1);
        relationships += QStringLiteral("<Relationship Id=\"rId%1\" Type=\"%2/worksheet\" Target=\"worksheets/sheet%1.xml\"/>").arg(i + 1).arg(rel);
        files.append({QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1),
                      QStringLiteral("<worksheet xmlns=\"%1\"><sheetData>%2</sheetData></worksheet>").arg(main, parts.sheets[i].second).toUtf8()});
    }
    // The styles and shared-strings relationships and parts are always written, even when their
    // contents are empty.
    relationships += QStringLiteral("<Relationship Id=\"rIdS\" Type=\"%1/styles\" Target=\"styles.xml\"/>"
                                    "<Relationship Id=\"rIdT\" Type=\"%1/sharedStrings\" Target=\"sharedStrings.xml\"/>").arg(rel);
    // The parts are prepended in reverse order. The archive then starts [Content_Types].xml,
    // _rels/.rels, xl/workbook.xml, its rels, then the sheets, with styles and shared strings
    // last.
    files.prepend({QStringLiteral("xl/_rels/workbook.xml.rels"),
                   QStringLiteral("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">%1</Relationships>").arg(relationships).toUtf8()});
    files.prepend({QStringLiteral("xl/workbook.xml"),
                   QStringLiteral("<workbook xmlns=\"%1\" xmlns:r=\"%2\"><workbookPr %3/><sheets>%4</sheets></workbook>")
                       .arg(main, rel, parts.workbookPr, sheets).toUtf8()});
    files.prepend({QStringLiteral("_rels/.rels"),
                   QStringLiteral("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                  "<Relationship Id=\"rId1\" Type=\"%1/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>").arg(rel).toUtf8()});
    files.prepend({QStringLiteral("[Content_Types].xml"), QByteArray("<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>")});
    // Without cellXfs, a single general <xf> is written so that style index 0 exists.
    files.append({QStringLiteral("xl/styles.xml"),
                  QStringLiteral("<styleSheet xmlns=\"%1\"><numFmts>%2</numFmts><cellXfs>%3</cellXfs></styleSheet>")
                      .arg(main, parts.numFmts, parts.cellXfs.isEmpty() ? QStringLiteral("<xf numFmtId=\"0\"/>") : parts.cellXfs).toUtf8()});
    files.append({QStringLiteral("xl/sharedStrings.xml"),
                  QStringLiteral("<sst xmlns=\"%1\">%2</sst>").arg(main, parts.sharedStrings).toUtf8()});
    return zipArchive(files);
}

QString odsNamespaces()
{
    // Each declaration starts with a space, so the whole string can follow an element name
    // directly, as in <office:document-content%1>.
    return QStringLiteral(
        " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
        " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
        " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
        " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
        " xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\""
        " xmlns:calcext=\"urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0\"");
}

QByteArray odsPackage(const QString &tables, const QString &automaticStyles, const QList<std::pair<QString, QByteArray>> &moreParts)
{
    const QString content = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<office:document-content%1><office:automatic-styles>%2</office:automatic-styles>"
        "<office:body><office:spreadsheet>%3</office:spreadsheet></office:body></office:document-content>")
        .arg(odsNamespaces(), automaticStyles, tables);
    // mimetype is the first entry, ahead of content.xml and any moreParts, as in ODF packages.
    return zipArchive(QList<std::pair<QString, QByteArray>>{
                          {QStringLiteral("mimetype"), QByteArray("application/vnd.oasis.opendocument.spreadsheet")},
                          {QStringLiteral("content.xml"), content.toUtf8()}}
                      + moreParts);
}

} // namespace ecat::test
