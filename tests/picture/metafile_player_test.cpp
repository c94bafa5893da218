// The EMF and WMF player: what it draws, checked on the pixels of files our writers make.
#include "picture/emf_player.h"
#include "picture/metafile.h"
#include "picture/metafile_records.h"
#include "picture/wmf_player.h"
#include "metafile_bytes.h"

#include <QImage>
#include <QPainter>
#include <QtEndian>
#include <gtest/gtest.h>
#include <functional>

using namespace ecat::picture;

namespace {

// Each writer draws on a canvas of this size, and rendered() expects every file it reads back to
// report it as its natural size.
const QSize kSize(400, 300);

// Runs `draw` on a fresh writer of kSize and returns the bytes its finish() produces, so a test
// only states what to draw.
template <typename Writer>
QByteArray written(const std::function<void(Writer &)> &draw)
{
    Writer writer(kSize);
    draw(writer);
    return writer.finish();
}

// Reads the file as EMF or WMF, whichever isEmf() recognises. On a read failure the test is marked
// failed and a null image comes back, which is why the pattern-brush test asserts the image is not
// null before reading pixels.
QImage rendered(const QByteArray &bytes)
{
    QString error;
    const auto picture = isEmf(bytes) ? readEmf(bytes, &error) : readWmf(bytes, &error);
    if (!picture) {
        ADD_FAILURE() << error.toStdString();
        return {};
    }
    EXPECT_EQ(picture->naturalSize(), kSize);
    return picture->toImage();
}

// A pixel counts as ink when its grey level is under 128, so antialiased edges and light colours
// fall on the blank side.
bool dark(const QImage &image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }

// QRect's right() and bottom() are inclusive, so QRect(100, 100, 16, 16) covers exactly 16 × 16 =
// 256 pixels.
int darkCount(const QImage &image, const QRect &area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += dark(image, x, y);
    return n;
}

// Both writers take the same calls; each test draws through this so that EMF and WMF are held
// to the same pixels.
template <typename Draw>
void forBothFormats(Draw draw, const std::function<void(const char *, const QImage &)> &check)
{
    // `draw` is called through a generic lambda with each writer type in turn, so the same call
    // compiles against EmfWriter and WmfWriter; the EMF file is checked first.
    check("emf", rendered(written<EmfWriter>([&](EmfWriter &w) { draw(w); })));
    check("wmf", rendered(written<WmfWriter>([&](WmfWriter &w) { draw(w); })));
}

} // namespace

// Hatch -1 is the solid case; 0 and 4 are two hatch styles, and each case is checked in both
// formats.
TEST(MetafilePlayer, HatchedBrushesAreHatchedAndSolidOnesSolid)
{
    // Hatch lines lie 8 pixels apart: a 16-pixel square inside the area holds ink and gaps.
    for (int hatch : {-1, 0, 4}) {
        forBothFormats([&](auto &w) { w.filledRectangle(QRect(50, 50, 120, 120), Qt::black, hatch); },
                       [&](const char *format, const QImage &image) {
                           const int inked = darkCount(image, QRect(100, 100, 16, 16));
                           if (hatch < 0) {
                               EXPECT_EQ(inked, 256) << format;
                           } else {
                               EXPECT_TRUE(inked >= 16 && inked < 128) << format << " hatch " << hatch << ": " << inked;
                           }
                           EXPECT_FALSE(dark(image, 20, 20)) << format;
                       });
    }
}

