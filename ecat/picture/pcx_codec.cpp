#include "picture/pcx_codec.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

// Decoded pictures: Format_Indexed8 for the palette layouts (1 bit in one to four planes, 2, 4
// and 8 bits) with a colour table of 2 to 256 entries, Format_RGB32 for 24-bit and 32-bit planar
// pictures. A 32-bit picture is composited on white by its alpha plane, unless that plane is all
// zero, as many writers leave it.

namespace ecat::picture {

namespace {

constexpr qsizetype kHeaderSize = 128;
constexpr qsizetype kVgaPaletteSize = 768;
constexpr uchar kVgaPaletteMarker = 0x0C;
constexpr uchar kRunFlag = 0xC0;
constexpr int kLongestRun = 63;

// Header offsets.
constexpr int kManufacturer = 0;
constexpr int kVersion = 1;
constexpr int kEncoding = 2;
constexpr int kBitsPerPixel = 3;
constexpr int kXMin = 4;
constexpr int kYMin = 6;
constexpr int kXMax = 8;
constexpr int kYMax = 10;
constexpr int kHDpi = 12;
constexpr int kVDpi = 14;
constexpr int kEgaPalette = 16;
constexpr int kPlanes = 65;
constexpr int kBytesPerLine = 66;
constexpr int kPaletteInfo = 68;

constexpr uchar kPcxManufacturer = 0x0A;
constexpr uchar kRunLengthEncoding = 1;

// The colours a 16-colour picture shows when its header carries no palette.
constexpr std::array<QRgb, 16> kDefaultEga = {
    0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA, 0xFFAA5500, 0xFFAAAAAA,
    0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF, 0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF,
};

// The four colours of a 2-bit picture whose header leaves them unset: the common CGA set.
constexpr std::array<QRgb, 4> kDefaultCga = {0xFF000000, 0xFF55FFFF, 0xFFFF55FF, 0xFFFFFFFF};

// Planar: one bit in two, three or four planes (4, 8 or 16 colours).
enum class Layout { Mono, Planar, TwoBit, Nibble, Byte, Rgb, Rgba };

int readWord(const uchar *p) { return p[0] | (p[1] << 8); }

void writeWord(uchar *p, int value)
{
    p[0] = uchar(value & 0xFF);
    p[1] = uchar((value >> 8) & 0xFF);
}

QImage fail(QString *error, const char *text)
{
    if (error)
        *error = QString::fromLatin1(text);
    return {};
}

bool layoutOf(int bitsPerPixel, int planes, Layout *layout)
{
    if (bitsPerPixel == 1 && planes == 1)
        *layout = Layout::Mono;
    else if (bitsPerPixel == 1 && planes >= 2 && planes <= 4)
        *layout = Layout::Planar;
    else if (bitsPerPixel == 2 && planes == 1)
        *layout = Layout::TwoBit;
    else if (bitsPerPixel == 4 && planes == 1)
        *layout = Layout::Nibble;
    else if (bitsPerPixel == 8 && planes == 1)
        *layout = Layout::Byte;
    else if (bitsPerPixel == 8 && planes == 3)
        *layout = Layout::Rgb;
    else if (bitsPerPixel == 8 && planes == 4)
        *layout = Layout::Rgba;
    else
        return false;
    return true;
}

// Run-length reader over the pixel data. A run left over at the end of a plane or a scan line
// goes on into the next one: some writers let runs cross those boundaries.
class RunReader {
public:
    RunReader(const uchar *begin, const uchar *end) : m_p(begin), m_end(end) {}

