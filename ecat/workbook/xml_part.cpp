/*
 * Implements checked reading of one XML part. next() is the single place tokens are pulled from
 * the Qt stream reader. It throws a WorkbookError on malformed XML, a DTD or an entity reference,
 * and passes on only elements, text and the document end. The attribute lookups and text readers
 * work on the current token. elementText and skipElement run through walk(), which pulls its
 * tokens through next(), so the same checks cover them.
 */
#include "workbook/xml_part.h"

#include "workbook/workbook_error.h"

namespace ecat::workbook {

XmlPart::XmlPart(const QByteArray &bytes, const QString &partName) : m_xml(bytes), m_partName(partName)
{
    // Namespace processing fills in namespaceUri, which attribute() and namespacedAttribute()
    // compare against.
    m_xml.setNamespaceProcessing(true);
}

QXmlStreamReader::TokenType XmlPart::next()
{
    // Comments, processing instructions, the document start and similar tokens fall to the default
    // case and are read past, so callers never see them.
    for (;;) {
        const QXmlStreamReader::TokenType token = m_xml.readNext();
        switch (token) {
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            // fail() does not return, so these cases never fall through to the next label.
            fail(QStringLiteral("declares a document type, which workbook parts never do"));
        case QXmlStreamReader::Invalid:
            fail(m_xml.errorString());
        case QXmlStreamReader::StartElement:
        case QXmlStreamReader::EndElement:
        case QXmlStreamReader::Characters:
        case QXmlStreamReader::EndDocument:
            return token;
        default:
            break;
        }
    }
}

// The attributes are walked through a const list: a loop over the temporary itself would copy
// every attribute.
QStringView XmlPart::attribute(QLatin1StringView localName) const
{
    const QXmlStreamAttributes attributes = m_xml.attributes();
    for (const QXmlStreamAttribute &a : attributes) {
        // An unqualified attribute wins over a qualified one with the same local name, whatever
        // their order in the element.
        if (a.name() == localName && a.namespaceUri().isEmpty())
            return a.value();
    }
    // Some writers qualify attributes that are normally plain.
    for (const QXmlStreamAttribute &a : attributes) {
        if (a.name() == localName)
            return a.value();
    }
    // A default, null view stands for an absent attribute.
    return {};
}

QStringView XmlPart::namespacedAttribute(QLatin1StringView localName, QLatin1StringView namespaceTail) const
{
    const QXmlStreamAttributes attributes = m_xml.attributes();
    for (const QXmlStreamAttribute &a : attributes) {
        // endsWith lets one tail match both variants of a namespace URI. An attribute without a
        // namespace has an empty URI and never matches a non-empty tail.
        if (a.name() == localName && a.namespaceUri().endsWith(namespaceTail))
            return a.value();
    }
    return {};
}

QString XmlPart::elementText()
{
    QString text;
    // Every child is entered, so text at any depth is appended in document order:
    // <a>x<b>y</b>z</a> gives "xyz".
    walk(QLatin1StringView("an element"), [] { return Child::Enter; }, [&] { text += m_xml.text(); });
    return text;
}

QString XmlPart::leafText()
{
    // IncludeChildElements keeps Qt from raising an error when the element has children after all;
    // their text is joined in.
    QString text = m_xml.readElementText(QXmlStreamReader::IncludeChildElements);
    if (m_xml.hasError())
        fail(m_xml.errorString());
    return text;
}

void XmlPart::skipElement()
{
    // Entering every child counts depth through all nesting until the current element's own end
    // tag is consumed.
    walk(QLatin1StringView("an element"), [] { return Child::Enter; });
}

void XmlPart::fail(const QString &problem) const
{
    throw WorkbookError(QStringLiteral("the part %1 is damaged: %2 (line %3)").arg(m_partName, problem).arg(m_xml.lineNumber()));
}

} // namespace ecat::workbook
