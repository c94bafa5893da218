/*
 * Reads every sheet of an OpenDocument spreadsheet from content.xml into SheetGrid objects held in
 * memory. Before the first table, and between tables, elements go to OdsStyles, which may already
 * hold styles.xml. Inside a table, column definitions record default cell styles by column range.
 * Each row is read cell by cell into a list of used cells, which is then copied once for each
 * repeat of the row. Repeats are bounded by the row and column limits and by a running total of
 * cells checked against maxCells.
 */
#include "workbook/ods_reader.h"

#include "workbook/cell_values.h"
#include "workbook/gsf_container.h"
#include "workbook/workbook_error.h"
#include "workbook/xml_part.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace ecat::workbook {

namespace {

// These are the sheet's limits, 2^20 rows and 2^14 columns. Positions past them are kept at one
// beyond the last value, so they stay finite.
constexpr qint64 maxRows = 1048576;
constexpr qint64 maxColumns = 16384;
// These are matched with endsWith against an element's namespace URI, so any URI ending in these
// texts is accepted.
const QLatin1StringView officeNs("office:1.0");
const QLatin1StringView tableNs("table:1.0");
const QLatin1StringView textNs("text:1.0");
const QLatin1StringView calcextNs("calcext:1.0");

// A cell as read, before it is placed (it may repeat).
struct OdsCell {
    Cell value; // kind Empty for an empty cell
    qint64 repeat = 1;
};

// An absent attribute means one. Zero, a negative number or text that is not a number is reported
// through xml.fail.
qint64 repeatCount(QStringView value, XmlPart &xml)
{
    if (value.isEmpty())
        return 1;
    bool ok = false;
    const qint64 n = value.toLongLong(&ok);
    if (!ok || n < 1)
        xml.fail(QStringLiteral("bad repeat count %1").arg(value));
    // Beyond the sheet's last row or column a count only moves past it, so a cap changes nothing
    // and keeps the products of counts far from overflowing.
    return std::min<qint64>(n, 1LL << 32);
}

// The text inside a paragraph or span: spaces, tabs and line breaks as elements.
void paragraphText(XmlPart &xml, QString &text)
{
    using Child = XmlPart::Child;
    // The second callback appends the character data between child elements, while the first
    // decides for each child element whether to read it as a space, tab or break, enter it, or
    // skip it whole.
    xml.walk(
        QLatin1StringView("a paragraph"),
        [&] {
            const QStringView name = xml.name();
            if (name == QLatin1String("s")) {
                // A missing or unreadable count gives 0, which the clamp raises to one space. A
                // huge count is cut to 1000 spaces.
                const int count = xml.namespacedAttribute(QLatin1StringView("c"), textNs).toInt();
                text += QString(std::clamp(count, 1, 1000), QLatin1Char(' '));
            } else if (name == QLatin1String("tab")) {
                text += QLatin1Char('\t');
            } else if (name == QLatin1String("line-break")) {
                text += QLatin1Char('\n');
            } else if (name != QLatin1String("annotation") && name != QLatin1String("note")) {
                return Child::Enter; // span, a and the like
            }
            xml.skipElement();
            return Child::Read;
        },
        [&] { text += xml.xml().text(); });
}

// "PT12H30M15.5S" (or with days, "P1DT2H") → seconds.
bool durationSeconds(QStringView value, double &seconds)
{
    // Days, hours, minutes and seconds may each be fractional, and a leading "-" negates the
    // total. For example, "PT12H30M15.5S" gives 12·3600 + 30·60 + 15.5 = 45015.5 seconds.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(-)?P(?:(\d+(?:\.\d+)?)D)?(?:T(?:(\d+(?:\.\d+)?)H)?(?:(\d+(?:\.\d+)?)M)?(?:(\d+(?:\.\d+)?)S)?)?$)"));
    const QRegularExpressionMatch m = pattern.match(value.toString());
    if (!m.hasMatch())
        return false;
    seconds = m.capturedView(2).toDouble() * 86400 + m.capturedView(3).toDouble() * 3600
        + m.capturedView(4).toDouble() * 60 + m.capturedView(5).toDouble();
    if (!m.capturedView(1).isEmpty())
        seconds = -seconds;
    return std::isfinite(seconds);
}

// Reads one table-cell or covered-table-cell element; `columnStyle` is the column's default
// cell style, for a cell without a style of its own.
OdsCell readCell(XmlPart &xml, const OdsStyles &styles, const QString &columnStyle)
{
    OdsCell cell;
    OdsStyles::Shown shownAs = OdsStyles::Shown::Plain;
    // The style lookup is skipped when no boolean or elapsed data style was seen, since every cell
    // would then read as Plain.
    if (styles.anyNotPlain()) {
        const QStringView own = xml.namespacedAttribute(QLatin1StringView("style-name"), tableNs);
        shownAs = styles.shownAs(own.isEmpty() ? columnStyle : own.toString());
    }
    cell.repeat = repeatCount(xml.namespacedAttribute(QLatin1StringView("number-columns-repeated"), tableNs), xml);
    const QString type = xml.namespacedAttribute(QLatin1StringView("value-type"), officeNs).toString();
    const QString extType = xml.namespacedAttribute(QLatin1StringView("value-type"), calcextNs).toString();
    const QString value = xml.namespacedAttribute(QLatin1StringView("value"), officeNs).toString();
    const QString dateValue = xml.namespacedAttribute(QLatin1StringView("date-value"), officeNs).toString();
    const QString timeValue = xml.namespacedAttribute(QLatin1StringView("time-value"), officeNs).toString();
    const QString booleanValue = xml.namespacedAttribute(QLatin1StringView("boolean-value"), officeNs).toString();
    const QStringView stringAttribute = xml.namespacedAttribute(QLatin1StringView("string-value"), officeNs);
    // This separates an absent office:string-value, which is null, from one that is present but
    // empty. Only a present attribute replaces the text shown in the paragraphs.
    const bool hasStringValue = !stringAttribute.isNull();
    const QString stringValue = stringAttribute.toString();

    QStringList paragraphs;
    // Each text:p becomes one line, and the lines are joined with "\n". Every other child is
    // skipped, so text in annotations or nested tables does not enter the cell.
    xml.walk(QLatin1StringView("a cell"), [&] {
        if (xml.name() == QLatin1String("p") && xml.xml().namespaceUri().endsWith(textNs)) {
            QString text;
            paragraphText(xml, text);
            paragraphs << text;
        } else {
            xml.skipElement(); // annotations, drawings, nested tables
        }
        return XmlPart::Child::Read;
    });
    const QString shown = paragraphs.join(QLatin1Char('\n'));
    Cell &c = cell.value;
    auto bad = [&](const QString &what) {
        xml.fail(QStringLiteral("a %1 cell holds \"%2\"").arg(type, what));
    };
    // A formula's error keeps a stored value (0) beside the error it shows.
    if (extType == QLatin1String("error")) {
        c = errorCell(0, 0, shown);
    } else if (type == QLatin1String("float") || type == QLatin1String("currency") || type == QLatin1String("percentage")) {
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (!ok)
            bad(value);
        if (shownAs == OdsStyles::Shown::Boolean) {
            c = booleanCell(0, 0, number != 0);
        } else {
            c = numberCell(0, 0, number, FormatClass::Number, false);
            if (!shown.isEmpty())
                c.text = shown;
        }
    } else if (type == QLatin1String("date")) {
        // A date-value without "T" is a date alone and is read as midnight UTC. With "T", it is
        // read as an ISO date and time, and it is then forced to UTC whatever offset it carried.
        const bool withTime = dateValue.contains(QLatin1Char('T'));
        QDateTime moment = withTime ? QDateTime::fromString(dateValue, Qt::ISODateWithMs)
                                    : QDate::fromString(dateValue, Qt::ISODate).startOfDay(Qt::UTC);
        if (!moment.isValid())
            bad(dateValue);
        moment.setTimeSpec(Qt::UTC);
        c = momentCell(0, 0, moment, withTime);
    } else if (type == QLatin1String("time")) {
        double seconds = 0;
        if (!durationSeconds(timeValue, seconds))
            bad(timeValue);
        const bool elapsed = shownAs == OdsStyles::Shown::Elapsed;
        // A time becomes a fraction of a day. For example, 45015.5 seconds gives 0.521 days. A
        // style whose hours do not wrap makes it a duration.
        c = numberCell(0, 0, seconds / 86400.0, elapsed ? FormatClass::Elapsed : FormatClass::Time, false);
    } else if (type == QLatin1String("boolean")) {
        c = booleanCell(0, 0, booleanValue == QLatin1String("true") || booleanValue == QLatin1String("1"));
    } else if (type == QLatin1String("string") || !type.isEmpty() || !paragraphs.isEmpty()) {
        c = textCell(0, 0, hasStringValue ? stringValue : shown);
    }
    return cell;
}

} // namespace

