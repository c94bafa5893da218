/*
 * Converts bytes in a numbered code page to a QString. Code page 1251 is decoded from a built-in
 * table of its upper half, and 65001 is decoded as UTF-8. Other listed numbers go through a
 * QStringDecoder looked up by codec name. Unlisted numbers, and codecs the Qt build cannot
 * provide, fall back to Latin-1.
 */
#include "workbook/code_pages.h"

#include <QStringDecoder>

namespace ecat::workbook {

namespace {

// Indexed by byte value minus 0x80; bytes below 0x80 are taken as ASCII and never reach the table.
const char16_t cp1251High[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

const char *codecName(int codePage)
{
    // Several numbers share one codec name. Unlisted numbers return nullptr so the caller falls
    // back.
    switch (codePage) {
    case 367: return "US-ASCII";
    case 437: return "IBM437";
    case 850: return "IBM850";
    case 852: return "IBM852";
    case 866: return "IBM866";
    case 874: return "windows-874";
    case 932: return "Shift_JIS";
    case 936: return "GBK";
    case 949: return "EUC-KR";
    case 950: return "Big5";
    case 1250: return "windows-1250";
    case 1252: case 32769: return "windows-1252";
    case 1253: return "windows-1253";
    case 1254: return "windows-1254";
    case 1255: return "windows-1255";
    case 1256: return "windows-1256";
    case 1257: return "windows-1257";
    case 1258: return "windows-1258";
    case 10000: case 32768: return "macintosh";
    case 10007: return "x-mac-cyrillic";
    case 10029: return "x-mac-centraleurroman";
    default: return nullptr;
    }
}

} // namespace

QString decode1251(QByteArrayView bytes)
{
    QString result;
    // Each byte yields exactly one UTF-16 unit, so the byte count is the final length.
    result.reserve(bytes.size());
    for (const char ch : bytes) {
        const uchar b = uchar(ch);
        result += b < 0x80 ? QChar(b) : QChar(cp1251High[b - 0x80]);
    }
    return result;
}

QString decodeCodePage(QByteArrayView bytes, int codePage)
{
    if (codePage == 1251)
        return decode1251(bytes);
    if (codePage == 65001)
        return QString::fromUtf8(bytes);
    if (const char *name = codecName(codePage)) {
        // A name alone is not enough: the decoder is invalid when the codec is unavailable, so
        // validity is checked before decoding.
        QStringDecoder decoder(name);
        if (decoder.isValid())
            return decoder.decode(bytes);
    }
    return QString::fromLatin1(bytes);
}

} // namespace ecat::workbook
