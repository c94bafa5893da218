// EMF+ records (GDI+ drawing in EMF comments): what the player draws from files that hold only
// them, checked on the pixels of files our EMF writer makes with EMF+ records spliced in.
#include "metafile_bytes.h"
#include "picture/emf_player.h"
#include "picture/emf_plus_player.h"
#include "picture/metafile.h"
#include "picture/metafile_records.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <functional>

using namespace ecat::picture;
namespace plus = ecat::test::emfplus;
using ecat::test::emfPlusComment;
using ecat::test::spliceEmf;

namespace {

const QSize kSize(400, 300);
constexpr quint32 kEmrEof = 14;

// An EMF of our writer, `draw` in EMF records, with EMF+ records in comments before its end.
QByteArray withPlus(const QByteArray &records, const std::function<void(EmfWriter &)> &draw = {})
{
    EmfWriter writer(kSize);
    if (draw)
        draw(writer);
    return spliceEmf(writer.finish(), kEmrEof, emfPlusComment(plus::header() + records) + emfPlusComment(plus::endOfFile()),
                     true);
}

QImage rendered(const QByteArray &emf)
{
    QString error;
    const auto picture = readEmf(emf, &error);
    if (!picture) {
        ADD_FAILURE() << error.toStdString();
        return QImage(kSize, QImage::Format_RGB32);
    }
    EXPECT_EQ(picture->naturalSize(), kSize);
    return picture->toImage();
}

bool near(QColor a, QColor b) { return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 40; }

int count(const QImage &image, const QRect &area, QColor colour)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += near(image.pixelColor(x, y), colour);
    return n;
}

const QColor kBlue(0, 0, 255), kRed(255, 0, 0), kGreen(0, 160, 0);

} // namespace

