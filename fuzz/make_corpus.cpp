// Writes the fuzzers' seed corpus into the folder given as argument: small valid files of every
// layout of every format read, one function per format.
#include "metafile_bytes.h"
#include "metafile_strokes_input.h"
#include "picture/dxf_writer.h"
#include "picture/metafile_records.h"
#include "picture/pcx_codec.h"
#include "picture_file_bytes.h"

#include <QStringEncoder>

#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

// Counts the files written by save(), for the summary line in main.
int g_written = 0;

// A failed open or a short write stops the program with status 1 and the file name on stderr,
// rather than going on with a partial corpus.
void save(const QDir &folder, const QString &name, const QByteArray &bytes)
{
    QFile file(folder.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "make_corpus: cannot write %s\n", qPrintable(file.fileName()));
        std::exit(1);
    }
    ++g_written;
}

// --- PCX --------------------------------------------------------------------------------------

using ecat::test::dxfGroups;

// The layouts the encoder does not write. `value(x, y)` is the pixel's index; with 8 bits it is
// the byte of every plane, shifted a little from plane to plane.
QByteArray rawPcx(int bitsPerPixel, int planes, int width, int height, bool withEgaPalette,
                  const std::function<int(int, int)> &value)
{
    // Each plane's line is rounded up to whole bytes and then to an even count. Width 13 at 1 bit
    // needs (13+7)/8 = 2 bytes, already even. Width 9 at 4 bits needs (36+7)/8 = 5 bytes, which
    // becomes 6.
    const int bytesPerLine = ((width * bitsPerPixel + 7) / 8 + 1) & ~1;
    QList<QRgb> ega;
    // With withEgaPalette the header gets sixteen distinct entries, 15 apart per step; otherwise
    // the list stays empty.
    for (int i = 0; withEgaPalette && i < 16; ++i)
        ega << qRgb(15 * i, 15 * i + 5, 15 * i + 10);
    QByteArray file = ecat::test::pcxHeader(bitsPerPixel, planes, width, height, bytesPerLine, ega);
    for (int y = 0; y < height; ++y) {
        std::vector<QRgb> pixels;
        for (int x = 0; x < width; ++x) {
            const int v = value(x, y);
            // For 8 bits in several planes each channel gets a different byte: v = 10 gives 10,
            // 50, 90 and 130 for red, green, blue and alpha. Other layouts pass the index itself,
            // masked to a byte only at 8 bits.
            pixels.push_back(bitsPerPixel == 8 && planes > 1 ? qRgba(v & 0xFF, (v + 40) & 0xFF, (v + 80) & 0xFF, (v + 120) & 0xFF)
                                                             : QRgb(bitsPerPixel == 8 ? v & 0xFF : v));
        }
        // Runs may cross planes, as some writers do.
        file += ecat::test::pcxRunLength(ecat::test::pcxPackLine(bitsPerPixel, planes, bytesPerLine, pixels));
    }
    return file;
}

