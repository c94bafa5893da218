/*
 * Converts a binary DXF byte stream into text DXF, with a code line and a value line for each
 * group, so one text reader serves both forms. After the sentinel, binaryDxfToText reads each
 * group code in the width the file uses. valueType then picks the stored type for that code, and
 * readValue decodes the value and moves the shared offset past it. Reading stops at the EOF group
 * or at the first group cut short, and every whole group before that point is kept.
 */
#include "picture/dxf_binary.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>

namespace ecat::picture::dxf {

namespace {

constexpr qsizetype kSentinelSize = 22; // the sentinel text, ^Z and a NUL

enum class ValueType { Text, Int16, Int32, Int64, Double, Byte, Chunk };

bool in(int code, int low, int high) { return code >= low && code <= high; }

// How a group's value is stored, by its code.
ValueType valueType(int code)
{
    // Codes outside the ranges listed here, negative codes included, are read as NUL-terminated
    // text.
    if (in(code, 10, 59) || in(code, 110, 149) || in(code, 210, 239) || in(code, 460, 469) || in(code, 1010, 1059))
        return ValueType::Double;
    if (in(code, 60, 79) || in(code, 170, 179) || in(code, 270, 289) || in(code, 370, 389) || in(code, 400, 409)
        || in(code, 1060, 1070))
        return ValueType::Int16;
    if (in(code, 90, 99) || in(code, 420, 429) || in(code, 440, 459) || code == 1071)
        return ValueType::Int32;
    if (in(code, 160, 169))
        return ValueType::Int64;
    if (in(code, 290, 299))
        return ValueType::Byte;
    if (in(code, 310, 319) || code == 1004)
        return ValueType::Chunk;
    return ValueType::Text;
}

template <typename T>
T little(const uchar *p)
{
    T value;
    // Copying the bytes avoids reading a value from an unaligned address.
    std::memcpy(&value, p, sizeof value); // the files are little-endian, as this machine is
    return value;
}

void append(QByteArray &out, long long value)
{
    // 24 characters hold any long long in decimal, sign included.
    char buffer[24];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, end - buffer);
}

// The value of a group at `at`, which moves past it; none when it runs past the end.
std::optional<QByteArray> readValue(const uchar *p, qsizetype size, qsizetype &at, int code)
{
    const qsizetype left = size - at;
    QByteArray value;
    switch (valueType(code)) {
    case ValueType::Double: {
        if (left < 8)
            return std::nullopt;
        const double v = little<double>(p + at);
        at += 8;
        char buffer[32];
        // Without a format, to_chars writes the shortest text that reads back as the same double;
        // infinities and NaN are written as 0.
        const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::isfinite(v) ? v : 0.0);
        return QByteArray(buffer, end - buffer);
    }
    case ValueType::Int16:
        if (left < 2)
            return std::nullopt;
        append(value, little<qint16>(p + at));
        at += 2;
        return value;
    case ValueType::Int32:
        if (left < 4)
            return std::nullopt;
        append(value, little<qint32>(p + at));
        at += 4;
        return value;
    case ValueType::Int64:
        if (left < 8)
            return std::nullopt;
        append(value, little<qint64>(p + at));
        at += 8;
        return value;
    case ValueType::Byte:
        if (left < 1)
            return std::nullopt;
        // The byte is unsigned, so the text runs from 0 to 255.
        append(value, p[at++]);
        return value;
    case ValueType::Chunk: {
        // A chunk is a length byte followed by that many bytes; the test rejects a chunk longer
        // than what remains after its length byte.
        if (left < 1 || left - 1 < p[at])
            return std::nullopt;
        const int length = p[at];
        // Written as upper-case hex: the bytes 0x1A and 0xFF give "1AFF".
        value = QByteArray(reinterpret_cast<const char *>(p + at + 1), length).toHex().toUpper();
        at += 1 + length;
        return value;
    }
    case ValueType::Text: {
        const void *nul = std::memchr(p + at, 0, size_t(left));
        if (!nul)
            return std::nullopt;
        const qsizetype length = static_cast<const uchar *>(nul) - (p + at);
        value = QByteArray(reinterpret_cast<const char *>(p + at), length);
        // Line breaks inside a value become spaces, so each value stays on its one text line.
        value.replace('\r', ' ').replace('\n', ' ');
        at += length + 1;
        return value;
    }
    }
    return std::nullopt;
}

} // namespace

bool isBinaryDxf(const QByteArray &data)
{
    return data.startsWith(QByteArray::fromRawData(kBinaryDxfSentinel, sizeof kBinaryDxfSentinel - 1));
}

QByteArray binaryDxfToText(const QByteArray &data, QString *error)
{
    const auto *p = reinterpret_cast<const uchar *>(data.constData());
    const qsizetype size = data.size();
    // Requiring two bytes past the sentinel lets the code-width test below read both of them.
    if (!isBinaryDxf(data) || size < kSentinelSize + 2) {
        if (error)
            *error = QStringLiteral("damaged binary DXF");
        return {};
    }
    // Release 12 and before: one byte a code (255 and two more for larger ones); later two.
    // The first group is (0, "SECTION"): its code's second byte tells which.
    const bool shortCodes = p[kSentinelSize] == 0 && p[kSentinelSize + 1] == 'S';

    QByteArray out;
    out.reserve(size * 2);
    qsizetype at = kSentinelSize;
    int groups = 0;
    while (at < size) {
        int code = 0;
        if (shortCodes) {
            code = p[at++];
            // 255 escapes to a two-byte code that follows it; with fewer than two bytes left,
            // reading ends.
            if (code == 255) {
                if (size - at < 2)
                    break;
                code = little<quint16>(p + at);
                at += 2;
            }
        } else {
            if (size - at < 2)
                break;
            // Two-byte codes are signed, so a negative code reaches valueType and is read as text.
            code = little<qint16>(p + at);
            at += 2;
        }

        const std::optional<QByteArray> value = readValue(p, size, at, code);
        if (!value)
            break; // cut short: what came before stays
        out += QByteArray::number(code) + '\n' + *value + '\n';
        ++groups;
        // Any bytes after the EOF group are ignored.
        if (code == 0 && *value == "EOF")
            break;
    }
    // Only when not a single group is whole is error set, and the output is then empty; a partial
    // result sets no error.
    if (groups == 0 && error)
        *error = QStringLiteral("damaged binary DXF");
    return out;
}

} // namespace ecat::picture::dxf