// Each kind of drawing record, alone in an EMF+ only file, lands where it says.
TEST(EmfPlus, AFileOfEmfPlusRecordsOnlyIsDrawnFromThem)
{
    struct Case {
        const char *name;
        QByteArray records;
        QPoint inside;  // a pixel that takes the colour
        QPoint outside; // one that stays white
        QColor colour;
    };
    const QList<QPointF> triangle{{50, 250}, {150, 50}, {250, 250}};
    const Case cases[] = {
        {"fill rects with a colour", plus::fillRects(kBlue, {QRectF(20, 20, 100, 60), QRectF(200, 200, 50, 50)}),
         QPoint(225, 225), QPoint(150, 150), kBlue},
        {"fill path with a brush object", plus::solidBrush(0, kGreen) + plus::path(1, triangle, true) + plus::fillPath(1, 0),
         QPoint(150, 200), QPoint(60, 60), kGreen},
        {"a path in two pieces", plus::solidBrush(0, kGreen) + plus::objectInPieces(3, 1, plus::pathData(triangle, true))
                                     + plus::fillPath(1, 0),
         QPoint(150, 200), QPoint(60, 60), kGreen},
        {"draw path with a pen", plus::pen(0, kRed, 6) + plus::path(1, triangle, true) + plus::drawPath(1, 0),
         QPoint(150, 250), QPoint(150, 200), kRed},
        {"draw lines", plus::pen(2, kBlue, 4) + plus::drawLines(2, {QPointF(10, 150), QPointF(390, 150)}), QPoint(300, 150),
         QPoint(300, 160), kBlue},
        {"draw rects", plus::pen(2, kRed, 4) + plus::drawRects(2, {QRectF(100, 100, 200, 100)}), QPoint(100, 150),
         QPoint(200, 150), kRed},
        {"fill polygon", plus::fillPolygon(kBlue, triangle), QPoint(150, 200), QPoint(60, 60), kBlue},
        {"draw ellipse", plus::pen(2, kRed, 4) + plus::drawEllipse(2, QRectF(100, 100, 200, 100)), QPoint(100, 150),
         QPoint(200, 150), kRed},
        // Scaled twice, then moved by (100, 50) before the scale or after it.
        {"multiply world transform, after",
         plus::setWorldTransform(2, 0, 0, 2, 0, 0) + plus::multiplyWorldTransform(1, 0, 0, 1, 100, 50, true)
             + plus::fillRects(kBlue, {QRectF(0, 0, 20, 20)}),
         QPoint(120, 70), QPoint(30, 30), kBlue},
        {"multiply world transform, before",
         plus::setWorldTransform(2, 0, 0, 2, 0, 0) + plus::multiplyWorldTransform(1, 0, 0, 1, 100, 50, false)
             + plus::fillRects(kBlue, {QRectF(0, 0, 20, 20)}),
         QPoint(220, 120), QPoint(120, 70), kBlue},
        {"fill ellipse", plus::fillEllipse(kGreen, QRectF(100, 100, 200, 100)), QPoint(200, 150), QPoint(105, 105), kGreen},
        {"world transform moves what follows",
         plus::setWorldTransform(1, 0, 0, 1, 200, 100) + plus::fillRects(kBlue, {QRectF(0, 0, 50, 50)}), QPoint(225, 125),
         QPoint(25, 25), kBlue},
        {"a pen's width in pixels grows with the world transform",
         plus::setWorldTransform(2, 0, 0, 2, 0, 0) + plus::pen(2, kBlue, 4, 2)
             + plus::drawLines(2, {QPointF(5, 75), QPointF(195, 75)}),
         QPoint(200, 153), QPoint(200, 156), kBlue},
        {"page in millimetres at 96 to the inch",
         plus::setPageTransform(6, 1) + plus::fillRects(kBlue, {QRectF(10, 10, 10, 10)}), QPoint(45, 45), QPoint(20, 20),
         kBlue},
        {"clip rect cuts", plus::setClipRect(QRectF(0, 0, 200, 300)) + plus::fillRects(kRed, {QRectF(100, 100, 200, 100)}),
         QPoint(150, 150), QPoint(250, 150), kRed},
        {"clip path cuts",
         plus::path(3, {{0, 0}, {200, 0}, {200, 300}, {0, 300}}, true) + plus::setClipPath(3)
             + plus::fillRects(kRed, {QRectF(100, 100, 200, 100)}),
         QPoint(150, 150), QPoint(250, 150), kRed},
        {"restore ends the clip and the transform",
         plus::save(7) + plus::setClipRect(QRectF(0, 0, 10, 10)) + plus::setWorldTransform(1, 0, 0, 1, 300, 0)
             + plus::restore(7) + plus::fillRects(kGreen, {QRectF(100, 100, 50, 50)}),
         QPoint(125, 125), QPoint(325, 125), kGreen},
        {"a 2 × 1 bitmap stretched",
         plus::bitmap(4, 2, 1, {0xFFFF0000, 0xFF0000FF}) + plus::drawImage(4, QRectF(0, 0, 2, 1), QRectF(100, 100, 200, 100)),
         QPoint(130, 150), QPoint(50, 50), kRed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray emf = withPlus(c.records);
        EXPECT_TRUE(metafile::drawsOnlyEmfPlus(emf));
        const QImage image = rendered(emf);
        EXPECT_TRUE(near(image.pixelColor(c.inside), c.colour)) << image.pixelColor(c.inside).name().toStdString();
        EXPECT_EQ(image.pixelColor(c.outside), QColor(Qt::white));
    }
}

TEST(EmfPlus, StringsAreDrawnInTheirRectangleByTheirFormat)
{
    // "MMMM" 30 pixels large, centred in a box across the width, and at the far end of another.
    const QByteArray records = plus::font(0, 30, QStringLiteral("DejaVu Sans")) + plus::stringFormat(1, 1, 1)
        + plus::stringFormat(2, 2, 0) + plus::drawString(0, kBlue, 1, QStringLiteral("MMMM"), QRectF(0, 50, 400, 60))
        + plus::drawString(0, kRed, 2, QStringLiteral("MMMM"), QRectF(0, 200, 400, 60));
    const QByteArray emf = withPlus(records);
    const QImage image = rendered(emf);
    const auto inkSpan = [&](QColor colour, int top, int bottom) {
        int left = kSize.width(), right = -1;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < kSize.width(); ++x)
                if (near(image.pixelColor(x, y), colour))
                    left = std::min(left, x), right = std::max(right, x);
        return std::pair{left, right};
    };
    const auto [left, right] = inkSpan(kBlue, 50, 110);
    ASSERT_GE(right, 0) << "the centred string is drawn";
    EXPECT_NEAR((left + right) / 2, 200, 6);
    EXPECT_GT(right - left, 80) << "four capitals of 30 pixels";
    const auto [farLeft, farRight] = inkSpan(kRed, 200, 260);
    ASSERT_GE(farRight, 0);
    EXPECT_GT(farRight, 385) << "right-aligned in its box";
    // The texts are reported as drawn, where they are in the target whatever the painter's own
    // transform.
    QImage target(kSize, QImage::Format_RGB32);
    QPainter painter(&target);
    painter.translate(30, 0);
    const QList<metafile::TextRun> runs = metafile::playEmf(emf, kSize, painter, QRectF(QPointF(), QSizeF(kSize)));
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[0].text, QStringLiteral("MMMM"));
    EXPECT_NEAR(runs[0].position.x(), 0, 0.1);
    EXPECT_NEAR(runs[0].position.y(), 50, 0.1);
}

// Where a file holds both, the EMF records draw it (the EMF+ records draw the same picture
// again); a GetDC record hands the drawing to the EMF records that follow it.
TEST(EmfPlus, DualFilesKeepTheirEmfRecordsAndGetDcHandsOverToThem)
{
    const auto emfSquare = [](EmfWriter &w) { w.filledRectangle(QRect(20, 20, 100, 100), Qt::black); };
    const QByteArray dual = withPlus(plus::fillRects(kRed, {QRectF(200, 100, 100, 100)}), emfSquare);
    EXPECT_FALSE(metafile::drawsOnlyEmfPlus(dual));
    const QImage both = rendered(dual);
    EXPECT_EQ(both.pixelColor(70, 70), QColor(Qt::black));
    EXPECT_EQ(both.pixelColor(250, 150), QColor(Qt::white));

    // EMF+ records, then a GetDC, then the writer's EMF records.
    EmfWriter writer(kSize);
    emfSquare(writer);
    const QByteArray handedOver = spliceEmf(
        writer.finish(), 39 /* EMR_CREATEBRUSHINDIRECT, the first of the square */,
        emfPlusComment(plus::header() + plus::fillRects(kRed, {QRectF(200, 100, 100, 100)}) + plus::getDc()), true);
    EXPECT_TRUE(metafile::drawsOnlyEmfPlus(handedOver));
    const QImage image = rendered(handedOver);
    EXPECT_EQ(image.pixelColor(70, 70), QColor(Qt::black));
    EXPECT_TRUE(near(image.pixelColor(250, 150), kRed));
}

