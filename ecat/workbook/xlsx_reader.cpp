/*
 * Reads xlsx workbooks from a zip package. The constructor follows the package relationships to
 * the workbook part, falling back to xl/workbook.xml. It then reads that part's relationships, its
 * sheet list and date system, and finally the styles and shared strings parts when they are
 * present. readSheet streams one sheet part and turns each c element into a cell, using the number
 * formats and shared strings the constructor stored, both indexed by position in their parts.
 * Relationship targets become part paths through resolvePart.
 */
#include "workbook/xlsx_reader.h"

#include "workbook/gsf_container.h"
#include "workbook/workbook_error.h"
#include "workbook/xml_part.h"

namespace ecat::workbook {

namespace {

struct Relationship {
    QString type;
    QString target;
};

// A part path from a relationship target: absolute ("/xl/…") or relative to the source's folder.
QString resolvePart(const QString &sourceFolder, const QString &target)
{
    // Example: folder "xl/" and target "worksheets/sheet1.xml" give "xl/worksheets/sheet1.xml";
    // from "xl/worksheets/", "../media/a.png" gives "xl/media/a.png". A ".." at the top is
    // dropped, so no path climbs above the package root.
    QString joined = target.startsWith(QLatin1Char('/')) ? target.mid(1) : sourceFolder + target;
    joined.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QStringList parts;
    for (const QString &p : joined.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (p == QLatin1String("."))
            continue;
        if (p == QLatin1String("..")) {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts << p;
    }
    return parts.join(QLatin1Char('/'));
}

QString folderOf(const QString &part)
{
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    // The slash is kept, so "xl/workbook.xml" gives "xl/"; a part with no slash, including the
    // empty name, gives an empty folder.
    return slash < 0 ? QString() : part.left(slash + 1);
}

// The relationships of a part ("xl/workbook.xml" → "xl/_rels/workbook.xml.rels"), by id.
QHash<QString, Relationship> readRelationships(const GsfContainer &zip, const QString &part)
{
    // For the empty part this yields "_rels/.rels", the package's own relationships, which the
    // constructor reads first.
    const QString relsPath = folderOf(part) + QStringLiteral("_rels/") + part.mid(folderOf(part).size()) + QStringLiteral(".rels");
    QHash<QString, Relationship> result;
    if (!zip.has(relsPath))
        return result;
    XmlPart xml(zip.read(relsPath, maxPartBytes), relsPath);
    while (xml.next() != QXmlStreamReader::EndDocument) {
        if (xml.xml().isStartElement() && xml.name() == QLatin1String("Relationship")) {
            // External targets are left out, so only parts inside the package can be looked up.
            if (xml.attribute(QLatin1StringView("TargetMode")) == QLatin1String("External"))
                continue;
            // A repeated Id keeps the last one read, since QHash::insert replaces.
            result.insert(xml.attribute(QLatin1StringView("Id")).toString(),
                          {xml.attribute(QLatin1StringView("Type")).toString(),
                           resolvePart(folderOf(part), xml.attribute(QLatin1StringView("Target")).toString())});
        }
    }
    return result;
}

QString targetOfType(const QHash<QString, Relationship> &relationships, QLatin1StringView typeTail)
{
    for (const Relationship &r : relationships) {
        // The match is on the end of the type URI, so the namespace before it does not matter.
        if (r.type.endsWith(typeTail))
            return r.target;
    }
    return {};
}

// The text of a string item (<si> or <is>): its own <t> and those of its runs, without the
// phonetic guides.
QString stringItemText(XmlPart &xml)
{
    QString text;
    xml.walk(QLatin1StringView("a string"), [&] {
        // Other children, such as runs, are entered, so the <t> inside each run is reached and
        // joined in document order.
        if (xml.name() == QLatin1String("t"))
            text += xml.leafText();
        else if (xml.name() == QLatin1String("rPh"))
            xml.skipElement();
        else
            return XmlPart::Child::Enter;
        return XmlPart::Child::Read;
    });
    return decodeOoxmlEscapes(text);
}

// "B12" → row 11, column 1.
bool parseAddress(QStringView address, int &row, int &column)
{
    qsizetype i = 0;
    while (i < address.size() && address[i].isLetter())
        ++i;
    // Letters end at the first non-letter, and the rest must be a row number from 1 to 1048576; a
    // negative column from columnFromLetters also fails. The caller checks the column's upper
    // bound.
    column = columnFromLetters(address.left(i));
    bool ok = false;
    const qint64 r = address.mid(i).toLongLong(&ok);
    if (column < 0 || !ok || r < 1 || r > 1048576)
        return false;
    row = int(r - 1);
    return true;
}

bool isTrue(QStringView value)
{
    // Anything else, including "TRUE" and "false", counts as false.
    return value == QLatin1String("1") || value == QLatin1String("true");
}

} // namespace

QString decodeOoxmlEscapes(const QString &text)
{
    // Text with no "_x" in it is returned unchanged.
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Example: "_x0041_" becomes "A". All seven characters must be present and the four
        // between must parse as hex, or the underscore is kept as ordinary text.
        if (text[i] == QLatin1Char('_') && i + 6 < text.size() && text[i + 1] == QLatin1Char('x') && text[i + 6] == QLatin1Char('_')) {
            bool ok = false;
            const uint code = QStringView(text).mid(i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                result += QChar(char16_t(code));
                i += 6;
                continue;
            }
        }
        result += text[i];
    }
    return result;
}

XlsxReader::XlsxReader(std::shared_ptr<const GsfContainer> zip) : m_zip(std::move(zip))
{
    // The package relationships name the workbook part; without such a relationship the usual path
    // is tried, and if that part is absent too, opening fails.
    QString workbookPart = targetOfType(readRelationships(*m_zip, QString()), QLatin1StringView("/officeDocument"));
    if (workbookPart.isEmpty())
        workbookPart = QStringLiteral("xl/workbook.xml");
    if (!m_zip->has(workbookPart))
        throw WorkbookError(QStringLiteral("the workbook part %1 is missing").arg(workbookPart));
    // These relationships serve both the sheet lookup below and the styles and shared strings
    // lookups after the loop.
    const QHash<QString, Relationship> relationships = readRelationships(*m_zip, workbookPart);

    XmlPart xml(m_zip->read(workbookPart, maxPartBytes), workbookPart);
    while (xml.next() != QXmlStreamReader::EndDocument) {
        if (!xml.xml().isStartElement())
            continue;
        if (xml.name() == QLatin1String("workbookPr")) {
            m_date1904 = isTrue(xml.attribute(QLatin1StringView("date1904")));
        } else if (xml.name() == QLatin1String("sheet")) {
            const QString id = xml.namespacedAttribute(QLatin1StringView("id"), QLatin1StringView("relationships")).toString();
            const auto it = relationships.constFind(id);
            // A sheet whose relationship id is unknown stops the whole open, not just that sheet.
            if (it == relationships.cend())
                throw WorkbookError(QStringLiteral("sheet \"%1\" has no part").arg(xml.attribute(QLatin1StringView("name"))));
            m_sheets.append({xml.attribute(QLatin1StringView("name")).toString(), it->target});
        }
    }
    // Both parts are optional. Without styles every number gets the default format, and without
    // shared strings any s cell fails in readSheet.
    const QString styles = targetOfType(relationships, QLatin1StringView("/styles"));
    if (!styles.isEmpty() && m_zip->has(styles))
        readStyles(styles);
    const QString strings = targetOfType(relationships, QLatin1StringView("/sharedStrings"));
    if (!strings.isEmpty() && m_zip->has(strings))
        readSharedStrings(strings);
}

void XlsxReader::readStyles(const QString &part)
{
    QHash<int, NumberFormat> customFormats;
    XmlPart xml(m_zip->read(part, maxPartBytes), part);
    // Only xf elements inside cellXfs are kept, so other xf lists do not shift the indexes that
    // the cells' s attributes use.
    bool inCellXfs = false;
    while (xml.next() != QXmlStreamReader::EndDocument) {
        if (xml.xml().isEndElement() && xml.name() == QLatin1String("cellXfs"))
            inCellXfs = false;
        if (!xml.xml().isStartElement())
            continue;
        // Custom formats are looked up as each xf is read, so a numFmt that comes after cellXfs in
        // the part is not applied to it.
        if (xml.name() == QLatin1String("numFmt")) {
            customFormats.insert(xml.attribute(QLatin1StringView("numFmtId")).toInt(),
                                 customFormat(xml.attribute(QLatin1StringView("formatCode")).toString()));
        } else if (xml.name() == QLatin1String("cellXfs")) {
            inCellXfs = true;
        } else if (inCellXfs && xml.name() == QLatin1String("xf")) {
            const int id = xml.attribute(QLatin1StringView("numFmtId")).toInt();
            m_styleFormats.append(customFormats.value(id, builtinFormat(id)));
        }
    }
}

void XlsxReader::readSharedStrings(const QString &part)
{
    XmlPart xml(m_zip->read(part, maxPartBytes), part);
    while (xml.next() != QXmlStreamReader::EndDocument) {
        // Each <si> is one shared string, so its position is the index that s cells use.
        if (xml.xml().isStartElement() && xml.name() == QLatin1String("si"))
            m_sharedStrings.append(stringItemText(xml));
    }
}

QStringList XlsxReader::sheetNames() const
{
    QStringList names;
    for (const SheetRef &s : m_sheets)
        names << s.name;
    return names;
}

SheetGrid XlsxReader::readSheet(int index) const
{
    SheetGrid grid;
    const QString &part = m_sheets[index].part;
    XmlPart xml(m_zip->read(part, maxPartBytes), part);
    int row = -1;
    int column = -1;
    qint64 cells = 0;
    bool inSheetData = false; // rows and cells count only there, not in extensions elsewhere
    while (xml.next() != QXmlStreamReader::EndDocument) {
        if (xml.xml().isEndElement() && xml.name() == QLatin1String("sheetData"))
            inSheetData = false;
        if (!xml.xml().isStartElement())
            continue;
        if (xml.name() == QLatin1String("sheetData")) {
            inSheetData = true;
            continue;
        }
        if (!inSheetData)
            continue;
        // A row without r follows the previous one, and a row with one jumps to it. Each row
        // resets the column to -1, so its first cell without r lands in column 0.
        if (xml.name() == QLatin1String("row")) {
            const QStringView r = xml.attribute(QLatin1StringView("r"));
            if (r.isEmpty()) {
                ++row;
            } else {
                bool ok = false;
                const int number = r.toInt(&ok);
                if (!ok || number < 1 || number > 1048576)
                    xml.fail(QStringLiteral("row number %1 out of range").arg(r));
                row = number - 1;
            }
            column = -1;
            continue;
        }
        if (xml.name() != QLatin1String("c"))
            continue;
        // One pass over the attributes; copies, since their views end with the next token.
        QString address, type;
        int style = 0;
        {
            const QXmlStreamAttributes attributes = xml.xml().attributes();
            for (const QXmlStreamAttribute &a : attributes) {
                if (a.name() == QLatin1String("r"))
                    address = a.value().toString();
                else if (a.name() == QLatin1String("t"))
                    type = a.value().toString();
                else if (a.name() == QLatin1String("s"))
                    style = a.value().toInt();
            }
        }
        // A cell without r goes right after the previous cell, and a cell that comes before any
        // row goes to row 0.
        if (address.isEmpty()) {
            row = std::max(row, 0);
            if (++column >= 16384)
                xml.fail(QStringLiteral("too many cells in a row"));
        } else if (!parseAddress(address, row, column) || column >= 16384) {
            xml.fail(QStringLiteral("bad cell address %1").arg(address));
        }
        QString value;
        QString inlineText;
        bool hasValue = false, hasInline = false;
        xml.walk(QLatin1StringView("a cell"), [&] {
            if (xml.name() == QLatin1String("v")) {
                value = xml.leafText();
                hasValue = true;
            } else if (xml.name() == QLatin1String("is")) {
                inlineText = stringItemText(xml);
                hasInline = true;
            } else {
                xml.skipElement();
            }
            return XmlPart::Child::Read;
        });
        // Every c counts toward the cap, even one that then yields no cell.
        if (++cells > maxCells)
            xml.fail(QStringLiteral("more than %1 cells").arg(maxCells));

        // For inlineStr the <is> text takes precedence over a <v>; with neither, no cell is added.
        if (type == QLatin1String("inlineStr")) {
            if (hasInline)
                grid.add(textCell(row, column, inlineText));
            else if (hasValue)
                grid.add(textCell(row, column, decodeOoxmlEscapes(value)));
            continue;
        }
        if (!hasValue)
            continue;
        if (type == QLatin1String("s")) {
            bool ok = false;
            const int i = value.trimmed().toInt(&ok);
            // The index is checked against the strings actually read.
            if (!ok || i < 0 || i >= m_sharedStrings.size())
                xml.fail(QStringLiteral("cell %1 refers to shared string %2, which does not exist").arg(address, value));
            grid.add(textCell(row, column, m_sharedStrings[i]));
        } else if (type == QLatin1String("str")) {
            grid.add(textCell(row, column, decodeOoxmlEscapes(value)));
        } else if (type == QLatin1String("b")) {
            grid.add(booleanCell(row, column, isTrue(value.trimmed())));
        } else if (type == QLatin1String("e")) {
            grid.add(errorCell(row, column, value));
        } else if (type == QLatin1String("d")) {
            // A full timestamp is tried first, then a bare date taken at midnight UTC.
            QDateTime moment = QDateTime::fromString(value.trimmed(), Qt::ISODateWithMs);
            if (!moment.isValid())
                moment = QDate::fromString(value.trimmed(), Qt::ISODate).startOfDay(Qt::UTC);
            if (!moment.isValid())
                xml.fail(QStringLiteral("cell %1 holds the date \"%2\", which cannot be read").arg(address, value));
            // The clock time is kept as written and marked UTC; the flag passed on is true when
            // that time is not midnight.
            moment.setTimeSpec(Qt::UTC);
            grid.add(momentCell(row, column, moment, moment.time() != QTime(0, 0)));
        } else {
            // An empty or blank <v> gives no cell; this applies to number cells only.
            if (value.trimmed().isEmpty())
                continue;
            bool ok = false;
            const double number = value.trimmed().toDouble(&ok);
            if (!ok)
                xml.fail(QStringLiteral("cell %1 holds \"%2\", which is not a number").arg(address, value));
            // A style index outside the cellXfs list gets the default format.
            const NumberFormat format = style >= 0 && style < m_styleFormats.size() ? m_styleFormats[style] : NumberFormat();
            grid.add(numberCell(row, column, number, format, m_date1904));
        }
    }
    return grid;
}

} // namespace ecat::workbook