    // Fills `count` bytes; false when the data end first.
    bool fill(uchar *out, qsizetype count)
    {
        while (count > 0) {
            if (m_runLeft > 0) {
                const qsizetype n = std::min<qsizetype>(m_runLeft, count);
                std::memset(out, m_runValue, size_t(n));
                out += n;
                count -= n;
                m_runLeft -= int(n);
                continue;
            }
            fillFast(out, count);
            if (m_runLeft > 0 || count == 0)
                continue;
            // Near the end of the line or of the data: one code at a time.
            if (m_p == m_end)
                return false;
            if (*m_p < kRunFlag) {
                *out++ = *m_p++;
                --count;
                continue;
            }
            if (m_end - m_p < 2)
                return false;
            m_runLeft = m_p[0] & kLongestRun;
            m_runValue = m_p[1];
            m_p += 2;
        }
        return true;
    }

private:
    // Eight bytes at a time while eight may be written and nine read. Photographs mix literals
    // with single bytes >= 0xC0 coded as runs of one; finding the next count byte in a word
    // keeps the number of hard-to-predict branches to one per count byte. Leaves runs longer
    // than eight to the caller in m_runLeft.
    void fillFast(uchar *&out, qsizetype &count)
    {
        constexpr quint64 kTopBits = 0x8080808080808080ull;
        constexpr quint64 kEveryByte = 0x0101010101010101ull;
        while (count >= 8 && m_end - m_p >= 9) {
            quint64 word;
            std::memcpy(&word, m_p, 8);
            std::memcpy(out, &word, 8);
            const quint64 counts = word & (word << 1) & kTopBits;
            const int literals = (std::endian::native == std::endian::little ? std::countr_zero(counts)
                                                                          : std::countl_zero(counts))
                / 8;
            m_p += literals;
            out += literals;
            count -= literals;
            if (literals == 8)
                continue;
            const int length = m_p[0] & kLongestRun;
            const uchar value = m_p[1];
            m_p += 2;
            if (length <= 8 && length <= count && count >= 8) {
                const quint64 fill = value * kEveryByte;
                std::memcpy(out, &fill, 8);
                out += length;
                count -= length;
                continue;
            }
            m_runLeft = length;
            m_runValue = value;
            return;
        }
    }

    const uchar *m_p;
    const uchar *m_end;
    int m_runLeft = 0;
    uchar m_runValue = 0;
};

QList<QRgb> egaPalette(const uchar *header, int entries)
{
    const uchar *p = header + kEgaPalette;
    QList<QRgb> colours(entries);
    for (int i = 0; i < entries; ++i)
        colours[i] = qRgb(p[3 * i], p[3 * i + 1], p[3 * i + 2]);
    return colours;
}

QList<QRgb> monoPalette(const uchar *header)
{
    // Two equal entries mean the writer left the palette unset.
    QList<QRgb> colours = egaPalette(header, 2);
    if (colours[0] == colours[1])
        colours = {qRgb(0, 0, 0), qRgb(255, 255, 255)};
    return colours;
}

QList<QRgb> sixteenColourPalette(const uchar *header)
{
    // Version 3 means "no palette"; an all-zero palette is the same thing written carelessly.
    const uchar *p = header + kEgaPalette;
    const bool unset = header[kVersion] == 3 || std::all_of(p, p + 48, [](uchar b) { return b == 0; });
    if (unset)
        return QList<QRgb>(kDefaultEga.begin(), kDefaultEga.end());
    return egaPalette(header, 16);
}

QList<QRgb> fourColourPalette(const uchar *header)
{
    const uchar *p = header + kEgaPalette;
    if (std::all_of(p, p + 12, [](uchar b) { return b == 0; }))
        return QList<QRgb>(kDefaultCga.begin(), kDefaultCga.end());
    return egaPalette(header, 4);
}

QList<QRgb> vgaPalette(const QByteArray &data)
{
    QList<QRgb> colours(256);
    const qsizetype markerAt = data.size() - kVgaPaletteSize - 1;
    if (markerAt >= kHeaderSize && uchar(data[markerAt]) == kVgaPaletteMarker) {
        const auto *p = reinterpret_cast<const uchar *>(data.constData()) + markerAt + 1;
        for (int i = 0; i < 256; ++i)
            colours[i] = qRgb(p[3 * i], p[3 * i + 1], p[3 * i + 2]);
    } else {
        for (int i = 0; i < 256; ++i)
            colours[i] = qRgb(i, i, i);
    }
    return colours;
}

// One decoded scan line (all planes, `bytesPerLine` each) into an image row.
void convertLine(Layout layout, const std::vector<uchar> &line, qsizetype bytesPerLine, int width, uchar *row)
{
    switch (layout) {
    case Layout::Mono:
        for (int x = 0; x < width; ++x)
            row[x] = (line[x >> 3] >> (7 - (x & 7))) & 1;
        break;
    case Layout::Planar: {
        const qsizetype planes = qsizetype(line.size()) / bytesPerLine;
        for (int x = 0; x < width; ++x) {
            const int byte = x >> 3;
            const int shift = 7 - (x & 7);
            uchar index = 0;
            for (qsizetype p = 0; p < planes; ++p)
                index |= uchar(((line[p * bytesPerLine + byte] >> shift) & 1) << p);
            row[x] = index;
        }
        break;
    }
    case Layout::TwoBit:
        for (int x = 0; x < width; ++x)
            row[x] = (line[x >> 2] >> (6 - 2 * (x & 3))) & 3;
        break;
    case Layout::Nibble:
        for (int x = 0; x < width; ++x) {
            const uchar b = line[x >> 1];
            row[x] = (x & 1) ? (b & 0x0F) : (b >> 4);
        }
        break;
    case Layout::Byte:
        std::memcpy(row, line.data(), size_t(width));
        break;
    case Layout::Rgb:
    case Layout::Rgba: {
        const uchar *r = line.data();
        const uchar *g = r + bytesPerLine;
        const uchar *b = g + bytesPerLine;
        auto *out = reinterpret_cast<QRgb *>(row);
        for (int x = 0; x < width; ++x)
            out[x] = 0xFF000000u | (QRgb(r[x]) << 16) | (QRgb(g[x]) << 8) | QRgb(b[x]);
        break;
    }
    }
}

// Lays a 32-bit picture on white by its alpha plane, kept aside line by line.
void compositeOnWhite(QImage &image, const std::vector<uchar> &alpha)
{
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        const uchar *a = alpha.data() + qsizetype(y) * width;
        for (int x = 0; x < width; ++x) {
            const int k = a[x];
            auto over = [k](int c) { return (c * k + 255 * (255 - k) + 127) / 255; };
            row[x] = qRgb(over(qRed(row[x])), over(qGreen(row[x])), over(qBlue(row[x])));
        }
    }
}

void setResolution(QImage &image, int hdpi, int vdpi)
{
    // Early writers stored the screen size here; only believe plausible printing resolutions.
    if (hdpi < 10 || hdpi > 10000 || vdpi < 10 || vdpi > 10000)
        return;
    image.setDotsPerMeterX(qRound(hdpi / 0.0254));
    image.setDotsPerMeterY(qRound(vdpi / 0.0254));
}

// Codes `count` bytes at `out` (room for 2 × count) and returns the end of the code.
uchar *writeRunLength(uchar *out, const uchar *line, qsizetype count)
{
    qsizetype i = 0;
    while (i < count) {
        const uchar value = line[i];
        int run = 1;
        while (i + run < count && run < kLongestRun && line[i + run] == value)
            ++run;
        // A lone byte that looks like a count must still be written as a run of one.
        if (run > 1 || value >= kRunFlag)
            *out++ = uchar(kRunFlag | run);
        *out++ = value;
        i += run;
    }
    return out;
}

int dpiOf(int dotsPerMeter)
{
    const int dpi = qRound(dotsPerMeter * 0.0254);
    return dpi > 0 && dpi <= 0xFFFF ? dpi : 72;
}

} // namespace

