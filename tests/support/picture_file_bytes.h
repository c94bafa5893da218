#pragma once

// Building picture files byte by byte, for tests and for the fuzzers' seed corpus: PCX layouts
// the encoder does not write, and DXF text from group lists.

#include <QByteArray>
#include <QColor>
#include <QList>

#include <initializer_list>
#include <utility>
#include <vector>

namespace ecat::test {

inline void setWord(QByteArray &bytes, int offset, int value)
{
    bytes[offset] = char(value & 0xFF);
    bytes[offset + 1] = char((value >> 8) & 0xFF);
}

// A PCX header (version 5, run-length coded) with an optional 16-colour palette.
inline QByteArray pcxHeader(int bitsPerPixel, int planes, int width, int height, int bytesPerLine,
                            const QList<QRgb> &ega = {})
{
    QByteArray h(128, '\0');
    h[0] = 0x0A;
    h[1] = 5;
    h[2] = 1;
    h[3] = char(bitsPerPixel);
    setWord(h, 8, width - 1);
    setWord(h, 10, height - 1);
    setWord(h, 12, 300);
    setWord(h, 14, 300);
    for (int i = 0; i < ega.size(); ++i) {
        h[16 + 3 * i] = char(qRed(ega[i]));
        h[17 + 3 * i] = char(qGreen(ega[i]));
        h[18 + 3 * i] = char(qBlue(ega[i]));
    }
    h[65] = char(planes);
    setWord(h, 66, bytesPerLine);
    setWord(h, 68, 1);
    return h;
}

// A plain run-length coder, independent of the codec's; it lets runs cross whatever
// boundaries lie in `raw`, as some writers do.
inline QByteArray pcxRunLength(const QByteArray &raw)
{
    QByteArray out;
    for (qsizetype i = 0; i < raw.size();) {
        qsizetype run = 1;
        while (i + run < raw.size() && run < 63 && raw[i + run] == raw[i])
            ++run;
        if (run > 1 || uchar(raw[i]) >= 0xC0)
            out.append(char(0xC0 | run));
        out.append(raw[i]);
        i += run;
    }
    return out;
}

// One scan line of `pixels` (indexes, or colours for 3 and 4 planes of bytes) in a layout.
inline QByteArray pcxPackLine(int bitsPerPixel, int planes, int bytesPerLine, const std::vector<QRgb> &pixels)
{
    QByteArray line(bytesPerLine * planes, '\0');
    for (int p = 0; p < planes; ++p) {
        char *plane = line.data() + p * bytesPerLine;
        for (int x = 0; x < int(pixels.size()); ++x) {
            const QRgb v = pixels[x];
            if (bitsPerPixel == 8 && planes == 1)
                plane[x] = char(v);
            else if (bitsPerPixel == 8) {
                const int channel[] = {qRed(v), qGreen(v), qBlue(v), qAlpha(v)};
                plane[x] = char(channel[p]);
            } else if (bitsPerPixel == 4)
                plane[x / 2] = char(plane[x / 2] | (v << (x % 2 ? 0 : 4)));
            else if (bitsPerPixel == 2)
                plane[x / 4] = char(plane[x / 4] | ((v & 3) << (6 - 2 * (x % 4))));
            else
                plane[x / 8] = char(plane[x / 8] | (((v >> p) & 1) << (7 - x % 8)));
        }
    }
    return line;
}

using DxfGroups = std::initializer_list<std::pair<int, const char *>>;

// DXF text: one code line and one value line per group.
inline QByteArray dxfGroups(DxfGroups list)
{
    QByteArray out;
    for (const auto &[code, value] : list)
        out += QByteArray::number(code) + '\n' + value + '\n';
    return out;
}

// The groups of a text DXF written as binary DXF: one-byte codes (release 12) or two-byte ones,
// values stored by the type their code gives (reals, 16- and 32-bit integers, texts).
inline QByteArray dxfAsBinary(const QByteArray &text, bool shortCodes = false)
{
    QByteArray out("AutoCAD Binary DXF\r\n\x1a\0", 22);
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype i = 0; i + 1 < lines.size(); i += 2) {
        const int code = lines[i].trimmed().toInt();
        const QByteArray value = lines[i + 1];
        if (shortCodes)
            out.append(char(code));
        else
            out.append(char(code & 0xFF)).append(char(code >> 8));
        if ((code >= 10 && code <= 59) || (code >= 210 && code <= 239)) {
            const double v = value.trimmed().toDouble();
            out.append(reinterpret_cast<const char *>(&v), 8);
        } else if ((code >= 60 && code <= 79) || (code >= 170 && code <= 179)) {
            const qint16 v = qint16(value.trimmed().toInt());
            out.append(reinterpret_cast<const char *>(&v), 2);
        } else if (code >= 90 && code <= 99) {
            const qint32 v = value.trimmed().toInt();
            out.append(reinterpret_cast<const char *>(&v), 4);
        } else {
            out.append(value).append('\0');
        }
    }
    return out;
}

} // namespace ecat::test