// A 1-bit pattern brush paints its 0-bits in the text colour and its 1-bits in the background
// colour, whatever colour table the bitmap carries (here two blacks).
TEST(MetafilePlayer, MonochromePatternBrushesTakeTheTextAndBackgroundColours)
{
    using namespace ecat::test;
    // The top four rows are all 0-bits and the bottom four all 1-bits, so half the pattern takes
    // the text colour and half the background colour.
    const quint8 rows[8] = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    const QByteArray dib = monochromeDib(rows);
    const QColor text(200, 0, 0), background(0, 160, 0);
    const auto draw = [](auto &w) { w.filledRectangle(QRect(50, 50, 120, 120), Qt::black); };
    const QByteArray plainEmf = written<EmfWriter>(draw);
    // The brush handle is taken from the first field of the writer's own brush record, so the
    // inserted monochrome brush is created under that same handle.
    const quint32 handle = qFromLittleEndian<quint32>(emfRecordBody(plainEmf, 39 /* EMR_CREATEBRUSHINDIRECT */).constData());
    // Records 24 and 25 set the text and background colours before the brush. The brush's offsets
    // count from the record start: the 8-byte header plus six 4-byte fields give 32 for the bitmap
    // info, 32 + 48 = 80 for the bits, and 8 rows padded to 4 bytes each give 32 bytes of bits.
    const QByteArray emf = spliceEmf(plainEmf, 39,
                                     emfRecord(24, LeBytes().u32(colourRef(text))) + emfRecord(25, LeBytes().u32(colourRef(background)))
                                         + emfRecord(93 /* EMR_CREATEMONOBRUSH */,
                                                     LeBytes().u32(handle).u32(0).u32(32).u32(48).u32(80).u32(32).raw(dib)));
    // The WMF file gets the same two colours and pattern, inserted at its own brush-creation
    // record.
    const QByteArray wmf = spliceWmf(written<WmfWriter>(draw), 0x02FC /* META_CREATEBRUSHINDIRECT */,
                                     wmfRecord(0x0209, LeBytes().u32(colourRef(text))) + wmfRecord(0x0201, LeBytes().u32(colourRef(background)))
                                         + wmfRecord(0x0142 /* META_DIBCREATEPATTERNBRUSH */, LeBytes().u16(3).u16(0).raw(dib)));
    for (const auto &[format, bytes] : {std::pair{"emf", emf}, std::pair{"wmf", wmf}}) {
        SCOPED_TRACE(format);
        const QImage image = rendered(bytes);
        ASSERT_FALSE(image.isNull());
        int inText = 0, inBackground = 0, other = 0;
        // The 100 × 100 sample lies inside the 120-pixel square, so its 10,000 pixels split about
        // 5,000 per colour, and fewer than 200 may be anything else.
        for (int y = 60; y < 160; ++y)
            for (int x = 60; x < 160; ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c == text)
                    ++inText;
                else if (c == background)
                    ++inBackground;
                else
                    ++other;
            }
        EXPECT_NEAR(inText, 5000, 500);
        EXPECT_NEAR(inBackground, 5000, 500);
        EXPECT_LT(other, 200);
    }
}

TEST(MetafilePlayer, DashedPensLeaveGapsAndSolidOnesDoNot)
{
    const QList<QPoint> line{QPoint(20, 150), QPoint(380, 150)};
    // Each style is drawn as a one-pixel black line across the middle of the canvas at y = 150.
    for (int style : {0 /* solid */, 1 /* dash */, 2 /* dot */}) {
        forBothFormats([&](auto &w) { w.styledPolyline(line, Qt::black, 1, style); },
                       [&](const char *format, const QImage &image) {
                           int gaps = 0;
                           // A column counts as a gap only when none of rows 149 to 151 is dark,
                           // which leaves room for a line drawn a pixel off its row.
                           for (int x = 40; x < 360; ++x)
                               gaps += darkCount(image, QRect(x, 149, 1, 3)) == 0;
                           if (style == 0) {
                               EXPECT_EQ(gaps, 0) << format;
                           } else {
                               EXPECT_GT(gaps, 40) << format << " style " << style;
                           }
                       });
    }
}

TEST(MetafilePlayer, PiesAndChordsTurnCounterClockwiseFromStartToEnd)
{
    // From the right (0°) counter-clockwise to the top (90°): the upper right quarter.
    const QRect box(100, 50, 200, 200); // centre (200, 150)
    // Start (300, 150) lies right of the centre (200, 150) at 0°, and end (200, 50) lies straight
    // above it at 90°.
    const QPoint start(300, 150), end(200, 50);
    forBothFormats([&](auto &w) { w.pie(box, start, end, Qt::black); },
                   [&](const char *format, const QImage &image) {
                       // Only the upper-right quarter, which holds (250, 100), is filled; one
                       // point in each of the other three quarters stays blank.
                       EXPECT_TRUE(dark(image, 250, 100)) << format;
                       EXPECT_FALSE(dark(image, 150, 100)) << format;
                       EXPECT_FALSE(dark(image, 150, 200)) << format;
                       EXPECT_FALSE(dark(image, 250, 200)) << format;
                   });
    // A chord fills only beyond the line between its ends, not the corner at the centre.
    forBothFormats([&](auto &w) { w.pie(box, start, end, Qt::black, true); },
                   [&](const char *format, const QImage &image) {
                       // The chord runs from (300, 150) to (200, 50), the line x − y = 150. (268,
                       // 82) gives 186, beyond that line and 96 pixels from the centre, so it is
                       // filled; (215, 135) gives 80, on the centre's side, so it is blank.
                       EXPECT_TRUE(dark(image, 268, 82)) << format;
                       EXPECT_FALSE(dark(image, 215, 135)) << format;
                       EXPECT_FALSE(dark(image, 150, 200)) << format;
                   });
}

