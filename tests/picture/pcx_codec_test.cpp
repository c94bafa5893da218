/*
 * Checks the PCX decoder against files built by hand and the PCX encoder by decoding what it
 * writes. The test helpers build each file from a 128-byte header and scan lines packed into
 * planes, coded one line at a time or as one stream. Palette cases compare colour indices and
 * colour cases compare composited colours. Other cases feed the decoder odd run codes and damaged
 * headers, and each damaged file must produce its exact error message.
 */
#include "picture/pcx_codec.h"
#include "picture_file_bytes.h"

#include <QList>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace ecat;
using ecat::picture::decodePcx;
using ecat::picture::encodePcx;

namespace {

int word(const QByteArray &bytes, int offset)
{
    // Reads a little-endian 16-bit value, so the bytes 0x34, 0x12 give 0x1234.
    return uchar(bytes[offset]) | (uchar(bytes[offset + 1]) << 8);
}

using test::pcxHeader;
using test::pcxPackLine;
using test::pcxRunLength;
using test::setWord;

// Sixteen colours the decoder must use when a header palette is left zero; the two- and
// three-plane cases take their first 4 or 8 entries.
const QList<QRgb> kDefaultEga = {
    0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA, 0xFFAA5500, 0xFFAAAAAA,
    0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF, 0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF,
};

QList<QRgb> sixteenColours()
{
    QList<QRgb> c;
    // The red component steps by 16, so all sixteen entries differ.
    for (int i = 0; i < 16; ++i)
        c.append(qRgb(i * 16, 255 - i * 9, (i * 77) % 256));
    return c;
}

QList<QRgb> grayRamp()
{
    QList<QRgb> c;
    for (int i = 0; i < 256; ++i)
        c.append(qRgb(i, i, i));
    return c;
}

QList<QRgb> vgaColours()
{
    QList<QRgb> c;
    for (int i = 0; i < 256; ++i)
        c.append(qRgb(i, 255 - i, (i * 7) % 256));
    return c;
}

// Every third row is one value, so runs longer than 63 appear and cross planes and lines;
// the rest varies from pixel to pixel.
QRgb patternIndex(int x, int y, int colours)
{
    // Rows 0, 3, 6… hold one index: 0 on even rows and the last index on odd ones, so y=3 gives
    // colours-1.
    if (y % 3 == 0)
        return QRgb(y % 2 ? colours - 1 : 0);
    // Mixing x, y and x*y makes neighbouring pixels differ, so literal bytes are coded between
    // runs.
    return QRgb((x * 7 + y * 3 + x * y) % colours);
}


QRgb patternColour(int x, int y)
{
    if (y % 3 == 0)
        return qRgba(200, 200, 200, 17);
    // qRgba keeps only the low eight bits of each component, so terms past 255 or below 0 wrap
    // instead of failing.
    return qRgba((x * 37 + y) % 256, (y * 11) ^ x, 255 - x * 3, x * 5);
}

// A colour with alpha laid on white, as a 32-bit picture is shown.
QRgb onWhite(QRgb c)
{
    const int a = qAlpha(c);
    // Rounds to nearest; with a=17 and v=200 it gives (3400 + 60690 + 127) / 255 = 251.
    auto over = [a](int v) { return (v * a + 255 * (255 - a) + 127) / 255; };
    return qRgb(over(qRed(c)), over(qGreen(c)), over(qBlue(c)));
}

// One decoder case: bitsPerPixel is per plane, so 8 bits in 3 planes is a 24-bit picture.
struct LayoutCase {
    const char *name;
    int bitsPerPixel;
    int planes;
    int width;
    int height;
    QList<QRgb> ega;      // written into the header; empty leaves it zero
    QList<QRgb> vga;      // the 256-colour palette at the end; empty writes none
    QList<QRgb> expected; // the colour of each index; empty when the pixels are colours
    // When set, all packed lines are joined and coded once, so runs may span the end of a line.
    bool runsAcrossLines = false;
};

TEST(PcxDecode, EveryLayoutShowsItsPixels)
{
    const QColor navy(0, 0, 128), yellow(255, 255, 0);
    const std::vector<LayoutCase> cases = {
        {"1 bit, unset palette is black and white", 1, 1, 21, 7, {}, {}, {qRgb(0, 0, 0), qRgb(255, 255, 255)}},
        {"1 bit, two header colours", 1, 1, 21, 7, {navy.rgb(), yellow.rgb()}, {}, {navy.rgb(), yellow.rgb()}},
        {"1 bit, runs across lines", 1, 1, 70, 6, {}, {}, {qRgb(0, 0, 0), qRgb(255, 255, 255)}, true},
        {"1 bit x 4 planes, header palette", 1, 4, 19, 9, sixteenColours(), {}, sixteenColours()},
        {"1 bit x 4 planes, default palette", 1, 4, 19, 9, {}, {}, kDefaultEga},
        {"1 bit x 3 planes, header palette", 1, 3, 19, 9, sixteenColours(), {}, sixteenColours().mid(0, 8)},
        {"1 bit x 2 planes, default palette", 1, 2, 21, 5, {}, {}, kDefaultEga.mid(0, 4)},
        {"2 bits, header palette", 2, 1, 23, 6, sixteenColours(), {}, sixteenColours().mid(0, 4)},
        {"2 bits, unset palette is the CGA set", 2, 1, 23, 6, {}, {},
         {qRgb(0, 0, 0), qRgb(0x55, 0xFF, 0xFF), qRgb(0xFF, 0x55, 0xFF), qRgb(255, 255, 255)}},
        {"4 bits, header palette", 4, 1, 15, 6, sixteenColours(), {}, sixteenColours()},
        {"8 bits with palette", 8, 1, 70, 5, {}, vgaColours(), vgaColours()},
        {"8 bits without palette is gray", 8, 1, 70, 5, {}, {}, grayRamp(), true},
        {"24 bits", 8, 3, 70, 5, {}, {}, {}},
        {"24 bits, runs across lines", 8, 3, 67, 7, {}, {}, {}, true},
        {"32 bits, composited on white by alpha", 8, 4, 33, 4, {}, {}, {}},
    };
    for (const LayoutCase &c : cases) {
        SCOPED_TRACE(c.name);
        const bool indexed = !c.expected.isEmpty();
        // Bytes per line are rounded up to whole bytes and then to an even count: 21 pixels at 1
        // bit give 3 bytes, padded to 4; 67 bytes become 68.
        int bytesPerLine = (c.width * c.bitsPerPixel + 7) / 8;
        bytesPerLine += bytesPerLine % 2;

        QByteArray raw;
        QByteArray file = pcxHeader(c.bitsPerPixel, c.planes, c.width, c.height, bytesPerLine, c.ega);
        for (int y = 0; y < c.height; ++y) {
            std::vector<QRgb> pixels;
            for (int x = 0; x < c.width; ++x)
                pixels.push_back(indexed ? patternIndex(x, y, int(c.expected.size())) : patternColour(x, y));
            const QByteArray line = pcxPackLine(c.bitsPerPixel, c.planes, bytesPerLine, pixels);
            // Separate lines are coded here one by one; joined lines are coded together after the
            // loop.
            if (c.runsAcrossLines)
                raw += line;
            else
                file += pcxRunLength(line);
        }
        file += pcxRunLength(raw);
        // A 256-colour palette follows the pixel data after a 0x0C marker byte, with three bytes
        // per entry.
        if (!c.vga.isEmpty()) {
            file.append(char(0x0C));
            for (QRgb rgb : c.vga)
                file.append(char(qRed(rgb))).append(char(qGreen(rgb))).append(char(qBlue(rgb)));
        }

        QString error;
        const QImage image = decodePcx(file, &error);
        ASSERT_FALSE(image.isNull()) << error.toStdString();
        EXPECT_EQ(image.size(), QSize(c.width, c.height));
        EXPECT_EQ(image.format(), indexed ? QImage::Format_Indexed8 : QImage::Format_RGB32);
        // 300 dots per inch divided by 0.0254 metres per inch gives 11811 dots per metre.
        EXPECT_EQ(image.dotsPerMeterX(), 11811); // 300 dpi
        int wrong = 0;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                // Four planes carry alpha, so the decoded colour is composited on white; three
                // planes ignore the pattern's alpha and come out opaque.
                const QRgb want = indexed ? c.expected[patternIndex(x, y, int(c.expected.size()))]
                                          : c.planes == 4 ? onWhite(patternColour(x, y))
                                                          : (patternColour(x, y) | 0xFF000000);
                // Every mismatch is counted, but only the first three are reported so one broken
                // case does not flood the output.
                if (image.pixel(x, y) != want && wrong++ < 3)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << image.pixel(x, y)
                                  << " instead of " << want;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// Whether every run of the pixel data stays inside one plane of one scan line.
bool runsStayInPlanes(const QByteArray &file, qsizetype dataEnd)
{
    // Bytes per line come from header offset 66; each plane of a line holds that many bytes.
    const int bytesPerLine = word(file, 66);
    qsizetype inPlane = 0;
    // Pixel data starts after the 128-byte header.
    for (qsizetype i = 128; i < dataEnd; ++i) {
        int count = 1;
        // A byte of 0xC0 or more is a count in its low six bits, followed by the value byte; any
        // other byte stands for itself once.
        if (uchar(file[i]) >= 0xC0) {
            count = uchar(file[i]) & 0x3F;
            ++i;
        }
        // With 20 bytes per line, a run of 15 followed by a run of 6 would cross the end of the
        // plane and fail here.
        if (inPlane + count > bytesPerLine)
            return false;
        // The position returns to 0 at each plane's end, so the next run must start a new plane.
        inPlane = (inPlane + count) % bytesPerLine;
    }
    return true;
}

QImage rgbPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, y % 4 == 0 ? qRgb(0xC5, 0xC5, 0x10) : qRgb((x * 13 + y) % 256, (x ^ y) % 256, (x * y) % 256));
    return image;
}

QImage indexedPicture(int width, int height, int colours)
{
    QImage image(width, height, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int i = 0; i < colours; ++i)
        table.append(qRgb((i * 41) % 256, i, 255 - i));
    image.setColorTable(table);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, y % 3 == 0 ? colours - 1 : (x + y * 7) % colours);
    return image;
}