QImage decodePcx(const QByteArray &data, QString *error)
{
    if (data.isEmpty() || uchar(data[kManufacturer]) != kPcxManufacturer)
        return fail(error, "not a PCX file");
    if (data.size() < kHeaderSize)
        return fail(error, "damaged PCX header");

    const auto *header = reinterpret_cast<const uchar *>(data.constData());
    const int width = readWord(header + kXMax) - readWord(header + kXMin) + 1;
    const int height = readWord(header + kYMax) - readWord(header + kYMin) + 1;
    const int bitsPerPixel = header[kBitsPerPixel];
    const int planes = header[kPlanes];
    const qsizetype bytesPerLine = readWord(header + kBytesPerLine);

    if (header[kEncoding] != kRunLengthEncoding)
        return fail(error, "unsupported PCX layout");
    if (width <= 0 || height <= 0)
        return fail(error, "damaged PCX header");
    if (width > kLargestPictureSide || height > kLargestPictureSide
        || qint64(width) * height > kLargestPicturePixels)
        return fail(error, "PCX picture too large");
    Layout layout;
    if (!layoutOf(bitsPerPixel, planes, &layout))
        return fail(error, "unsupported PCX layout");
    const qint64 needed = (qint64(width) * bitsPerPixel + 7) / 8;
    // Two colour bits in one plane need whole bytes per line; the plane count is checked above.
    if (bytesPerLine < needed || bytesPerLine > 4 * needed + 64)
        return fail(error, "damaged PCX header");

    // Two bytes of data give at most 63 pixel bytes: a header claiming more than the file could
    // hold is refused before the picture is allocated.
    const qsizetype lineBytes = bytesPerLine * planes;
    const qint64 packed = data.size() - kHeaderSize;
    if (qint64(lineBytes) * height > packed / 2 * kLongestRun + packed % 2)
        return fail(error, "truncated PCX data");

    const bool indexed = layout != Layout::Rgb && layout != Layout::Rgba;
    QImage image(width, height, indexed ? QImage::Format_Indexed8 : QImage::Format_RGB32);
    if (image.isNull())
        return fail(error, "PCX picture too large");

    std::vector<uchar> line(static_cast<size_t>(lineBytes));
    std::vector<uchar> alpha(layout == Layout::Rgba ? size_t(width) * size_t(height) : 0);
    bool anyAlpha = false;
    RunReader reader(header + kHeaderSize, header + data.size());
    for (int y = 0; y < height; ++y) {
        if (!reader.fill(line.data(), lineBytes))
            return fail(error, "truncated PCX data");
        convertLine(layout, line, bytesPerLine, width, image.scanLine(y));
        if (layout == Layout::Rgba) {
            const uchar *a = line.data() + 3 * bytesPerLine;
            std::memcpy(alpha.data() + qsizetype(y) * width, a, size_t(width));
            anyAlpha = anyAlpha || std::any_of(a, a + width, [](uchar v) { return v != 0; });
        }
    }
    if (anyAlpha)
        compositeOnWhite(image, alpha);

    switch (layout) {
    case Layout::Mono:
        image.setColorTable(monoPalette(header));
        break;
    case Layout::Planar:
        image.setColorTable(sixteenColourPalette(header).mid(0, 1 << planes));
        break;
    case Layout::TwoBit:
        image.setColorTable(fourColourPalette(header));
        break;
    case Layout::Nibble:
        image.setColorTable(sixteenColourPalette(header));
        break;
    case Layout::Byte:
        image.setColorTable(vgaPalette(data));
        break;
    case Layout::Rgb:
    case Layout::Rgba:
        break;
    }
    setResolution(image, readWord(header + kHDpi), readWord(header + kVDpi));
    if (error)
        error->clear();
    return image;
}

