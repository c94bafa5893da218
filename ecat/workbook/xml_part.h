#pragma once

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>
#include <utility>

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

    // What a walk does with a child element once its start has been seen.
    enum class Child {
        Read,  // the handler read it to its end (skipElement, leafText or a walk of its own)
        Enter, // walk on inside it, as if its content stood in the parent
    };
    // Walks the content of the current element up to its end: `onChild` at each child's start,
    // `onText` at each run of text. `inside` names the element for the error when the part ends
    // within it ("a cell").
    template <typename OnChild, typename OnText>
    void walk(QLatin1StringView inside, OnChild &&onChild, OnText &&onText);
    template <typename OnChild>
    void walk(QLatin1StringView inside, OnChild &&onChild)
    {
        walk(inside, std::forward<OnChild>(onChild), [] {});
    }

private:
    QXmlStreamReader m_xml;
    QString m_partName;
};

template <typename OnChild, typename OnText>
void XmlPart::walk(QLatin1StringView inside, OnChild &&onChild, OnText &&onText)
{
    int depth = 1;
    while (depth > 0) {
        switch (next()) {
        case QXmlStreamReader::StartElement:
            if (onChild() == Child::Enter)
                ++depth;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::Characters:
            onText();
            break;
        case QXmlStreamReader::EndDocument:
            fail(QStringLiteral("ends inside %1").arg(inside));
        default:
            break;
        }
    }
}

} // namespace ecat::workbook