TEST(PcxEncode, RoundTripsKeepEveryPixel)
{
    QImage gray(41, 9, QImage::Format_Grayscale8);
    for (int y = 0; y < gray.height(); ++y)
        for (int x = 0; x < gray.width(); ++x)
            gray.scanLine(y)[x] = uchar(y == 0 ? 0xFF : x * 6 + y);
    QImage mono(29, 5, QImage::Format_Mono);
    mono.setColorTable({qRgb(10, 20, 30), qRgb(250, 240, 0)});
    for (int y = 0; y < mono.height(); ++y)
        for (int x = 0; x < mono.width(); ++x)
            mono.setPixel(x, y, (x + y) % 3 == 0);
    QImage translucent(17, 3, QImage::Format_ARGB32);
    translucent.fill(qRgba(0, 128, 255, 255));
    QImage dpi = rgbPicture(5, 5);
    // X and Y get different resolutions, so a swap or a lost value would show up.
    dpi.setDotsPerMeterX(3937);
    dpi.setDotsPerMeterY(5906);

    const struct {
        const char *name;
        QImage image;
        int planes;
    } cases[] = {
        {"24 bits, odd width, bytes of every value", rgbPicture(131, 17), 3},
        {"24 bits from ARGB", translucent, 3},
        {"24 bits keep the resolution", dpi, 3},
        {"256 colours", indexedPicture(200, 6, 256), 1},
        {"5 colours", indexedPicture(64, 4, 5), 1},
        {"grayscale", gray, 1},
        {"two colours", mono, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray file = encodePcx(c.image);
        ASSERT_GE(file.size(), 128);
        // Header bytes 1 to 3 hold the version (5), the encoding (1, run-length) and the bits per
        // pixel of a plane (8).
        EXPECT_EQ(file[1], 5);
        EXPECT_EQ(file[2], 1);
        EXPECT_EQ(file[3], 8);
        EXPECT_EQ(file[65], c.planes);
        const int bytesPerLine = word(file, 66);
        EXPECT_EQ(bytesPerLine % 2, 0);
        EXPECT_GE(bytesPerLine, c.image.width());
        // Single-plane files end with the 0x0C marker and 768 palette bytes, 769 in all, which lie
        // outside the run-coded data.
        const qsizetype dataEnd = c.planes == 1 ? file.size() - 769 : file.size();
        if (c.planes == 1) {
            EXPECT_EQ(file[dataEnd], 0x0C);
        }
        EXPECT_TRUE(runsStayInPlanes(file, dataEnd));

        QString error;
        const QImage decoded = decodePcx(file, &error);
        ASSERT_FALSE(decoded.isNull()) << error.toStdString();
        EXPECT_EQ(decoded.format(), c.planes == 1 ? QImage::Format_Indexed8 : QImage::Format_RGB32);
        EXPECT_EQ(decoded.size(), c.image.size());
        // Comparing in RGB32 lets indexed, grayscale and mono sources match the decoder's indexed
        // output by colour.
        EXPECT_EQ(decoded.convertToFormat(QImage::Format_RGB32), c.image.convertToFormat(QImage::Format_RGB32));
        EXPECT_EQ(decoded.dotsPerMeterX(), c.image.dotsPerMeterX());
        EXPECT_EQ(decoded.dotsPerMeterY(), c.image.dotsPerMeterY());
    }
}

TEST(PcxEncode, LongRunsAreCutAtSixtyThree)
{
    // One white row gives 1000 bytes of 0xFF in each of three planes.
    QImage white(1000, 1, QImage::Format_RGB32);
    white.fill(Qt::white);
    // 1000 bytes a plane: 15 runs of 63 and one of 55, two bytes each.
    EXPECT_EQ(encodePcx(white).size(), 128 + 3 * 16 * 2);
}

TEST(PcxEncode, NullImageGivesNoBytes)
{
    EXPECT_TRUE(encodePcx(QImage()).isEmpty());
}

TEST(PcxDecode, UnusualRunsAreRead)
{
    // The header is 8 bits, 1 plane, 4×2 with 4 bytes per line, so eight bytes fill the picture.
    // In the clipped case, 0x01 is a literal and 0xFF is a count of 63 of 0x07, cut to the seven
    // bytes left. In the last case, 0xC8 fills all eight bytes and the trailing 0xC5 is never
    // read.
    const struct {
        const char *name;
        QByteArray data;
        std::vector<int> pixels; // two lines of four
    } cases[] = {
        {"run of zero is skipped", QByteArray("\xC0\x09\x01\x02\x03\x04\x05\x06\x07\x08"), {1, 2, 3, 4, 5, 6, 7, 8}},
        {"high bytes as runs of one", QByteArray("\xC1\xF0\x01\xC1\xC0\x02\xC4\xFF"), {0xF0, 1, 0xC0, 2, 255, 255, 255, 255}},
        {"run past the last line is clipped", QByteArray("\x01\xFF\x07"), {1, 7, 7, 7, 7, 7, 7, 7}},
        {"bytes after the picture are ignored", QByteArray("\xC8\x03\xC5"), {3, 3, 3, 3, 3, 3, 3, 3}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        const QImage image = decodePcx(pcxHeader(8, 1, 4, 2, 4) + c.data, &error);
        ASSERT_FALSE(image.isNull()) << error.toStdString();
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(image.pixelIndex(i % 4, i / 4), c.pixels[i]) << "pixel " << i;
    }
}

// The bytes are taken by value, so each case changes its own copy and the original stays intact.
QByteArray changed(QByteArray bytes, const std::function<void(QByteArray &)> &change)
{
    change(bytes);
    return bytes;
}

TEST(PcxDecode, DamagedFilesGiveErrors)
{
    const QByteArray valid = encodePcx(rgbPicture(20, 10));
    ASSERT_FALSE(decodePcx(valid).isNull());
    // A header for a 20×10 picture in 3 planes with no pixel data, for cases that only edit header
    // words.
    const QByteArray bare = pcxHeader(8, 3, 20, 10, 20);

    // setWord edits the header words at offsets 4, 8 and 10, and offset 66 for bytes per line.
    // Setting 0xFFFF at offsets 8 and 10 claims 65536×65536, while 19999 at both claims
    // 20000×20000. Bytes per line of 19 is less than the 20-pixel width.
    const struct {
        const char *name;
        QByteArray data;
        const char *error;
    } cases[] = {
        {"empty", QByteArray(), "not a PCX file"},
        {"wrong manufacturer", changed(valid, [](QByteArray &b) { b[0] = 0x0B; }), "not a PCX file"},
        {"text", QByteArray("just some text, long enough to fill a header").repeated(4), "not a PCX file"},
        {"header cut short", valid.left(60), "damaged PCX header"},
        {"right edge left of the left", changed(bare, [](QByteArray &b) { setWord(b, 4, 30); }), "damaged PCX header"},
        {"65536 x 65536, the most a header can claim",
         changed(bare, [](QByteArray &b) { setWord(b, 8, 0xFFFF); setWord(b, 10, 0xFFFF); }),
         "PCX picture too large"},
        {"one side over the limit", changed(bare, [](QByteArray &b) { setWord(b, 8, 30000); setWord(b, 10, 0); }),
         "PCX picture too large"},
        {"area over the limit", changed(bare, [](QByteArray &b) { setWord(b, 8, 19999); setWord(b, 10, 19999); }),
         "PCX picture too large"},
        {"large picture in a few bytes", pcxHeader(8, 3, 30000, 6000, 30000) + QByteArray(100, char(0xFF)),
         "truncated PCX data"},
        {"2 bits per pixel without data", pcxHeader(2, 1, 20, 10, 6), "truncated PCX data"},
        {"2 bits in 2 planes", pcxHeader(2, 2, 20, 10, 6), "unsupported PCX layout"},
        {"2 planes of bytes", pcxHeader(8, 2, 20, 10, 20), "unsupported PCX layout"},
        {"5 planes of bits", pcxHeader(1, 5, 20, 10, 4), "unsupported PCX layout"},
        {"no planes", pcxHeader(8, 0, 20, 10, 20), "unsupported PCX layout"},
        {"not run-length coded", changed(valid, [](QByteArray &b) { b[2] = 0; }), "unsupported PCX layout"},
        {"bytes per line too small", changed(valid, [](QByteArray &b) { setWord(b, 66, 19); }), "damaged PCX header"},
        {"bytes per line absurd", changed(valid, [](QByteArray &b) { setWord(b, 66, 200); }), "damaged PCX header"},
        {"data cut short", valid.left(valid.size() / 2), "truncated PCX data"},
        {"count byte is the last byte", pcxHeader(8, 1, 4, 1, 4) + QByteArray("\x01\xC3", 2), "truncated PCX data"},
        {"run ends before the line", pcxHeader(8, 1, 4, 1, 4) + QByteArray("\xC3\x05", 2), "truncated PCX data"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_TRUE(decodePcx(c.data, &error).isNull());
        EXPECT_EQ(error, QString::fromLatin1(c.error));
        // The same failure must happen without an error pointer.
        EXPECT_TRUE(decodePcx(c.data).isNull());
    }
}

} // namespace
