/*
 * Collects the styles that change what an OpenDocument cell value reads as. take looks at one
 * start element and records either a data style with how its values show, or a table-cell style
 * with its data style and parent. readPart feeds every start element of styles.xml through take,
 * and the reader does the same with content.xml. shownAs then resolves a cell's style name to
 * Plain, Boolean or Elapsed, and anyNotPlain lets callers skip lookups when nothing but Plain was
 * recorded.
 */
#include "workbook/ods_styles.h"

#include "workbook/xml_part.h"

namespace ecat::workbook {

namespace {

const QLatin1StringView styleNs("style:1.0");
const QLatin1StringView dataStyleNs("datastyle:1.0");

} // namespace

void OdsStyles::take(XmlPart &xml)
{
    const QStringView name = xml.name();
    const QStringView uri = xml.xml().namespaceUri();
    // Only boolean and time data styles are recorded. Number and other data styles are never
    // stored, so they resolve to Plain through the default of m_dataStyles.value.
    if (uri.endsWith(dataStyleNs)) {
        const QString styleName = xml.namespacedAttribute(QLatin1StringView("name"), styleNs).toString();
        if (name == QLatin1String("boolean-style")) {
            m_dataStyles.insert(styleName, Shown::Boolean);
            m_anyNotPlain = true;
        } else if (name == QLatin1String("time-style")) {
            // Hours that do not wrap at 24 make a duration.
            const bool elapsed = xml.namespacedAttribute(QLatin1StringView("truncate-on-overflow"), dataStyleNs) == QLatin1String("false");
            m_dataStyles.insert(styleName, elapsed ? Shown::Elapsed : Shown::Plain);
            m_anyNotPlain = m_anyNotPlain || elapsed;
        }
    } else if (uri.endsWith(styleNs) && name == QLatin1String("style")
               && xml.namespacedAttribute(QLatin1StringView("family"), styleNs) == QLatin1String("table-cell")) {
        // A cell style records only its data style and parent name. A style without a data style
        // is resolved later through its parents.
        CellStyle style;
        style.dataStyle = xml.namespacedAttribute(QLatin1StringView("data-style-name"), styleNs).toString();
        style.parent = xml.namespacedAttribute(QLatin1StringView("parent-style-name"), styleNs).toString();
        m_cellStyles.insert(xml.namespacedAttribute(QLatin1StringView("name"), styleNs).toString(), style);
    }
}

void OdsStyles::readPart(XmlPart &xml)
{
    while (xml.next() != QXmlStreamReader::EndDocument) {
        if (xml.xml().isStartElement())
            take(xml);
    }
}

OdsStyles::Shown OdsStyles::shownAs(const QString &cellStyle) const
{
    QString name = cellStyle;
    // A style without a data style takes its parent's; the bound stops a loop of parents.
    for (int depth = 0; depth < 16 && !name.isEmpty(); ++depth) {
        // An unknown name, or a chain of parents that is more than 16 styles deep or loops,
        // resolves to Plain.
        const auto it = m_cellStyles.constFind(name);
        if (it == m_cellStyles.constEnd())
            return Shown::Plain;
        if (!it->dataStyle.isEmpty())
            return m_dataStyles.value(it->dataStyle, Shown::Plain);
        name = it->parent;
    }
    return Shown::Plain;
}

} // namespace ecat::workbook
