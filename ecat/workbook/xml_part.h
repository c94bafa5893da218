#pragma once

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

namespace ecat::workbook {

// Reads the XML of a workbook part. Parts of xlsx and ods never declare a DTD, so one is
// refused: entity tricks ("billion laughs") never reach the parser.
class XmlPart {
public:
    XmlPart(const QByteArray &bytes, const QString &partName);

    // The next start element, end element or text; throws on malformed XML or a DTD.
    QXmlStreamReader::TokenType next();
    bool atEnd() const { return m_xml.atEnd(); }
    QXmlStreamReader &xml() { return m_xml; }
    QStringView name() const { return m_xml.name(); }
    QStringView attribute(QLatin1StringView localName) const;
    // An attribute in a namespace, matched by local name and the namespace's last path part
    // ("relationships" for r:id in both the transitional and the strict namespace).
    QStringView namespacedAttribute(QLatin1StringView localName, QLatin1StringView namespaceTail) const;
    // The text of the current element and every element inside it, joined.
    QString elementText();
    // The same through Qt's own, faster reading, for elements that hold text only (<v>, <t>).
    QString leafText();
    void skipElement();
    [[noreturn]] void fail(const QString &problem) const;

private:
    QXmlStreamReader m_xml;
    QString m_partName;
};

} // namespace ecat::workbook