void writePcxSeeds(const QDir &folder)
{
    using ecat::picture::encodePcx;
    // Every third row is all zero, which gives long runs for the run-length coder. The other rows
    // change from pixel to pixel.
    const auto pattern = [](int x, int y) { return y % 3 == 0 ? 0 : x * 5 + y * 3; };

    // Hand-built layouts: 1 bit in one or four planes, with and without a palette; 4 bits in one
    // plane; 8 bits without a palette; and 8 bits in four planes. The mostly odd widths make the
    // line padding matter.
    save(folder, "pcx_mono.pcx", rawPcx(1, 1, 13, 5, false, pattern));
    save(folder, "pcx_mono_palette.pcx", rawPcx(1, 1, 13, 5, true, pattern));
    save(folder, "pcx_16_planar.pcx", rawPcx(1, 4, 11, 4, true, pattern));
    save(folder, "pcx_16_nibbles.pcx", rawPcx(4, 1, 9, 3, true, pattern));
    save(folder, "pcx_gray_no_palette.pcx", rawPcx(8, 1, 10, 3, false, pattern));
    save(folder, "pcx_rgba.pcx", rawPcx(8, 4, 7, 3, false, pattern));

    // encodePcx writes the remaining seeds from a true-colour, an indexed and a greyscale image.
    // Every fourth row of this one is a single near-white colour.
    QImage rgb(16, 8, QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            rgb.setPixel(x, y, y % 4 == 0 ? qRgb(250, 250, 250) : qRgb(x * 16, y * 30, (x * y * 7) % 256));
    save(folder, "pcx_rgb.pcx", encodePcx(rgb));

    QImage indexed(12, 6, QImage::Format_Indexed8);
    QList<QRgb> table;
    // A full 256-entry table, so every index the pixel formula (x*21 + y*40) % 256 can produce has
    // a colour.
    for (int i = 0; i < 256; ++i)
        table.append(qRgb(i, 255 - i, (i * 3) % 256));
    indexed.setColorTable(table);
    for (int y = 0; y < indexed.height(); ++y)
        for (int x = 0; x < indexed.width(); ++x)
            indexed.setPixel(x, y, (x * 21 + y * 40) % 256);
    save(folder, "pcx_256.pcx", encodePcx(indexed));

    QImage gray(9, 4, QImage::Format_Grayscale8);
    for (int y = 0; y < gray.height(); ++y)
        for (int x = 0; x < gray.width(); ++x)
            gray.scanLine(y)[x] = uchar(x * 28 + y);
    save(folder, "pcx_gray.pcx", encodePcx(gray));
}


// --- DXF --------------------------------------------------------------------------------------

void writeDxfSeeds(const QDir &folder)
{
    using ecat::picture::DxfWriter;
    // The writer's seed contains two layers, one with a negative colour number, and a block drawn
    // in block colour. It then draws each entity kind the writer offers and inserts the block on
    // the other layer.
    DxfWriter writer;
    writer.addLayer(QStringLiteral("PARTS"), 5);
    writer.addLayer(QStringLiteral("HIDDEN"), -2);
    writer.beginBlock(QStringLiteral("BOLT"), QPointF(1, 1));
    writer.setColour(DxfWriter::kByBlock);
    writer.circle(QPointF(1, 1), 2);
    writer.line(QPointF(0, 0), QPointF(2, 2));
    writer.endBlock();
    writer.setLayer(QStringLiteral("PARTS"));
    writer.setColour(DxfWriter::kByLayer);
    writer.line(QPointF(0, 0), QPointF(100, 60));
    writer.polyline({{0, 0}, {40, 0}, {40, 30}, {0, 30}}, true, {0, 0.5, 0, -1});
    writer.setColour(1);
    writer.arc(QPointF(60, 30), 12, 30, 300);
    writer.ellipse(QPointF(80, 40), 10, 4);
    writer.solid(QPointF(5, 40), QPointF(15, 40), QPointF(5, 50), QPointF(15, 50));
    writer.point(QPointF(90, 5));
    // The text is Cyrillic, so the seed holds non-ASCII text.
    writer.text(QPointF(50, 55), 3, QStringLiteral("Вал 12"), 15, DxfWriter::HAlign::Centre, DxfWriter::VAlign::Middle);
    writer.setLayer(QStringLiteral("HIDDEN"));
    writer.insert(QStringLiteral("BOLT"), QPointF(70, 10), 2, 1.5, 45, 3, 2, 6, 5);
    save(folder, "dxf_writer.dxf", writer.toDxf());

    // What the writer does not produce: the later entity kinds and their group layouts.
    const QByteArray header = dxfGroups({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1015"},
                                         {9, "$DWGCODEPAGE"}, {3, "ANSI_1251"}, {0, "ENDSEC"}});
    const QByteArray tables = dxfGroups({{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LAYER"}, {0, "LAYER"},
                                         {2, "0"}, {70, "0"}, {62, "7"}, {0, "LAYER"}, {2, "FROZEN"}, {70, "1"},
                                         {62, "3"}, {0, "ENDTAB"}, {0, "ENDSEC"}});
    const QByteArray blocks = dxfGroups({{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {2, "*D1"}, {70, "1"},
                                         {10, "0"}, {20, "0"}, {0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"},
                                         {11, "30"}, {21, "0"}, {0, "ENDBLK"}, {0, "BLOCK"}, {2, "TAG"}, {10, "0"},
                                         {20, "0"}, {0, "CIRCLE"}, {10, "0"}, {20, "0"}, {40, "2"}, {0, "INSERT"},
                                         {2, "TAG"}, {10, "1"}, {20, "0"}, {0, "ENDBLK"}, {0, "ENDSEC"}});
    // Code 0 starts an entity and codes 10/20 and 11/21 carry X/Y pairs. The list mixes a closed
    // LWPOLYLINE with bulges and two SPLINEs, one by control points and one by fit points. It also
    // has an MTEXT with formatting codes, a TEXT with raw single-byte characters, an INSERT
    // followed by an ATTRIB and a SEQEND, and an old-style POLYLINE with vertices.
    const QByteArray entities = dxfGroups({
        {0, "SECTION"}, {2, "ENTITIES"},
        {0, "LWPOLYLINE"}, {8, "0"}, {90, "3"}, {70, "1"}, {10, "0"}, {20, "0"}, {42, "0.4"}, {10, "20"},
        {20, "0"}, {10, "20"}, {20, "10"}, {42, "-1"},
        {0, "ELLIPSE"}, {10, "50"}, {20, "20"}, {30, "0"}, {11, "8"}, {21, "3"}, {31, "0"}, {40, "0.4"},
        {41, "0.5"}, {42, "5.5"},
        {0, "SPLINE"}, {62, "4"}, {70, "8"}, {71, "3"}, {72, "8"}, {73, "4"}, {74, "0"}, {40, "0"}, {40, "0"},
        {40, "0"}, {40, "0"}, {40, "1"}, {40, "1"}, {40, "1"}, {40, "1"}, {10, "0"}, {20, "30"}, {10, "10"},
        {20, "45"}, {10, "20"}, {20, "25"}, {10, "30"}, {20, "40"},
        {0, "SPLINE"}, {71, "3"}, {74, "3"}, {11, "40"}, {21, "40"}, {11, "45"}, {21, "48"}, {11, "50"},
        {21, "40"},
        {0, "MTEXT"}, {10, "5"}, {20, "60"}, {40, "2.5"}, {71, "5"}, {11, "0"}, {21, "1"},
        {3, "{\\fArial|b1;Head}\\P\\H1.5x;"}, {1, "second \\S1^2; line %%d \\U+0416"},
        {0, "TEXT"}, {10, "0"}, {20, "70"}, {40, "2"}, {1, "fit \xc2\xe0\xeb"}, {72, "5"}, {11, "30"},
        {21, "72"},
        {0, "LEADER"}, {76, "3"}, {10, "60"}, {20, "60"}, {10, "70"}, {20, "65"}, {10, "80"}, {20, "65"},
        {0, "DIMENSION"}, {2, "*D1"}, {10, "0"}, {20, "0"}, {70, "32"},
        {0, "SOLID"}, {62, "2"}, {10, "90"}, {20, "0"}, {11, "99"}, {21, "0"}, {12, "95"}, {22, "8"},
        {0, "3DFACE"}, {10, "90"}, {20, "20"}, {11, "99"}, {21, "20"}, {12, "99"}, {22, "29"}, {13, "90"},
        {23, "29"},
        {0, "ARC"}, {10, "-70"}, {20, "10"}, {40, "5"}, {50, "0"}, {51, "120"}, {230, "-1"},
        {0, "INSERT"}, {2, "TAG"}, {10, "60"}, {20, "0"}, {66, "1"}, {50, "30"},
        {0, "ATTRIB"}, {10, "60"}, {20, "3"}, {40, "1"}, {1, "A-1"}, {2, "NO"}, {70, "0"},
        {0, "SEQEND"},
        {0, "POLYLINE"}, {66, "1"}, {70, "8"}, {0, "VERTEX"}, {10, "0"}, {20, "-5"}, {0, "VERTEX"},
        {10, "30"}, {20, "-8"}, {42, "0.3"}, {0, "SEQEND"},
        {0, "LINE"}, {8, "FROZEN"}, {10, "0"}, {20, "0"}, {11, "500"}, {21, "500"},
        {0, "POINT"}, {67, "1"}, {10, "-500"}, {20, "0"},
        {0, "ENDSEC"}, {0, "EOF"}});
    save(folder, "dxf_entities.dxf", header + tables + blocks + entities);

    // Blocks that insert themselves, directly and through another one.
    save(folder, "dxf_cycle.dxf",
         dxfGroups({{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {2, "A"}, {0, "LINE"}, {11, "1"},
                    {0, "INSERT"}, {2, "A"}, {10, "1"}, {70, "2"}, {71, "2"}, {44, "1"}, {45, "1"},
                    {0, "ENDBLK"}, {0, "BLOCK"}, {2, "B"}, {0, "INSERT"}, {2, "C"}, {0, "ENDBLK"},
                    {0, "BLOCK"}, {2, "C"}, {0, "CIRCLE"}, {40, "1"}, {0, "INSERT"}, {2, "B"}, {41, "0.5"},
                    {0, "ENDBLK"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}, {0, "INSERT"}, {2, "A"},
                    {0, "INSERT"}, {2, "B"}, {10, "5"}, {0, "ENDSEC"}, {0, "EOF"}}));

    // What the pre-pass works out itself: line types, hatches, meshes, leaders, dimensions.
    const QByteArray worked = dxfGroups({
        {0, "SECTION"}, {2, "HEADER"}, {9, "$LTSCALE"}, {40, "2"}, {9, "$DIMASZ"}, {40, "2.5"}, {0, "ENDSEC"},
        {0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LTYPE"}, {0, "LTYPE"}, {2, "DASHDOT"}, {73, "4"},
        {49, "10"}, {49, "-3"}, {49, "0"}, {49, "-3"}, {0, "ENDTAB"}, {0, "ENDSEC"},
        {0, "SECTION"}, {2, "ENTITIES"},
        {0, "LINE"}, {6, "DASHDOT"}, {48, "0.5"}, {10, "0"}, {20, "0"}, {11, "90"}, {21, "40"},
        {0, "HATCH"}, {62, "3"}, {2, "ANSI31"}, {70, "0"}, {91, "2"}, {92, "7"}, {72, "1"}, {73, "1"}, {93, "3"},
        {10, "0"}, {20, "0"}, {42, "0.5"}, {10, "40"}, {20, "0"}, {10, "40"}, {20, "40"}, {97, "0"},
        {92, "1"}, {93, "3"}, {72, "2"}, {10, "20"}, {20, "15"}, {40, "5"}, {50, "0"}, {51, "360"}, {73, "0"},
        {72, "3"}, {10, "20"}, {20, "15"}, {11, "4"}, {21, "0"}, {40, "0.5"}, {50, "0"}, {51, "180"}, {73, "1"},
        {72, "4"}, {94, "3"}, {73, "0"}, {74, "0"}, {95, "8"}, {96, "4"}, {40, "0"}, {40, "0"}, {40, "0"},
        {40, "0"}, {40, "1"}, {40, "1"}, {40, "1"}, {40, "1"}, {10, "10"}, {20, "10"}, {10, "15"}, {20, "30"},
        {10, "25"}, {20, "30"}, {10, "30"}, {20, "10"}, {97, "0"},
        {75, "0"}, {76, "1"}, {52, "45"}, {41, "1"}, {77, "0"}, {78, "2"}, {53, "45"}, {43, "0"}, {44, "0"},
        {45, "-2"}, {46, "2"}, {79, "0"}, {53, "135"}, {43, "0"}, {44, "0"}, {45, "-2"}, {46, "-2"}, {79, "2"},
        {49, "3"}, {49, "-1"}, {98, "0"},
        {0, "HATCH"}, {2, "SOLID"}, {70, "1"}, {91, "1"}, {92, "2"}, {72, "0"}, {73, "1"}, {93, "3"},
        {10, "50"}, {20, "0"}, {10, "60"}, {20, "0"}, {10, "55"}, {20, "9"}, {97, "0"},
        {0, "POLYLINE"}, {66, "1"}, {70, "64"}, {71, "3"}, {72, "1"},
        {0, "VERTEX"}, {10, "70"}, {20, "0"}, {70, "192"}, {0, "VERTEX"}, {10, "80"}, {20, "0"}, {70, "192"},
        {0, "VERTEX"}, {10, "75"}, {20, "8"}, {70, "192"},
        {0, "VERTEX"}, {70, "128"}, {71, "1"}, {72, "-2"}, {73, "3"}, {0, "SEQEND"},
        {0, "LEADER"}, {71, "1"}, {76, "3"}, {10, "0"}, {20, "50"}, {10, "10"}, {20, "60"}, {10, "20"}, {20, "60"},
        {0, "MULTILEADER"}, {300, "CONTEXT_DATA{"}, {41, "3"}, {140, "2"}, {304, "Поз. 7"}, {12, "40"}, {22, "70"},
        {302, "LEADER{"}, {10, "38"}, {20, "70"}, {11, "1"}, {21, "0"}, {40, "2"}, {304, "LEADER_LINE{"},
        {10, "30"}, {20, "55"}, {10, "34"}, {20, "62"}, {305, "}"}, {303, "}"}, {301, "}"},
        {0, "DIMENSION"}, {70, "1"}, {1, "<> мм"}, {10, "0"}, {20, "-10"}, {11, "20"}, {21, "-12"}, {13, "0"},
        {23, "0"}, {14, "40"}, {24, "0"},
        {0, "DIMENSION"}, {70, "3"}, {10, "10"}, {20, "15"}, {15, "30"}, {25, "15"}, {11, "20"}, {21, "20"},
        {0, "MTEXT"}, {10, "0"}, {20, "80"}, {40, "2"}, {41, "25"}, {1, "Примечание: затянуть болты крест-накрест"},
        {0, "XLINE"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"},
        {0, "RAY"}, {10, "0"}, {20, "0"}, {11, "-1"}, {21, "0"},
        {0, "ENDSEC"}, {0, "EOF"}});
    save(folder, "dxf_worked_out.dxf", worked);

    // The same drawing as binary DXF, with two-byte group codes.
    save(folder, "dxf_binary.dxf", ecat::test::dxfAsBinary(worked));
}

// --- EMF and WMF ----------------------------------------------------------------------------

// The stroke fuzzers read a trailer after the file: natural size and two strokes.
QByteArray strokeTrailer(QSize natural)
{
    // Values go in as 16-bit little-endian words: width, height, then seven points. The last point
    // is the far corner, 48 by 36 for the seeds here. leftJustified pads with zero bytes, or cuts,
    // to exactly kStrokeTrailer bytes.
    QByteArray trailer;
    const auto word = [&](int v) { trailer.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    word(natural.width());
    word(natural.height());
    for (const QPoint p : {QPoint(1, 1), QPoint(20, 5), QPoint(35, 30), QPoint(2, 28), QPoint(40, 2),
                           QPoint(0, 0), QPoint(natural.width(), natural.height())}) {
        word(p.x());
        word(p.y());
    }
    return trailer.leftJustified(ecat::fuzz::kStrokeTrailer, '\0', true);
}

template <typename Writer>
QByteArray drawnMetafile(QSize size)
{
    // One call of each kind, so both writers' outputs contain a polyline, an ellipse, a rectangle
    // and text. The template compiles for EmfWriter and WmfWriter because both offer these
    // members.
    Writer writer(size);
    writer.polyline({QPoint(2, 2), QPoint(40, 10), QPoint(20, 30)}, Qt::red, 2);
    writer.ellipse(QRect(5, 5, 20, 12), Qt::blue);
    writer.rectangle(QRect(30, 3, 15, 25));
    writer.text(QPoint(4, 24), QStringLiteral("A-12"), 9, true, Qt::darkGreen);
    return writer.finish();
}

void writeMetafileSeeds(const QDir &folder)
{
    const QSize size(48, 36);
    // Each metafile is saved on its own for the readers, and again with a stroke trailer for the
    // stroke fuzzers.
    const QByteArray emf = drawnMetafile<ecat::picture::EmfWriter>(size);
    save(folder, "emf_writer.emf", emf);
    save(folder, "emf_strokes.bin", emf + strokeTrailer(size));
    const QByteArray wmf = drawnMetafile<ecat::picture::WmfWriter>(size);
    save(folder, "wmf_placeable.wmf", wmf);
    save(folder, "wmf_strokes.bin", wmf + strokeTrailer(size));
    // Without the placeable header the window records give the coordinates.
    save(folder, "wmf_plain.wmf", wmf.mid(22));
    save(folder, "wmf_plain_strokes.bin", wmf.mid(22) + strokeTrailer(size));

    // A monochrome pattern brush in place of the writer's solid one.
    using namespace ecat::test;
    const quint8 rows[8] = {0xF0, 0xF0, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F, 0x0F};
    // The eight row bytes become a monochrome DIB, which goes into the brush record of each
    // format.
    const QByteArray dib = monochromeDib(rows);
    ecat::picture::EmfWriter emfBrush(size);
    emfBrush.filledRectangle(QRect(4, 4, 40, 28), Qt::black);
    save(folder, "emf_mono_brush.emf",
         spliceEmf(emfBrush.finish(), 39, emfRecord(24, LeBytes().u32(colourRef(Qt::red)))
                                              + emfRecord(93, LeBytes().u32(1).u32(0).u32(32).u32(48).u32(80).u32(32).raw(dib))));
    ecat::picture::WmfWriter wmfBrush(size);
    wmfBrush.filledRectangle(QRect(4, 4, 40, 28), Qt::black);
    save(folder, "wmf_mono_brush.wmf",
         spliceWmf(wmfBrush.finish(), 0x02FC, wmfRecord(0x0201, LeBytes().u32(colourRef(Qt::yellow)))
                                                  + wmfRecord(0x0142, LeBytes().u16(3).u16(0).raw(dib))));
}

// EMF+ records: a stream of them for the EMF+ fuzzer, and a whole EMF+ only file.
void writeEmfPlusSeeds(const QDir &folder)
{
    namespace plus = ecat::test::emfplus;
    const QList<QPointF> triangle{{4, 30}, {20, 4}, {44, 30}};
    // The first argument of each object record is its id: brush 0, pen 1, path 2, font 3, format 4
    // and image 5. Later records refer to these ids, so fillPath(2, 0) fills path 2 with brush 0.
    // save(1) and restore(1) bracket the transform and clip changes.
    const QByteArray records = plus::solidBrush(0, Qt::blue) + plus::pen(1, Qt::red, 2) + plus::path(2, triangle, true)
        + plus::font(3, 8, QStringLiteral("Arial")) + plus::stringFormat(4, 1, 1)
        + plus::bitmap(5, 2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80FFFFFF}) + plus::save(1)
        + plus::setWorldTransform(1, 0.2, -0.2, 1, 2, 1) + plus::setClipRect(QRectF(0, 0, 40, 30), 1)
        + plus::fillPath(2, 0) + plus::drawPath(2, 1) + plus::drawLines(1, triangle) + plus::drawRects(1, {QRectF(2, 2, 10, 8)})
        + plus::fillRects(Qt::green, {QRectF(30, 20, 10, 10)}) + plus::fillEllipse(Qt::cyan, QRectF(5, 5, 12, 8))
        + plus::restore(1) + plus::setPageTransform(6, 0.5) + plus::setClipPath(2, 4)
        + plus::drawString(3, Qt::black, 4, QStringLiteral("Q1"), QRectF(0, 0, 48, 12))
        + plus::drawImage(5, QRectF(0, 0, 2, 2), QRectF(30, 2, 12, 12)) + plus::getDc() + plus::endOfFile();
    // The bare stream is the EMF+ fuzzer's seed, because that fuzzer adds the header and the
    // surrounding EMF itself.
    save(folder, "emf_plus_records.bin", records);
    const QByteArray empty = ecat::picture::EmfWriter(QSize(48, 36)).finish();
    // Here the header is added by hand and the whole stream is wrapped in one EMF comment, giving
    // a file a reader can open directly.
    save(folder, "emf_plus_only.emf",
         ecat::test::spliceEmf(empty, 14, ecat::test::emfPlusComment(plus::header() + records), true));
    // A small EMF becomes image object 6 and is drawn enlarged into a 30-by-24 target, so a
    // metafile inside a metafile is covered.
    ecat::picture::EmfWriter inner(QSize(20, 20));
    inner.ellipse(QRect(2, 2, 16, 16), Qt::red);
    save(folder, "emf_plus_embedded.bin",
         plus::metafileImage(6, inner.finish()) + plus::drawImage(6, QRectF(0, 0, 20, 20), QRectF(4, 4, 30, 24)));
}

// --- Cat_Path.txt and the form-storage file ----------------------------------------------------

void writeSettingsSeeds(const QDir &folder)
{
    // The folder name has Cyrillic letters, so the files below differ in their bytes. They are
    // UTF-8 with CRLF and a second line, UTF-8 with a byte-order mark and surrounding spaces,
    // Windows-1251, and a file holding only a line break.
    const QString dataFolder = QStringLiteral("/home/user/Каталог/Baza/Item/Baza");
    save(folder, "cat_path_utf8.txt", dataFolder.toUtf8() + "\r\nsecond line\n");
    save(folder, "cat_path_bom.txt", "\xEF\xBB\xBF  " + dataFolder.toUtf8() + "  \n");
    QStringEncoder cp1251("windows-1251");
    // When that codec is unavailable, this seed is left out rather than failing.
    if (cp1251.isValid())
        save(folder, "cat_path_1251.txt", QByteArray(cp1251.encode(QStringLiteral("C:\\Каталог\\Baza\\Item\\Baza"))));
    save(folder, "cat_path_empty.txt", "\n");
    // The ini gives the value forms a reader may meet: true and false, 1, a quoted string and a
    // QSettings @Variant, beside an unrelated group.
    save(folder, "form_storage.ini",
         "[General]\nother=1\n\n[TfmMain]\nBtnVnVid.Down=true\nBtnMeUst.Down=false\nBtnViewKO.Down=1\n"
         "mnuVnVid.Checked=true\nmnuMeUst.Checked=\"false\"\nmnuKO.Checked=@Variant(\\0\\0\\0\\x1\\x1)\n");
}

} // namespace

int main(int argc, char **argv)
{
    // Exactly one argument, the output folder, is accepted. Status 2 marks a usage error and 1 a
    // failure to create or write.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_corpus FOLDER\n");
        return 2;
    }
    QDir folder(QString::fromLocal8Bit(argv[1]));
    // mkpath(".") creates the folder and any missing parents and also succeeds when it already
    // exists. An old corpus folder is therefore reused, with same-named files overwritten.
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "make_corpus: cannot create %s\n", argv[1]);
        return 1;
    }
    // Any failed save exits at once, so the count printed below is the number of files actually
    // written.
    writePcxSeeds(folder);
    writeDxfSeeds(folder);
    writeMetafileSeeds(folder);
    writeEmfPlusSeeds(folder);
    writeSettingsSeeds(folder);
    std::printf("make_corpus: %d seed files in %s\n", g_written, argv[1]);
    return 0;
}