TEST(MetafilePlayer, OpaqueTextPaintsItsBackgroundAndTransparentTextDoesNot)
{
    // Counts only exact pure-yellow pixels, so antialiased text edges do not count as background.
    auto yellow = [](const QImage &image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixel(x, y) == qRgb(255, 255, 0);
        return n;
    };
    forBothFormats([&](auto &w) { w.opaqueText(QPoint(20, 20), QStringLiteral("Bolt M8"), 30, Qt::black, Qt::yellow); },
                   [&](const char *format, const QImage &image) { EXPECT_GT(yellow(image), 500) << format; });
    forBothFormats([&](auto &w) { w.text(QPoint(20, 20), QStringLiteral("Bolt M8"), 30); },
                   [&](const char *format, const QImage &image) { EXPECT_EQ(yellow(image), 0) << format; });
    // A hatch filled in opaque mode shows the background colour between its lines; a
    // transparent text drawn after it still has none.
    forBothFormats(
        [&](auto &w) {
            w.opaqueText(QPoint(20, 20), QStringLiteral("Bolt"), 30, Qt::black, Qt::yellow);
            // The hatch is filled while the background colour is still the yellow set by the
            // opaque text, so its gaps count as yellow; the transparent text drawn next must add
            // none.
            w.filledRectangle(QRect(20, 200, 60, 60), Qt::black, 2);
            w.text(QPoint(200, 100), QStringLiteral("Nut M8"), 30);
        },
        [&](const char *format, const QImage &image) {
            EXPECT_GT(yellow(image.copy(20, 200, 60, 60)), 500) << format;
            // The copied area holds the transparent text at (200, 100); the yellow text and the
            // hatch lie outside it.
            EXPECT_EQ(yellow(image.copy(150, 80, 250, 80)), 0) << format;
        });
}

