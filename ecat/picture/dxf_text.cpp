/*
 * Turns DXF string bytes into display text. TextDecoder tries pure ASCII, then UTF-8, and falls
 * back to the file's code page only for bytes that are not valid UTF-8, recording that it did so.
 * replaceSpecials() resolves "%%" codes and "\U+" escapes; plainMText() strips MTEXT formatting
 * into plain lines but leaves "\U+" untouched for replaceSpecials(), so it has to run first.
 * wrappedMText() then breaks paragraphs at an estimated column count.
 */
#include "picture/dxf_text.h"

#include "picture/dxf_model.h"
#include "picture/dxf_mtext.h"

#include <QStringList>

#include <algorithm>

namespace ecat::picture::dxf {

TextDecoder::TextDecoder(const std::string &codePage)
{
    // "ANSI_1252" becomes "windows-1252" and "DOS866" becomes IBM866; any other name keeps
    // windows-1251, which is also taken when Qt does not know the built name.
    QByteArray name = "windows-1251";
    if (codePage.rfind("ANSI_", 0) == 0)
        name = "windows-" + QByteArray::fromStdString(codePage.substr(5));
    else if (codePage == "DOS866")
        name = "IBM866";
    m_legacy = QStringDecoder(name.constData(), QStringDecoder::Flag::Stateless);
    if (!m_legacy.isValid())
        m_legacy = QStringDecoder("windows-1251", QStringDecoder::Flag::Stateless);
}

QString TextDecoder::decode(const std::string &bytes)
{
    // Bytes below 0x80 read the same in Latin-1 as in ASCII; this path leaves m_usedCodePage
    // unset.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    if (!utf8.hasError())
        return text;
    // Set only when the bytes are not valid UTF-8, so the code page matters only for such texts.
    m_usedCodePage = true;
    if (m_legacy.isValid())
        return m_legacy.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}

QString replaceSpecials(const QString &in)
{
    if (!in.contains(QLatin1Char('%')) && !in.contains(QLatin1Char('\\')))
        return in;
    QString out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        const QChar c = in[i];
        // Two characters must follow, so "%%" at the very end stays literal; unknown codes are
        // dropped along with their "%%".
        if (c == QLatin1Char('%') && i + 2 < in.size() && in[i + 1] == QLatin1Char('%')) {
            const QChar code = in[i + 2].toLower();
            i += 2;
            if (code == QLatin1Char('d'))
                out += QChar(0x00B0);
            else if (code == QLatin1Char('p'))
                out += QChar(0x00B1);
            else if (code == QLatin1Char('c'))
                out += QChar(0x2300);
            else if (code == QLatin1Char('%'))
                out += QLatin1Char('%');
            // %%u, %%o and the rest switch underlining and the like: dropped
            continue;
        }
        // Four hex digits must follow: "\U+00B0" becomes a degree sign and i steps over all seven
        // characters; if they are not hex, the backslash is copied as it is.
        if (c == QLatin1Char('\\') && i + 6 < in.size() && in[i + 1] == QLatin1Char('U')
            && in[i + 2] == QLatin1Char('+')) {
            bool ok = false;
            const uint code = in.mid(i + 3, 4).toUInt(&ok, 16);
            if (ok) {
                out += QChar(char16_t(code));
                i += 6;
                continue;
            }
        }
        out += c;
    }
    return out;
}

QString plainMText(const QString &in)
{
    QString out;
    out.reserve(in.size());
    const qsizetype n = in.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = in[i];
        // Bare braces only group formatting and are dropped; escaped ones are kept by the
        // backslash case below, which consumes both characters first.
        if (c == QLatin1Char('{') || c == QLatin1Char('}'))
            continue;
        if (c == QLatin1Char('^') && i + 1 < n) {
            const QChar next = in[i + 1];
            if (next == QLatin1Char('J') || next == QLatin1Char('M')) {
                out += QLatin1Char('\n');
                ++i;
                continue;
            }
            if (next == QLatin1Char('I')) {
                out += QLatin1Char(' ');
                ++i;
                continue;
            }
        }
        // A backslash at the very end is kept as written.
        if (c != QLatin1Char('\\') || i + 1 >= n) {
            out += c;
            continue;
        }
        const char code = in[i + 1].toLatin1();
        switch (code) {
        case 'P':
        case 'X':
            out += QLatin1Char('\n');
            ++i;
            break;
        case '~':
            out += QLatin1Char(' ');
            ++i;
            break;
        case '\\':
        case '{':
        case '}':
            out += in[i + 1];
            ++i;
            break;
        case 'U':
            out += c; // \U+XXXX, replaced later
            break;
        case 'M':
            // Skips "M+NXXXX" (seven characters) after the backslash; clamping to the last index
            // ends a short sequence at the end of the text.
            i = std::min(n - 1, i + 7); // \M+NXXXX: a double-byte character we cannot map
            break;
        case 'S': {
            const qsizetype end = in.indexOf(QLatin1Char(';'), i + 2);
            // The stacked text up to ";" goes to dxfStack; without ";" the rest of the text is
            // taken.
            out += dxfStack(QStringView(in).mid(i + 2, (end < 0 ? n : end) - (i + 2)));
            i = end < 0 ? n : end;
            break;
        }
        case 'f': case 'F': case 'H': case 'W': case 'Q': case 'T': case 'A': case 'C': case 'c':
        case 'p': {
            // These switches carry a value up to ";", dropped with the switch; without ";" the
            // rest of the text goes too.
            const qsizetype end = in.indexOf(QLatin1Char(';'), i + 2);
            i = end < 0 ? n : end;
            break;
        }
        default: // \L \l \O \o \K \k \N and unknown switches
            ++i;
            break;
        }
    }
    return out;
}

QString wrappedMText(const QString &text, double width, double height)
{
    constexpr double kAverageAdvance = 0.75; // character width per height, most fonts
    // Example: width 30 and height 2.5 give 30 / 1.875 = 16 columns; fewer than one column, a
    // non-number or more than kDxfMaxTextLength leaves the text unwrapped.
    const double columns = width / (height * kAverageAdvance);
    if (!(columns >= 1) || columns > kDxfMaxTextLength)
        return text;
    const qsizetype most = qsizetype(columns);
    QStringList lines;
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        QString line;
        // Empty parts are skipped, so runs of spaces collapse to one; a word longer than a line
        // stays whole on its own line.
        for (const QString &word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (!line.isEmpty() && line.size() + 1 + word.size() > most) {
                lines << line;
                line.clear();
            }
            line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
        }
        // An empty paragraph still adds an empty line, so blank lines between paragraphs survive.
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace ecat::picture::dxf