OdsReader::OdsReader(const GsfContainer &zip)
{
    // The styles only refine how values read: a damaged styles.xml leaves the values as stored.
    const QString stylesPart = QStringLiteral("styles.xml");
    // styles.xml is optional. Any WorkbookError while reading it is swallowed, whereas a missing
    // or damaged content.xml throws out of the constructor.
    if (zip.has(stylesPart)) {
        try {
            XmlPart styles(zip.read(stylesPart, maxPartBytes), stylesPart);
            m_styles.readPart(styles);
        } catch (const WorkbookError &) {
        }
    }
    parse(zip.read(QStringLiteral("content.xml"), maxPartBytes));
}

OdsReader::OdsReader(const QByteArray &contentXml)
{
    parse(contentXml);
}

void OdsReader::parse(const QByteArray &contentXml)
{
    XmlPart xml(contentXml, QStringLiteral("content.xml"));
    qint64 cellsTaken = 0;
    SheetGrid *sheet = nullptr;
    int tableDepth = 0; // depth inside the current table element
    qint64 row = 0;
    // Each run holds the column just past its end together with its style. For example, three
    // columns with style A followed by one with style B give (3,A) and (4,B). upper_bound then
    // maps column 2 to A, column 3 to B and column 4 to no style.
    QList<std::pair<qint64, QString>> columnStyles; // (first column after a run, its default cell style)
    auto columnStyle = [&](qint64 column) {
        const auto it = std::upper_bound(columnStyles.cbegin(), columnStyles.cend(), column,
                                         [](qint64 c, const std::pair<qint64, QString> &run) { return c < run.first; });
        return it == columnStyles.cend() ? QString() : it->second;
    };
    while (xml.next() != QXmlStreamReader::EndDocument) {
        // While a table is open, every end tag this loop meets closes one level. The closing tag
        // of the table itself brings the depth to zero and ends the sheet.
        if (xml.xml().isEndElement()) {
            if (sheet && --tableDepth == 0)
                sheet = nullptr;
            continue;
        }
        if (!xml.xml().isStartElement())
            continue;
        if (!sheet) {
            if (xml.name() == QLatin1String("table") && xml.xml().namespaceUri().endsWith(tableNs)) {
                m_sheets.append(SheetGrid());
                sheet = &m_sheets.last();
                sheet->name = xml.namespacedAttribute(QLatin1StringView("name"), tableNs).toString();
                tableDepth = 1;
                row = 0;
                columnStyles.clear();
            } else {
                // Start elements outside any table are offered to the styles, which pick up the
                // automatic data styles and cell styles of content.xml.
                m_styles.take(xml); // the automatic styles before the body
            }
            continue;
        }
        if (xml.name() == QLatin1String("table-column")) {
            // Column definitions only lend styles: a bad repeat count counts as one column.
            const qint64 from = columnStyles.isEmpty() ? 0 : columnStyles.last().first;
            bool ok = false;
            const qint64 repeat = xml.namespacedAttribute(QLatin1StringView("number-columns-repeated"), tableNs).toLongLong(&ok);
            // The new run ends at the previous end plus the repeat, with a repeat of at most
            // maxColumns. The end is capped at maxColumns + 1, so a huge repeat cannot overflow
            // the sum.
            columnStyles.append({std::min(from + (ok && repeat > 1 ? std::min<qint64>(repeat, maxColumns) : 1), maxColumns + 1),
                                 xml.namespacedAttribute(QLatin1StringView("default-cell-style-name"), tableNs).toString()});
        }
        // Other elements inside the table are entered, and the depth is raised to match their end
        // tags. The skipped kinds are consumed whole here, so their raise is undone at once.
        if (xml.name() != QLatin1String("table-row")) {
            ++tableDepth; // column definitions, row groups, header rows
            if (xml.name() == QLatin1String("table-column") || xml.name() == QLatin1String("shapes")
                || xml.name() == QLatin1String("named-expressions") || xml.name() == QLatin1String("forms")) {
                xml.skipElement();
                --tableDepth;
            }
            continue;
        }
        // The row's cells are collected once, with their columns, and placed rowRepeat times after
        // the walk.
        const qint64 rowRepeat = repeatCount(xml.namespacedAttribute(QLatin1StringView("number-rows-repeated"), tableNs), xml);
        QList<std::pair<qint64, Cell>> used; // column, cell
        qint64 column = 0;
        qint64 usedInRow = 0;
        xml.walk(QLatin1StringView("a row"), [&] {
            if (xml.name() == QLatin1String("table-cell") || xml.name() == QLatin1String("covered-table-cell")) {
                OdsCell cell = readCell(xml, m_styles, columnStyle(column));
                if (cell.value.kind != CellKind::Empty) {
                    // Only non-empty cells must fit inside the column limit. Empty cells only move
                    // the column on.
                    if (column + cell.repeat > maxColumns)
                        xml.fail(QStringLiteral("a cell lies beyond column %1").arg(maxColumns));
                    usedInRow += cell.repeat;
                    // The product counts cells as they will be after the row repeats. With the
                    // repeat count capped at 2^32, it stays far from overflowing a qint64.
                    if (usedInRow * rowRepeat + cellsTaken > maxCells)
                        xml.fail(QStringLiteral("the repeated cells come to more than %1 cells").arg(maxCells));
                    for (qint64 k = 0; k < cell.repeat; ++k)
                        used.append({column + k, cell.value});
                }
                column += cell.repeat;
                column = std::min(column, maxColumns + 1); // trailing empty cells may repeat far
            } else {
                xml.skipElement();
            }
            return XmlPart::Child::Read;
        });
        if (!used.isEmpty()) {
            // Only rows with content must lie within maxRows, so runs of empty rows past the end
            // are accepted.
            if (row + rowRepeat > maxRows)
                xml.fail(QStringLiteral("a cell lies beyond row %1").arg(maxRows));
            for (qint64 r = 0; r < rowRepeat; ++r) {
                for (auto &[c, value] : used) {
                    Cell cell = value;
                    cell.row = int(row + r);
                    cell.column = int(c);
                    sheet->add(std::move(cell));
                }
            }
            cellsTaken += qint64(used.size()) * rowRepeat;
        }
        // The row advances even for empty rows and is capped at maxRows + 1, so later rows with
        // content fail the limit check.
        row = std::min(row + rowRepeat, maxRows + 1);
    }
}

QStringList OdsReader::sheetNames() const
{
    QStringList names;
    for (const SheetGrid &s : m_sheets)
        names << s.name;
    return names;
}

SheetGrid OdsReader::readSheet(int index) const
{
    return m_sheets[index];
}

} // namespace ecat::workbook
