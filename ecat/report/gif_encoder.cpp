/*
 * Encodes a QImage as a GIF89a file in memory. encodeGif reduces the image to an 8-bit palette and
 * writes the header, a global colour table padded to a power of two, and one image descriptor
 * covering the whole image. compress then LZW-codes the pixel indexes row by row. It hands each
 * code to a CodeWriter, which packs the bits into length-prefixed sub-blocks, and a closing
 * trailer byte ends the file.
 */
#include "report/gif_encoder.h"

#include <QList>
#include <vector>

namespace ecat::report {

namespace {

// The largest 12-bit code; when the table reaches it, compress emits a clear code and starts over.
constexpr int kMaxCode = 4095;

// Packs codes of varying width, least significant bit first, into sub-blocks of 255 bytes.
class CodeWriter {
public:
    explicit CodeWriter(QByteArray &out) : m_out(out) {}

    void write(int code, int width)
    {
        // At most 7 bits stay pending between calls, so with codes of at most 12 bits the 32-bit
        // buffer cannot overflow.
        m_bits |= quint32(code) << m_count;
        m_count += width;
        while (m_count >= 8) {
            byte(quint8(m_bits & 0xFF));
            m_bits >>= 8;
            m_count -= 8;
        }
    }

    void finish()
    {
        // The last partial byte is padded with zero bits, and the zero-length block appended
        // afterwards ends the data.
        if (m_count > 0)
            byte(quint8(m_bits & 0xFF));
        flushBlock();
        m_out.append('\0');
    }

private:
    void byte(quint8 b)
    {
        m_block[m_blockSize++] = char(b);
        // 255 is the most that a sub-block's one-byte length can count.
        if (m_blockSize == 255)
            flushBlock();
    }
    void flushBlock()
    {
        if (m_blockSize == 0)
            return;
        m_out.append(char(m_blockSize));
        m_out.append(m_block, m_blockSize);
        m_blockSize = 0;
    }

    QByteArray &m_out;
    quint32 m_bits = 0;
    int m_count = 0;
    char m_block[255];
    int m_blockSize = 0;
};

void compress(const QImage &indexed, int minCodeSize, QByteArray &out)
{
    // With minCodeSize 2, clear is 4, end is 5, new codes start at 6 and codes begin 3 bits wide.
    // When code 8 is assigned, the width grows to 4.
    const int clear = 1 << minCodeSize;
    const int end = clear + 1;
    // The string table as a tree: next[code * 256 + pixel] is the code of that string plus the
    // pixel, 0 when there is none (no string has code 0 as its longer form).
    std::vector<quint16> next(size_t(kMaxCode + 1) * 256, 0);
    int width = minCodeSize + 1;
    int lastCode = end;
    CodeWriter writer(out);
    writer.write(clear, width);
    int current = -1;
    for (int y = 0; y < indexed.height(); ++y) {
        const uchar *line = indexed.constScanLine(y);
        for (int x = 0; x < indexed.width(); ++x) {
            const int pixel = line[x];
            if (current < 0) {
                current = pixel;
                continue;
            }
            if (const quint16 known = next[size_t(current) * 256 + pixel]) {
                current = known;
                continue;
            }
            writer.write(current, width);
            next[size_t(current) * 256 + pixel] = quint16(++lastCode);
            if (lastCode >= (1 << width) && width < 12)
                ++width;
            if (lastCode == kMaxCode) {
                writer.write(clear, width);
                std::fill(next.begin(), next.end(), 0);
                width = minCodeSize + 1;
                lastCode = end;
            }
            current = pixel;
        }
    }
    // The last pending string is emitted before the end code.
    if (current >= 0)
        writer.write(current, width);
    writer.write(end, width);
    writer.finish();
}

void u16(QByteArray &out, int v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

} // namespace

QByteArray encodeGif(const QImage &image)
{
    // Width and height are stored in 16 bits, so larger images yield an empty array, as does a
    // null image.
    if (image.isNull() || image.width() > 0xFFFF || image.height() > 0xFFFF)
        return {};
    QImage indexed = image.format() == QImage::Format_Indexed8
                         ? image
                         : image.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_Indexed8, Qt::AvoidDither);
    QList<QRgb> palette = indexed.colorTable();
    int bits = 1;
    // bits is the smallest count with 2^bits at least the palette size, and it is never below 1. A
    // 200-colour palette gives 8, and the table is padded with black to 256. The LZW minimum code
    // size never goes below 2.
    while ((1 << bits) < palette.size())
        ++bits;
    const int minCodeSize = qMax(2, bits);
    while (palette.size() < (1 << bits))
        palette << qRgb(0, 0, 0);

    QByteArray out("GIF89a");
    u16(out, indexed.width());
    u16(out, indexed.height());
    out.append(char(0x80 | ((bits - 1) << 4) | (bits - 1))); // a global table of 2^bits colours
    out.append('\0');                                        // background: entry 0
    out.append('\0');                                        // square pixels
    for (QRgb c : palette) {
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    out.append(char(0x2C));
    u16(out, 0);
    u16(out, 0);
    u16(out, indexed.width());
    u16(out, indexed.height());
    out.append('\0');
    out.append(char(minCodeSize));
    compress(indexed, minCodeSize, out);
    out.append(char(0x3B));
    return out;
}

} // namespace ecat::report