TEST(MetafilePlayer, CyrillicTextsAreDecodedAndDrawn)
{
    // WMF writes them in code page 1251 with the Russian character set, EMF in UTF-16.
    const QString title = QStringLiteral("Тормозной механизм");
    const QByteArray files[] = {written<EmfWriter>([&](EmfWriter &w) { w.text(QPoint(20, 40), title, 24); }),
                                written<WmfWriter>([&](WmfWriter &w) { w.text(QPoint(20, 40), title, 24); })};
    for (const QByteArray &file : files) {
        QImage image(kSize, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        const QRectF target(QPointF(0, 0), QSizeF(kSize));
        // Each format is played through its own entry point (WMF with the frame read from its
        // header), and both report the text runs they draw.
        const QList<metafile::TextRun> runs = isEmf(file) ? metafile::playEmf(file, kSize, painter, target)
                                                          : metafile::playWmf(file, metafile::wmfFrame(file), painter, target);
        // The painter must end before the image is read, so that all of its drawing is in the
        // pixels.
        painter.end();
        ASSERT_EQ(runs.size(), 1);
        EXPECT_EQ(runs.first().text, title);
        EXPECT_NEAR(runs.first().position.x(), 20, 1);
        // Ink must lie in the 30 rows from the text's y position down, and none in the 100 rows
        // below y = 80.
        EXPECT_GT(darkCount(image, QRect(20, 40, 300, 30)), 100);
        EXPECT_EQ(darkCount(image, QRect(20, 80, 300, 100)), 0);
    }
}

TEST(MetafilePlayer, WorldTransformMovesShapesAndClipRectanglesCut)
{
    const QByteArray moved = written<EmfWriter>([](EmfWriter &w) {
        w.saveState();
        w.setWorldTransform(QTransform::fromTranslate(200, 0));
        w.filledRectangle(QRect(10, 10, 50, 50), Qt::black);
        w.restoreState();
        w.filledRectangle(QRect(10, 200, 50, 50), Qt::black); // after the restore: not moved
    });
    const QImage a = rendered(moved);
    // The first square is shifted 200 to the right, so ink at (235, 35) and none at its
    // untransformed place (35, 35).
    EXPECT_TRUE(dark(a, 235, 35));
    EXPECT_FALSE(dark(a, 35, 35));
    EXPECT_TRUE(dark(a, 35, 225));

    const QByteArray clipped = written<EmfWriter>([](EmfWriter &w) {
        w.saveState();
        // The clip keeps only x below 60, so the 100-wide square inks (30, 50) but not (90, 50);
        // after the restore, the second square draws whole at x = 200.
        w.intersectClip(QRect(0, 0, 60, 300));
        w.filledRectangle(QRect(10, 10, 100, 100), Qt::black);
        w.restoreState();
        w.filledRectangle(QRect(200, 10, 100, 100), Qt::black);
    });
    const QImage b = rendered(clipped);
    EXPECT_TRUE(dark(b, 30, 50));
    EXPECT_FALSE(dark(b, 90, 50));
    EXPECT_TRUE(dark(b, 250, 50));
}

TEST(MetafilePlayer, ARecordClaimingMorePointsThanItHoldsIsSkipped)
{
    // The polyline's count is raised far beyond its record; the shapes around it still draw.
    QByteArray emf = written<EmfWriter>([](EmfWriter &w) {
        w.filledRectangle(QRect(10, 10, 50, 50), Qt::black);
        w.polyline({QPoint(0, 150), QPoint(400, 150)});
        w.filledRectangle(QRect(300, 200, 50, 50), Qt::black);
    });
    // Each EMF record holds its type at offset 0 and its byte size at offset 4; the walk jumps
    // record by record until it reaches the polyline.
    qsizetype at = 0;
    while (at + 8 <= emf.size() && readU32(emf, at) != 87 /* EMR_POLYLINE16 */)
        at += readU32(emf, at + 4);
    ASSERT_LT(at, emf.size());
    // The point count lies at offset 24, after the 8-byte header and the 16-byte bounds rectangle.
    qToLittleEndian<quint32>(0x10000000u, emf.data() + at + 24);
    const QImage image = rendered(emf);
    EXPECT_TRUE(dark(image, 30, 30));
    EXPECT_TRUE(dark(image, 320, 220));
    EXPECT_FALSE(dark(image, 200, 150));
}

TEST(MetafilePlayer, PlaceableWmfSizeIsItsBoundsAtItsUnitsPerInchCutToWholePixels)
{
    // Hotspots are stored on these sizes: the fraction is cut off, never rounded.
    struct Case {
        int right, bottom, inch;
        QSize natural;
    } const cases[] = {{1905, 692, 575, QSize(318, 115)}, {9000, 4493, 1440, QSize(600, 299)}, {1200, 900, 96, QSize(1200, 900)}};
    for (const Case &c : cases) {
        QByteArray wmf = written<WmfWriter>([](WmfWriter &w) { w.rectangle(QRect(10, 10, 50, 50)); });
        // The placeable header holds the bounds' right at offset 10, bottom at 12 and units per
        // inch at 14. At 96 pixels to the inch, 1905 × 96 / 575 = 318.05 gives 318 and 692 × 96 /
        // 575 = 115.53 gives 115, not 116; 4493 × 96 / 1440 = 299.53 gives 299.
        qToLittleEndian<qint16>(qint16(c.right), wmf.data() + 10);
        qToLittleEndian<qint16>(qint16(c.bottom), wmf.data() + 12);
        qToLittleEndian<quint16>(quint16(c.inch), wmf.data() + 14);
        QString error;
        const auto picture = readWmf(wmf, &error);
        ASSERT_TRUE(picture) << error.toStdString();
        EXPECT_EQ(picture->naturalSize(), c.natural) << c.right << "x" << c.bottom << " at " << c.inch;
    }
}