TEST(EmfPlus, AnEmbeddedMetafileIsDrawnIntoItsPlace)
{
    EmfWriter inner(QSize(100, 100));
    inner.filledRectangle(QRect(0, 0, 50, 100), Qt::blue);
    const QByteArray records = plus::metafileImage(5, inner.finish())
        + plus::drawImage(5, QRectF(0, 0, 100, 100), QRectF(200, 100, 200, 200));
    const QImage image = rendered(withPlus(records));
    EXPECT_GT(count(image, QRect(210, 110, 80, 180), kBlue), 80 * 180 * 9 / 10) << "the left half, twice as large";
    EXPECT_EQ(count(image, QRect(310, 110, 80, 180), kBlue), 0);
}

// Counts and sizes that claim more than the record holds, objects in pieces that never end,
// ids beyond the table: nothing is drawn from them and nothing breaks.
TEST(EmfPlus, RecordsThatClaimTooMuchDrawNothing)
{
    using ecat::test::emfPlusRecord;
    using ecat::test::LeBytes;
    const QByteArray records
        = emfPlusRecord(0x400A, 0x8000, LeBytes().u32(0xFF0000FF).u32(0x7FFFFFFF).rect(QRectF(0, 0, 400, 300)))
        + emfPlusRecord(0x400D, 0, LeBytes().u32(0xFFFFFFFF))
        + emfPlusRecord(0x401C, 0x8000, LeBytes().u32(0xFF0000FF).u32(0).u32(0x40000000).rect(QRectF(0, 0, 400, 300)))
        + emfPlusRecord(0x4008, 0x8100, LeBytes().u32(0xFFFFFFFF).u32(0)) // a brush "in pieces" of 4 GB
        + emfPlusRecord(0x4008, 0x8300, LeBytes().u32(100).u32(plus::kVersion)) // a path whose rest never comes
        + emfPlusRecord(0x4014, 0x00FF, LeBytes().u32(0xFE)) + emfPlusRecord(0x4026, 0, LeBytes().u32(99))
        + emfPlusRecord(0x4001, 0, QByteArray(3, 'x')) + QByteArray("\x0A\x40\x00\x80\xFF\xFF\xFF\xFF", 8);
    const QImage image = rendered(withPlus(records));
    EXPECT_EQ(count(image, QRect(0, 0, 400, 300), Qt::white), 400 * 300);
}

// Records the fuzzer made: a font of 8 pixels under a transform that turns the text and stretches
// one axis 16,384 times while its mean scale stays 0.2. The font engine was asked for glyphs a
// hundred thousand pixels long and crashed; such a string is left out.
TEST(EmfPlus, AStringUnderAFlattenedTransformIsLeftOut)
{
    QByteArray records = plus::header() + QByteArray::fromHex(
        "08400001180000000c0000000210c0db00000000ff0000ff084001022c000000200000000210c0db0100000000000001"
        "00000000000000400210c0db000000000000ffff0840020334000000280000000210c0db030000000000800000008040"
        "0000f0414d696e6728666f722049534f31303634362981000840030630000000240000000210c0db0000004102000000"
        "00000003000000000000000041007200690061006c00000008400407480000003c0000000210c0db0000000000000000"
        "01000000010000000000000000000000000000000000000000000000000000000000803f000000000000000000000000"
        "08400505380000002c0000000210c0db010000000200000002000000080000000a202600000000000000ffff00ff01ff"
        "ff0000ffffffff80254000001000000004000000010000002a400000240000001800000000803f00cdcc4c3ecdcc4cbe"
        "00008046000000400000803f314000011c000000100000000000000000000000000020420000f0411440020010000000"
        "040000000000003f314002040c000000000000001c4003802c00000020000000000000ff04000000020000000073666e"
        "742d7461626c6500000000000001000000db0000000000000000010000000100000000000000000000");
    while (records.size() % 4)
        records.append('\0');
    const QByteArray emf = spliceEmf(EmfWriter(QSize(48, 36)).finish(), ecat::picture::kEmrEof, emfPlusComment(records), true);
    QString error;
    const auto picture = readEmf(emf, &error);
    ASSERT_TRUE(picture) << error.toStdString();
    QImage image(48, 36, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    picture->render(painter, QRectF(2, 2, 44, 32));
    picture->render(painter, QRectF(-200, -100, 400, 300));
}
