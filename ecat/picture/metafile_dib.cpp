/*
 * Turns device-independent bitmaps into QImage. readHeader fills a Header with the size, depth,
 * compression, masks and a palette padded to full size. It also records where the bits begin,
 * which the packed forms use to split their input. decodeWith then picks RLE, Qt's own JPEG or PNG
 * reader, or a direct row walk. Masks convert 16- and 32-bit pixels, and bottom-up rows are
 * flipped as they are written.
 */
#include "picture/metafile_dib.h"

#include <QList>
#include <QtEndian>
#include <algorithm>
#include <bit>

namespace ecat::picture::metafile {

namespace {

// These readers give 0 for any offset outside the view, so a short or damaged header reads as
// zeros and never past its end.
quint32 u32(QByteArrayView d, qsizetype at) { return at >= 0 && at + 4 <= d.size() ? qFromLittleEndian<quint32>(d.data() + at) : 0; }
quint16 u16(QByteArrayView d, qsizetype at) { return at >= 0 && at + 2 <= d.size() ? qFromLittleEndian<quint16>(d.data() + at) : 0; }
quint8 u8(QByteArrayView d, qsizetype at) { return at >= 0 && at < d.size() ? quint8(d[at]) : 0; }

struct Header {
    qint64 width = 0, height = 0;
    int bitCount = 0;
    quint32 compression = 0;
    bool topDown = false;
    QList<QRgb> palette;
    quint32 masks[3] = {0, 0, 0};
    // size is also where the pixel bits start in a packed bitmap.
    qsizetype size = 0; // header, masks and colour table
};

bool readHeader(QByteArrayView info, Header &h)
{
    const quint32 headerSize = u32(info, 0);
    int entrySize = 4;
    quint32 colours = 0;
    // The 12-byte header holds 16-bit sizes, carries no compression field, and uses 3-byte colour
    // table entries.
    if (headerSize == 12) {
        h.width = u16(info, 4);
        h.height = u16(info, 6);
        h.bitCount = u16(info, 10);
        entrySize = 3;
    } else if (headerSize >= 40 && headerSize <= 1024) {
        h.width = qint32(u32(info, 4));
        h.height = qint32(u32(info, 8));
        h.bitCount = u16(info, 14);
        h.compression = u32(info, 16);
        colours = u32(info, 32);
    } else {
        return false;
    }
    if (qsizetype(headerSize) > info.size())
        return false;
    // A negative height marks rows stored top row first.
    h.topDown = h.height < 0;
    h.height = std::abs(h.height);
    // Both sides and the pixel count are bounded before any image is allocated.
    if (h.width <= 0 || h.height <= 0 || h.width > kLargestDibSide || h.height > kLargestDibSide
        || h.width * h.height > kLargestDibPixels)
        return false;
    qsizetype at = headerSize;
    if (h.compression == 3 || h.compression == 6) { // bit fields
        // With a 40-byte header the masks follow it, and the colour table starts after 12 bytes,
        // or after 16 for compression 6. Larger headers hold the masks at offset 40, and the table
        // follows the header directly.
        const qsizetype masksAt = headerSize >= 52 ? 40 : qsizetype(headerSize);
        for (int i = 0; i < 3; ++i)
            h.masks[i] = u32(info, masksAt + i * 4);
        if (headerSize < 52)
            at += h.compression == 6 ? 16 : 12;
    }
    if (h.bitCount <= 8) {
        // A depth of 0 counts as 1. A zero or oversized colour count means the full table, for
        // example 16 entries at 4 bits.
        const quint32 most = 1u << std::max(h.bitCount, 1);
        colours = colours == 0 || colours > most ? most : colours;
    } else {
        // For deeper pixels the table is only stepped over, and at most 256 entries are counted.
        colours = std::min<quint32>(colours, 256); // an optional table for palette devices
    }
    for (quint32 i = 0; i < colours; ++i) {
        const qsizetype e = at + qsizetype(i) * entrySize;
        if (e + entrySize > info.size())
            break; // short tables are common; missing entries stay black
        // Entries are stored blue, green, red.
        h.palette << qRgb(u8(info, e + 2), u8(info, e + 1), u8(info, e));
    }
    at += qsizetype(colours) * entrySize;
    h.size = at;
    // Padding to 1 << bitCount entries lets decodeWith index the palette with any pixel value of
    // that depth unchecked.
    if (h.bitCount <= 8)
        while (h.palette.size() < qsizetype(1u << std::max(h.bitCount, 1)))
            h.palette << qRgb(0, 0, 0);
    return true;
}

QRgb fromMask(quint32 value, const quint32 masks[3])
{
    int c[3];
    for (int i = 0; i < 3; ++i) {
        const quint32 m = masks[i];
        if (!m) {
            c[i] = 0;
            continue;
        }
        // Example: mask 0x7C00 gives shift 10 and max 31, so a field of 31 becomes 255 and a field
        // of 16 becomes 131.
        const int shift = std::countr_zero(m);
        const quint32 max = m >> shift;
        c[i] = int(((value & m) >> shift) * 255 / max);
    }
    return qRgb(c[0], c[1], c[2]);
}

QImage decodeRle(const Header &h, QByteArrayView bits)
{
    QImage image(int(h.width), int(h.height), QImage::Format_ARGB32);
    if (image.isNull())
        return {};
    // Pixels that the codes skip, by delta or early line ends, stay transparent.
    image.fill(Qt::transparent);
    const bool four = h.compression == 2;
    qint64 x = 0, y = 0;
    qsizetype at = 0;
    auto put = [&](int index) {
        if (x < h.width && y < h.height) {
            // put ignores pixels beyond the image, and maps bottom-up rows to scan lines from the
            // bottom.
            const qint64 row = h.topDown ? y : h.height - 1 - y;
            reinterpret_cast<QRgb *>(image.scanLine(int(row)))[x] = h.palette.value(index, qRgb(0, 0, 0));
        }
        ++x;
    };
    // Each code needs two bytes, so a single trailing byte ends decoding.
    while (at + 1 < bits.size() && y < h.height) {
        const int count = u8(bits, at), value = u8(bits, at + 1);
        at += 2;
        if (count > 0) {
            for (int i = 0; i < count && x < h.width; ++i)
                put(four ? (i % 2 ? value & 0x0F : value >> 4) : value);
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            ++y;
        } else if (value == 1) { // end of bitmap
            break;
        } else if (value == 2) { // delta
            x += u8(bits, at);
            y += u8(bits, at + 1);
            at += 2;
        } else { // a run of literal pixels, padded to a word
            const int bytes = four ? (value + 1) / 2 : value;
            for (int i = 0; i < value && x < h.width; ++i) {
                const int b = u8(bits, at + (four ? i / 2 : i));
                put(four ? (i % 2 ? b & 0x0F : b >> 4) : b);
            }
            // Literal data is padded to an even byte count. Example: 3 literal pixels in 8-bit
            // mode take 3 bytes, and the read position moves on by 4.
            at += (bytes + 1) / 2 * 2;
        }
    }
    return image;
}

// Declared ahead so that the public decoders above its definition can call it.
QImage decodeWith(const Header &h, QByteArrayView bits, bool alpha);

} // namespace

QImage decodeDib(QByteArrayView info, QByteArrayView bits, bool alpha)
{
    Header h;
    if (!readHeader(info, h))
        return {};
    return decodeWith(h, bits, alpha);
}

QImage decodeMonochromeDib(QByteArrayView info, QByteArrayView bits)
{
    Header h;
    if (!readHeader(info, h) || h.bitCount != 1)
        return {};
    // The file's own colour table is replaced, so 0 is always black and 1 is always white.
    h.palette = {qRgb(0, 0, 0), qRgb(255, 255, 255)};
    return decodeWith(h, bits, false);
}

QImage decodePackedMonochromeDib(QByteArrayView packed)
{
    Header h;
    if (!readHeader(packed, h) || h.size > packed.size())
        return {};
    // h.size splits the packed bytes into the header and table part and the bits that follow.
    return decodeMonochromeDib(packed.first(h.size), packed.sliced(h.size));
}

namespace {

QImage decodeWith(const Header &h, QByteArrayView bits, bool alpha)
{
    if (h.compression == 4 || h.compression == 5) // JPEG, PNG
        return QImage::fromData(bits);
    if (h.compression == 1 || h.compression == 2)
        return (h.compression == 1 && h.bitCount == 8) || (h.compression == 2 && h.bitCount == 4) ? decodeRle(h, bits) : QImage();
    if (h.compression != 0 && h.compression != 3 && h.compression != 6)
        return {};
    const int bpp = h.bitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return {};
    // Rows are padded to 4 bytes. Example: 10 pixels at 24 bits make 240 bits, which becomes a
    // 32-byte stride.
    const qint64 stride = (h.width * bpp + 31) / 32 * 4;
    // The whole pixel area must be present before any row is read.
    if (stride * h.height > bits.size())
        return {};
    const bool keepAlpha = alpha && bpp == 32 && h.compression == 0;
    QImage image(int(h.width), int(h.height), keepAlpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (image.isNull())
        return {};
    quint32 masks[3] = {h.masks[0], h.masks[1], h.masks[2]};
    // Without usable bit fields, 16-bit pixels take five bits per channel and 32-bit pixels take
    // one byte per channel.
    const bool fields = h.compression != 0 && (masks[0] | masks[1] | masks[2]);
    if (!fields) {
        if (bpp == 16) {
            masks[0] = 0x7C00; masks[1] = 0x03E0; masks[2] = 0x001F;
        } else {
            masks[0] = 0xFF0000; masks[1] = 0xFF00; masks[2] = 0xFF;
        }
    }
    for (qint64 y = 0; y < h.height; ++y) {
        const char *row = bits.data() + stride * y;
        // Row y of the data goes to scan line y when rows are stored top-down, and to the mirrored
        // scan line otherwise.
        QRgb *out = reinterpret_cast<QRgb *>(image.scanLine(int(h.topDown ? y : h.height - 1 - y)));
        for (qint64 x = 0; x < h.width; ++x) {
            switch (bpp) {
            // The leftmost pixel is in the byte's highest bit.
            case 1: out[x] = h.palette[(uchar(row[x / 8]) >> (7 - x % 8)) & 1]; break;
            case 4: out[x] = h.palette[(uchar(row[x / 2]) >> (x % 2 ? 0 : 4)) & 0x0F]; break;
            case 8: out[x] = h.palette[uchar(row[x])]; break;
            case 16: out[x] = fromMask(qFromLittleEndian<quint16>(row + x * 2), masks); break;
            case 24: out[x] = qRgb(uchar(row[x * 3 + 2]), uchar(row[x * 3 + 1]), uchar(row[x * 3])); break;
            default: {
                const quint32 v = qFromLittleEndian<quint32>(row + x * 4);
                if (keepAlpha) // premultiplied as AlphaBlend takes it, unless a channel exceeds the alpha
                    out[x] = qRed(v) <= qAlpha(v) && qGreen(v) <= qAlpha(v) && qBlue(v) <= qAlpha(v) ? v : qPremultiply(v);
                else
                    out[x] = fields ? fromMask(v, masks) : qRgb((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
            }
            }
        }
    }
    return image;
}

} // namespace

QImage decodePackedDib(QByteArrayView packed)
{
    Header h;
    if (!readHeader(packed, h) || h.size > packed.size())
        return {};
    // Packed bitmaps are decoded without keeping alpha.
    return decodeDib(packed.first(h.size), packed.sliced(h.size));
}

} // namespace ecat::picture::metafile