QByteArray encodePcx(const QImage &source)
{
    // The header holds the sides in 16 bits.
    if (source.isNull() || source.width() > 0xFFFF || source.height() > 0xFFFF)
        return {};

    QImage image = source;
    if (image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB)
        image = image.convertToFormat(QImage::Format_Indexed8);
    const bool gray = image.format() == QImage::Format_Grayscale8;
    const bool indexed = gray || image.format() == QImage::Format_Indexed8;
    if (!indexed && image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_RGB32);

    const int width = image.width();
    const int height = image.height();
    const int planes = indexed ? 1 : 3;
    const qsizetype bytesPerLine = (width + 1) & ~1; // even, as readers expect

    QByteArray out(kHeaderSize, '\0');
    auto *h = reinterpret_cast<uchar *>(out.data());
    h[kManufacturer] = kPcxManufacturer;
    h[kVersion] = 5;
    h[kEncoding] = kRunLengthEncoding;
    h[kBitsPerPixel] = 8;
    writeWord(h + kXMax, width - 1);
    writeWord(h + kYMax, height - 1);
    writeWord(h + kHDpi, dpiOf(image.dotsPerMeterX()));
    writeWord(h + kVDpi, dpiOf(image.dotsPerMeterY()));
    h[kPlanes] = uchar(planes);
    writeWord(h + kBytesPerLine, int(bytesPerLine));
    writeWord(h + kPaletteInfo, gray ? 2 : 1);

    const qsizetype lineBytes = bytesPerLine * planes;
    std::vector<uchar> line(size_t(lineBytes), 0);
    std::vector<uchar> coded(size_t(2 * lineBytes));
    for (int y = 0; y < height; ++y) {
        const uchar *row = image.constScanLine(y);
        if (indexed) {
            std::memcpy(line.data(), row, size_t(width));
        } else {
            const auto *pixels = reinterpret_cast<const QRgb *>(row);
            uchar *r = line.data();
            uchar *g = r + bytesPerLine;
            uchar *b = g + bytesPerLine;
            for (int x = 0; x < width; ++x) {
                r[x] = uchar(qRed(pixels[x]));
                g[x] = uchar(qGreen(pixels[x]));
                b[x] = uchar(qBlue(pixels[x]));
            }
        }
        // Runs stay within a plane so that strict readers accept the file.
        uchar *end = coded.data();
        for (int p = 0; p < planes; ++p)
            end = writeRunLength(end, line.data() + p * bytesPerLine, bytesPerLine);
        out.append(reinterpret_cast<const char *>(coded.data()), end - coded.data());
    }

    if (indexed) {
        out.append(char(kVgaPaletteMarker));
        const QList<QRgb> table = image.colorTable();
        for (int i = 0; i < 256; ++i) {
            const QRgb c = gray ? qRgb(i, i, i) : (i < table.size() ? table[i] : qRgb(0, 0, 0));
            out.append(char(qRed(c)));
            out.append(char(qGreen(c)));
            out.append(char(qBlue(c)));
        }
    }
    return out;
}

} // namespace ecat::picture
