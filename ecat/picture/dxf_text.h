#pragma once

#include <QString>
#include <QStringDecoder>
#include <string>

// DXF texts: their bytes decoded, their special codes replaced and MTEXT formatting removed.
namespace ecat::picture::dxf {

// Texts are UTF-8 when valid, else in the drawing's code page (1251 when it names none).
class TextDecoder {
public:
    explicit TextDecoder(const std::string &codePage);
    QString decode(const std::string &bytes);
    // Whether a text needed the code page (it was neither ASCII nor UTF-8).
    bool usedCodePage() const { return m_usedCodePage; }

private:
    QStringDecoder m_legacy;
    bool m_usedCodePage = false;
};

// %%d, %%p, %%c and the like, and \U+XXXX.
QString replaceSpecials(const QString &in);

// MTEXT without its formatting: \P and ^J become line breaks, font, height, colour and other
// switches go, stacked fractions and tolerances are kept as stacks (dxf_mtext.h).
QString plainMText(const QString &in);

// Paragraphs broken into lines at the box width, between words, as the text's own program
// does (character widths estimated from the height; a word longer than the box stays whole).
QString wrappedMText(const QString &text, double width, double height);

} // namespace ecat::picture::dxf
