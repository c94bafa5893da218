/*
 * Checks the DXF reader and renderer from input bytes to pixels. Each case builds its own DXF,
 * either as raw group lists through the helpers here or with DxfWriter, and reads it with readDxf
 * into a DxfDrawing. It then checks the extents, the natural size and the read model (entities,
 * shared vertices, texts, inserts, images), or paints the drawing into a white QImage and probes
 * pixels. pixelOf repeats the placement the renderer is expected to use, so a test can name a
 * drawing point and look at the pixel where it must land. Tests share no state beyond the constant
 * image size.
 */
#include "picture/dxf_drawing.h"
#include "picture_file_bytes.h"
#include "picture/dxf_hatch.h"
#include "picture/dxf_model.h"
#include "picture/dxf_mtext.h"
#include "picture/dxf_writer.h"
#include "picture/picture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>

using ecat::picture::aciColour;
using ecat::picture::DxfDrawing;
using ecat::picture::DxfWriter;
using ecat::picture::kDxfNaturalLongSide;
using ecat::picture::LoadedPicture;
using ecat::picture::loadPicture;
using ecat::picture::readDxf;

namespace {

using Groups = ecat::test::DxfGroups;

// Turns a list of (code, value) pairs into DXF group bytes through the shared test helper; every
// builder below is made of it.
QByteArray groups(Groups list) { return ecat::test::dxfGroups(list); }

QByteArray section(const char *name, const QByteArray &body)
{
    // Wraps a body in SECTION and ENDSEC with the name in code 2. The body is not checked, so a
    // test can build a block left open or sections in any order.
    return groups({{0, "SECTION"}, {2, name}}) + body + groups({{0, "ENDSEC"}});
}

QByteArray file(const QByteArray &entities, const QByteArray &blocks = {}, const QByteArray &tables = {})
{
    // Sections come out as TABLES, then BLOCKS, each only when given, then ENTITIES and EOF. Tests
    // that need a HEADER, an OBJECTS section or another order call section() themselves.
    QByteArray out;
    if (!tables.isEmpty())
        out += section("TABLES", tables);
    if (!blocks.isEmpty())
        out += section("BLOCKS", blocks);
    return out + section("ENTITIES", entities) + groups({{0, "EOF"}});
}

DxfDrawing read(const QByteArray &data)
{
    QString error;
    std::optional<DxfDrawing> drawing = readDxf(data, &error);
    // A failed read is recorded as a test failure with the reader's message. An empty DxfDrawing
    // is still returned, so the remaining checks of that test run and fail on their own instead of
    // stopping the program.
    EXPECT_TRUE(drawing.has_value()) << error.toStdString();
    return drawing ? std::move(*drawing) : DxfDrawing();
}

QImage render(const DxfDrawing &drawing, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    // The image starts pure white and the painter keeps QPainter's default hints, so lines are not
    // antialiased. Pixels on a line then carry exactly the entity's colour, which colourNear and
    // pixelColor compare with. Tests that need antialiasing set up their own painter.
    image.fill(Qt::white);
    QPainter painter(&image);
    drawing.render(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

// Where a drawing point should land, worked out here from the extents and the area inside the
// margin.
QPoint pixelOf(const DxfDrawing &drawing, QPointF p, QSize size)
{
    const QRectF e = drawing.extents();
    const QRectF area = ecat::picture::dxfDrawingArea(QRectF(QPointF(0, 0), QSizeF(size)));
    // Fit inside the area, keeping proportions. For the 200 × 100 frame in kImage the scale is
    // min(392/200, 192/100) = min(1.96, 1.92) = 1.92, so the height binds and the drawing is 384
    // pixels wide.
    const double scale = std::min(area.width() / e.width(), area.height() / e.height());
    // Centred horizontally. For example, drawing point (60, 50) gives x = 200 + (60 − 100) × 1.92
    // = 123.2.
    const double x = area.center().x() + (p.x() - e.center().x()) * scale;
    // Drawing y grows upward while image rows grow downward, hence the minus. Drawing y = 100
    // lands at row 100 − 50 × 1.92 = 4, and y = 0 at row 196.
    const double y = area.center().y() - (p.y() - e.center().y()) * scale;
    // Floor takes the pixel that contains the point. Tests allow a radius around it for pen width
    // and rounding.
    return QPoint(int(std::floor(x)), int(std::floor(y)));
}

// True when a pixel within `radius` of `at` has the colour.
bool colourNear(const QImage &image, QPoint at, QColor colour, int radius = 2)
{
    // Scans the (2r + 1)² square around the point, 25 pixels for the default radius of 2. It skips
    // pixels outside the image, so points on an edge can be probed. The colour must match exactly.
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const QPoint p = at + QPoint(dx, dy);
            if (image.rect().contains(p) && image.pixelColor(p) == colour)
                return true;
        }
    return false;
}

bool blankNear(const QImage &image, QPoint at, int radius = 2)
{
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const QPoint p = at + QPoint(dx, dy);
            // The counterpart of colourNear: it fails as soon as one pixel in the square is
            // anything but pure white, so faint or grey marks also count as drawn.
            if (image.rect().contains(p) && image.pixelColor(p) != QColor(Qt::white))
                return false;
        }
    return true;
}

// The frame every rendering test draws first, so the extents are 0..200 × 0..100.
void frame(DxfWriter &writer)
{
    // Colour 8 draws the frame grey (128, 128, 128 in the colour table test). No check looks for
    // that colour, so the frame fixes the extents without being mistaken for the entity under
    // test.
    writer.setColour(8);
    writer.polyline({{0, 0}, {200, 0}, {200, 100}, {0, 100}}, true);
    // Back to BYLAYER so the entities written next do not inherit the grey.
    writer.setColour(DxfWriter::kByLayer);
}

// 2:1, the same proportion as the frame's extents, so the frame fills the area inside the margin
// in both directions.
const QSize kImage(400, 200);

} // namespace

TEST(DxfDrawing, ExtentsAndNaturalSizeOfEachKindOfGeometry)
{
    struct Case {
        const char *name;
        QByteArray dxf;
        QRectF extents;
    };
    // TICK is one line from the block's base (0, 0) ten units along x. Turned 90° and scaled 2 at
    // (5, 5), it runs from (5, 5) up to (5, 25): width 0, height 20.
    const QByteArray block = groups({{0, "BLOCK"}, {2, "TICK"}, {10, "0"}, {20, "0"}, {0, "LINE"}, {10, "0"},
                                     {20, "0"}, {11, "10"}, {21, "0"}, {0, "ENDBLK"}});
    // Worked extents: the arc from 270° to 90° passes 0°, so it reaches x = 10 and spans y
    // −10..10. The circle's extrusion z of −1 mirrors x, moving the centre (10, 0) to −10. The
    // ellipse's major axis (10, 0) with ratio 0.5 gives half sizes 10 and 5. Bulge 1 is a half
    // circle of radius 5 below the chord, down to y = −5. The clamped quadratic peaks at 0.25·0 +
    // 0.5·10 + 0.25·0 = 5.
    const Case cases[] = {
        {"line", file(groups({{0, "LINE"}, {10, "0"}, {20, "0"}, {11, "10"}, {21, "5"}})), QRectF(0, 0, 10, 5)},
        {"arc of a quarter", file(groups({{0, "ARC"}, {10, "0"}, {20, "0"}, {40, "10"}, {50, "0"}, {51, "90"}})),
         QRectF(0, 0, 10, 10)},
        {"arc across 0°", file(groups({{0, "ARC"}, {10, "0"}, {20, "0"}, {40, "10"}, {50, "270"}, {51, "90"}})),
         QRectF(0, -10, 10, 20)},
        {"mirrored circle", file(groups({{0, "CIRCLE"}, {10, "10"}, {20, "0"}, {40, "1"}, {230, "-1"}})),
         QRectF(-11, -1, 2, 2)},
        {"ellipse", file(groups({{0, "ELLIPSE"}, {10, "0"}, {20, "0"}, {11, "10"}, {21, "0"}, {40, "0.5"},
                                 {41, "0"}, {42, "6.283185307179586"}})),
         QRectF(-10, -5, 20, 10)},
        {"lwpolyline bulge", file(groups({{0, "LWPOLYLINE"}, {90, "2"}, {70, "0"}, {10, "0"}, {20, "0"},
                                          {42, "1"}, {10, "10"}, {20, "0"}})),
         QRectF(0, -5, 10, 5)},
        {"clamped quadratic spline", file(groups({{0, "SPLINE"}, {70, "8"}, {71, "2"}, {72, "6"}, {73, "3"},
                                                  {40, "0"}, {40, "0"}, {40, "0"}, {40, "1"}, {40, "1"}, {40, "1"},
                                                  {10, "0"}, {20, "0"}, {10, "5"}, {20, "10"}, {10, "10"}, {20, "0"}})),
         QRectF(0, 0, 10, 5)},
        {"spline through fit points", file(groups({{0, "SPLINE"}, {71, "3"}, {74, "3"}, {11, "0"}, {21, "0"},
                                                   {11, "4"}, {21, "8"}, {11, "8"}, {21, "0"}})),
         QRectF(0, 0, 8, 8)},
        {"solid of three corners", file(groups({{0, "SOLID"}, {10, "10"}, {20, "10"}, {11, "20"}, {21, "10"},
                                                {12, "15"}, {22, "20"}})),
         QRectF(10, 10, 10, 10)},
        {"insert turned and scaled",
         file(groups({{0, "INSERT"}, {2, "TICK"}, {10, "5"}, {20, "5"}, {41, "2"}, {42, "2"}, {50, "90"}}), block),
         QRectF(5, 5, 0, 20)},
        {"insert array", file(groups({{0, "INSERT"}, {2, "TICK"}, {10, "0"}, {20, "0"}, {70, "3"}, {71, "2"},
                                      {44, "20"}, {45, "7"}}),
                              block),
         QRectF(0, 0, 50, 7)},
        {"dimension through its block",
         file(groups({{0, "DIMENSION"}, {2, "*D1"}, {10, "99"}, {20, "99"}, {70, "0"}}),
              groups({{0, "BLOCK"}, {2, "*D1"}, {10, "0"}, {20, "0"}, {0, "LINE"}, {10, "0"}, {20, "0"},
                      {11, "30"}, {21, "0"}, {0, "ENDBLK"}})),
         QRectF(0, 0, 30, 0)},
        {"block left open", section("BLOCKS", groups({{0, "BLOCK"}, {2, "B"}, {0, "POINT"}}))
                                + section("ENTITIES", groups({{0, "POINT"}, {10, "4"}, {20, "4"}})),
         QRectF(4, 4, 0, 0)},
        {"paper space left out",
         file(groups({{0, "LINE"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}, {0, "LINE"}, {67, "1"},
                      {10, "0"}, {20, "0"}, {11, "500"}, {21, "500"}})),
         QRectF(0, 0, 1, 1)},
    };
    // More worked extents: the fit-point spline passes through (4, 8), so it is 8 high. Three
    // columns 20 apart of a 10-unit line reach 40 + 10 = 50, and two rows 7 apart give a height of
    // 7. The dimension's block is drawn at its own coordinates, not at (99, 99). The unclosed
    // block adds nothing and ENTITIES after it is still read. The line with 67 = 1 is in paper
    // space.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const DxfDrawing drawing = read(c.dxf);
        const QRectF e = drawing.extents();
        // Compared with a tolerance because the bounds of curves come out of floating-point
        // arithmetic.
        EXPECT_NEAR(e.left(), c.extents.left(), 1e-6);
        EXPECT_NEAR(e.top(), c.extents.top(), 1e-6);
        EXPECT_NEAR(e.width(), c.extents.width(), 1e-6);
        EXPECT_NEAR(e.height(), c.extents.height(), 1e-6);
    }
}

// Splines are drawn as their curves, flattened finely, not as their control polygons: a circle
// written as a closed periodic rational spline (eight points, the corners weighted √2/2) with
// the knots of one period or of the wrapped points, a periodic cubic on a square's corners,
// and control points without any knots.
TEST(DxfDrawing, SplinesAreDrawnAsTheirCurves)
{
    // The corner weight √2/2. With it, a quadratic rational spline over the square's corners and
    // edge midpoints traces the circle of radius 10 about the origin exactly.
    const double w = std::sqrt(0.5);
    const std::pair<QPointF, double> circle[] = {{{10, -10}, w}, {{10, 0}, 1}, {{10, 10}, w}, {{0, 10}, 1},
                                                 {{-10, 10}, w}, {{-10, 0}, 1}, {{-10, -10}, w}, {{0, -10}, 1}};
    // Writes the head groups, then every knot as a 40 group, then each control point as 10 and 20
    // with its weight as 41. Values are printed with 17 significant digits, so a double survives
    // the round trip through text.
    const auto spline = [](Groups head, std::initializer_list<double> knots, const auto &points) {
        QByteArray out = groups(head);
        const auto add = [&](int code, double value) { out += groups({{code, QByteArray::number(value, 'g', 17).constData()}}); };
        for (double k : knots)
            add(40, k);
        for (const auto &[p, weight] : points) {
            add(10, p.x());
            add(20, p.y());
            add(41, weight);
        }
        return file(out);
    };
    // The corners of a 20-unit square about the origin, all of weight 1.
    const std::pair<QPointF, double> square[] = {{{10, 10}, 1}, {{10, -10}, 1}, {{-10, -10}, 1}, {{-10, 10}, 1}};
    struct Case {
        const char *name;
        QByteArray dxf;
        double radius;     // every point this far from the centre, or 0
        double halfWidth;  // the extents' half width
        bool closed;
    };
    // Both periodic cubics are the same closed curve. At mid-segment the uniform cubic weights are
    // 1/48, 23/48, 23/48 and 1/48, so x = (−10 + 230 + 230 − 10)/48 = 440/48 ≈ 9.17, short of the
    // control points' 10. The knotless open spline reaches 10 at its first control point (10, 10).
    // The last case repeats the first three points after the fourth and must give the same curve
    // as the four-point one.
    const Case cases[] = {
        {"periodic rational, the period's knots",
         spline({{0, "SPLINE"}, {70, "7"}, {71, "2"}, {72, "9"}, {73, "8"}}, {0, 0, 1, 1, 2, 2, 3, 3, 4}, circle), 10, 10,
         true},
        {"periodic rational, the wrapped points' knots",
         spline({{0, "SPLINE"}, {70, "7"}, {71, "2"}, {72, "13"}, {73, "8"}}, {-1, -1, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5},
                circle),
         10, 10, true},
        {"periodic cubic, uniform knots", spline({{0, "SPLINE"}, {70, "3"}, {71, "3"}, {72, "8"}, {73, "4"}},
                                                 {0, 1, 2, 3, 4, 5, 6, 7}, square),
         0, 440.0 / 48, true},
        {"no knots", spline({{0, "SPLINE"}, {70, "0"}, {71, "3"}, {73, "4"}}, {}, square), 0, 10, false},
        {"periodic cubic, its points wrapped in the file",
         spline({{0, "SPLINE"}, {70, "3"}, {71, "3"}, {72, "11"}, {73, "7"}}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
                std::initializer_list<std::pair<QPointF, double>>{square[0], square[1], square[2], square[3], square[0],
                                                                  square[1], square[2]}),
         0, 440.0 / 48, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const DxfDrawing drawing = read(c.dxf);
        const auto &model = drawing.model();
        // Each spline becomes exactly one model-space entity, whose flattened points are a run of
        // model.vertices starting at e.index.
        ASSERT_EQ(model.modelSpace.entities.size(), 1u);
        const auto &e = model.modelSpace.entities[0];
        EXPECT_GE(e.count, 32u) << "flattened into many short pieces";
        EXPECT_EQ(e.closed, c.closed);
        double largestStep = 0;
        for (quint32 i = 0; i < e.count; ++i) {
            const QPointF p = model.vertices[e.index + i].p;
            // A radius of 0 skips this check: the square's splines are not circles.
            if (c.radius > 0) {
                EXPECT_NEAR(std::hypot(p.x(), p.y()), c.radius, 0.01) << i;
            }
            if (i > 0)
                largestStep = std::max(largestStep, QLineF(p, model.vertices[e.index + i - 1].p).length());
        }
        // The circle's control polygon has sides of 10, so steps under 2.5 also tell the flattened
        // curve from its polygon.
        EXPECT_LT(largestStep, 2.5);
        EXPECT_NEAR(drawing.extents().right(), c.halfWidth, 0.01);
        // An open spline is only checked on the right, where its first point lies.
        if (c.closed) {
            EXPECT_NEAR(drawing.extents().left(), -c.halfWidth, 0.01);
        }
    }
}

TEST(DxfDrawing, NaturalSizeHasTheLongerSideFixed)
{
    struct Case {
        const char *name;
        QByteArray entities;
        QSize size;
    };
    // Long side fixed at 2000. The wide line spans 110 × 60, so its height is 60/110 × 2000 ≈
    // 1090.9, rounded to 1091. The tall one spans 30 × 120 and gives 500 × 2000. A flat drawing
    // keeps one pixel across. A single point has no sides and becomes a 2000 square.
    const Case cases[] = {
        {"wide", groups({{0, "LINE"}, {10, "10"}, {20, "20"}, {11, "120"}, {21, "80"}}), QSize(2000, 1091)},
        {"tall", groups({{0, "LINE"}, {10, "0"}, {20, "0"}, {11, "30"}, {21, "120"}}), QSize(500, 2000)},
        {"flat", groups({{0, "LINE"}, {10, "0"}, {20, "0"}, {11, "30"}, {21, "0"}}), QSize(2000, 1)},
        {"one point", groups({{0, "POINT"}, {10, "3"}, {20, "4"}}), QSize(2000, 2000)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read(file(c.entities)).naturalSize(), c.size);
    }
    // The constant behind the 2000 of every expected size.
    EXPECT_EQ(kDxfNaturalLongSide, 2000);
    // Nothing to draw is refused rather than made a picture of one pixel.
    QString error;
    // A file whose ENTITIES section is empty.
    EXPECT_FALSE(readDxf(file(QByteArray()), &error).has_value());
    EXPECT_EQ(error, QStringLiteral("the DXF drawing holds nothing that can be drawn"));
}

TEST(DxfDrawing, WriterDrawingReadsBackWithEveryEntity)
{
    DxfWriter writer;
    // Layer PARTS gets colour 5. The entities drawn on it below are left at BYLAYER, which the
    // loop at the end checks.
    writer.addLayer(QStringLiteral("PARTS"), 5);
    // BOLT is defined with base (1, 1) before any model-space entity, so its circle and line
    // belong to the block only.
    writer.beginBlock(QStringLiteral("BOLT"), QPointF(1, 1));
    writer.circle(QPointF(1, 1), 2);
    writer.line(QPointF(0, 0), QPointF(2, 2));
    writer.endBlock();
    writer.setLayer(QStringLiteral("PARTS"));
    writer.line(QPointF(0, 0), QPointF(10, 10));
    writer.polyline({{0, 0}, {5, 0}, {5, 5}}, true, {0, 0.5});
    writer.circle(QPointF(20, 20), 3);
    writer.arc(QPointF(20, 20), 5, 0, 180);
    writer.ellipse(QPointF(40, 20), 6, 3);
    writer.solid(QPointF(0, 30), QPointF(5, 30), QPointF(0, 35), QPointF(5, 35));
    writer.point(QPointF(50, 50));
    writer.text(QPointF(10, 40), 2.5, QStringLiteral("Вал 12"), 30, DxfWriter::HAlign::Centre);
    // After the name and point come x and y scale 2, rotation 45°, then 2 columns and 2 rows
    // spaced 10 and 10. The array test below confirms this order by where the copies land.
    writer.insert(QStringLiteral("BOLT"), QPointF(30, 30), 2, 2, 45, 2, 2, 10, 10);

    const DxfDrawing drawing = read(writer.toDxf());
    EXPECT_EQ(drawing.entityCount(), 11); // nine in the drawing, two in the block
    const auto &model = drawing.model();
    ASSERT_EQ(model.texts.size(), 1u);
    EXPECT_EQ(model.texts[0].text, QStringLiteral("Вал 12"));
    // Written in degrees (30°), read back in radians: π/6.
    EXPECT_NEAR(model.texts[0].angle, M_PI / 6, 1e-9);
    // Centre alignment comes back as horizontal alignment 1.
    EXPECT_EQ(model.texts[0].hAlign, 1);
    ASSERT_EQ(model.inserts.size(), 1u);
    // The insert refers to its block by index in the read model; BOLT is the only block, hence 0.
    EXPECT_EQ(model.inserts[0].block, 0);
    EXPECT_EQ(model.inserts[0].cols, 2);
    // The layer's colour reaches the entities drawn BYLAYER.
    for (const auto &e : model.modelSpace.entities)
        EXPECT_EQ(e.colour, 5);
}

TEST(DxfDrawing, RendersLinesSolidsAndColoursWhereTheyBelong)
{
    DxfWriter writer;
    frame(writer);
    writer.setColour(1);
    writer.line(QPointF(20, 50), QPointF(180, 50));
    writer.setColour(7);
    writer.line(QPointF(100, 10), QPointF(100, 40));
    writer.setColour(3);
    writer.solid(QPointF(20, 60), QPointF(60, 60), QPointF(20, 90), QPointF(60, 90));
    const DxfDrawing drawing = read(writer.toDxf());
    // The frame's 200 × 100 extents with the long side at 2000.
    ASSERT_EQ(drawing.naturalSize(), QSize(2000, 1000));

    const QImage image = render(drawing, kImage);
    // The red line runs along y = 50 from x = 20 to 180. It is probed at (60, 50), pixel (123,
    // 100) by pixelOf's arithmetic.
    EXPECT_TRUE(colourNear(image, pixelOf(drawing, QPointF(60, 50), kImage), Qt::red));
    EXPECT_TRUE(colourNear(image, pixelOf(drawing, QPointF(100, 25), kImage), Qt::black)) << "colour 7 on white";
    // Filled inside, not only outlined: the middle of the solid (the DXF corner order makes a
    // bow tie of it when taken in turn).
    EXPECT_EQ(image.pixelColor(pixelOf(drawing, QPointF(25, 75), kImage)), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(pixelOf(drawing, QPointF(55, 75), kImage)), QColor(Qt::green));
    // (140, 75) lies right of the solid and clear of every line. (60, 25) lies below the red line
    // and left of the black line at x = 100. Both must stay white.
    EXPECT_TRUE(blankNear(image, pixelOf(drawing, QPointF(140, 75), kImage)));
    EXPECT_TRUE(blankNear(image, pixelOf(drawing, QPointF(60, 25), kImage)));
    // The frame on the extents stays inside the picture, a margin of four pixels from its edges
    // (the 2:1 drawing in a 392 × 192 area is 384 pixels wide).
    const QColor grey(128, 128, 128);
    // By pixelOf the frame's edges fall at x = 200 ± 192 (8 and 392) and y = 100 ± 96 (4 and 196).
    // The probes at 391 and 195 find them within their radius of one pixel.
    EXPECT_TRUE(colourNear(image, QPoint(200, 4), grey, 1));
    EXPECT_TRUE(colourNear(image, QPoint(200, 195), grey, 1));
    EXPECT_TRUE(colourNear(image, QPoint(8, 100), grey, 1));
    EXPECT_TRUE(colourNear(image, QPoint(391, 100), grey, 1));
    // The outermost row or column on each side stays blank, so the margin keeps the frame inside
    // the picture.
    for (const QPoint edge : {QPoint(200, 0), QPoint(200, 199), QPoint(0, 100), QPoint(399, 100)})
        EXPECT_TRUE(blankNear(image, edge, 1)) << edge.x() << "," << edge.y();
}

TEST(DxfDrawing, RendersIntoAnyRectangleCentredAndInProportion)
{
    DxfWriter writer;
    writer.setColour(1);
    writer.polyline({{0, 0}, {200, 0}, {200, 100}, {0, 100}}, true);
    const DxfDrawing drawing = read(writer.toDxf());
    // A square target: the drawing is 2:1, so it takes the width and sits in the middle.
    const QImage image = render(drawing, QSize(300, 300));
    EXPECT_TRUE(colourNear(image, QPoint(150, 75), Qt::red));
    EXPECT_TRUE(colourNear(image, QPoint(150, 224), Qt::red));
    // Rows 40 and 260 lie outside the drawing. With a radius of 10 they show empty bands above and
    // below, so the drawing is centred rather than drawn from the top.
    EXPECT_TRUE(blankNear(image, QPoint(150, 40), 10));
    EXPECT_TRUE(blankNear(image, QPoint(150, 260), 10));
}

TEST(DxfDrawing, InsertTurnedScaledMirroredAndArrayedLandsWhereExpected)
{
    DxfWriter writer;
    writer.beginBlock(QStringLiteral("ARM"), QPointF(0, 0));
    // kByBlock inside ARM lets each insert's own colour show: red for the single insert, blue for
    // the array.
    writer.setColour(DxfWriter::kByBlock);
    writer.line(QPointF(0, 0), QPointF(10, 0));
    writer.endBlock();
    frame(writer);
    writer.setColour(1);
    // Turned 90° and scaled 2, the 10-unit arm runs from (50, 50) up to (50, 70).
    writer.insert(QStringLiteral("ARM"), QPointF(50, 50), 2, 2, 90); // up to (50, 70)
    writer.setColour(5);
    // Three columns 20 apart and two rows 30 apart from (120, 20). The arm covers 120..130,
    // 140..150 and 160..170 on y = 20, and again on y = 50.
    writer.insert(QStringLiteral("ARM"), QPointF(120, 20), 1, 1, 0, 3, 2, 20, 30);
    const DxfDrawing drawing = read(writer.toDxf());
    const QImage image = render(drawing, kImage);

    EXPECT_TRUE(colourNear(image, pixelOf(drawing, QPointF(50, 65), kImage), Qt::red));
    // (65, 50) is where the scaled arm would lie if it were not turned. (50, 78) is past its 20
    // units, where a larger scale would reach.
    EXPECT_TRUE(blankNear(image, pixelOf(drawing, QPointF(65, 50), kImage))) << "not turned";
    EXPECT_TRUE(blankNear(image, pixelOf(drawing, QPointF(50, 78), kImage))) << "scaled twice, not more";
    for (QPointF p : {QPointF(125, 20), QPointF(145, 20), QPointF(165, 20), QPointF(125, 50), QPointF(165, 50)})
        EXPECT_TRUE(colourNear(image, pixelOf(drawing, p, kImage), Qt::blue)) << p.x() << "," << p.y();
    // (185, 20) would be the middle of a fourth column.
    EXPECT_TRUE(blankNear(image, pixelOf(drawing, QPointF(185, 20), kImage))) << "three columns only";
}

TEST(DxfDrawing, MirroredInsertReversesItsXAxis)
{
    // ARM: a single line ten units along +x from the block's base.
    const QByteArray blocks = groups({{0, "BLOCK"}, {2, "ARM"}, {10, "0"}, {20, "0"}, {0, "LINE"}, {10, "0"},
                                      {20, "0"}, {11, "10"}, {21, "0"}, {0, "ENDBLK"}});
    const DxfDrawing drawing = read(file(
        groups({{0, "INSERT"}, {2, "ARM"}, {10, "-50"}, {20, "0"}, {230, "-1"}}), blocks));
    // Given in the mirrored coordinate system: x = -50 is 50 in the world, and the arm points left.
    const QRectF e = drawing.extents();
    // The line runs from world x = 50 back to 40, so both ends of the extents are checked.
    EXPECT_NEAR(e.left(), 40, 1e-9);
    EXPECT_NEAR(e.right(), 50, 1e-9);
}

TEST(DxfDrawing, BulgeArcsBendToTheSideOfTheirSign)
{
    struct Case {
        double bulge;
        QPointF on, off;
    };
    // From (50, 50) to (150, 50): a positive bulge turns counter-clockwise, so the arc runs
    // below the chord, to the right of the direction of travel.
    const Case cases[] = {{1, QPointF(100, 0), QPointF(100, 100)}, {-1, QPointF(100, 100), QPointF(100, 0)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bulge);
        DxfWriter writer;
        frame(writer);
        writer.setColour(1);
        writer.polyline({{50, 50}, {150, 50}}, false, {c.bulge});
        const DxfDrawing drawing = read(writer.toDxf());
        const QImage image = render(drawing, kImage);
        EXPECT_TRUE(colourNear(image, pixelOf(drawing, c.on, kImage), Qt::red, 3));
        EXPECT_FALSE(colourNear(image, pixelOf(drawing, c.off, kImage), Qt::red, 3));
        // The chord's midpoint stays blank: the bulged segment is replaced by its arc, not drawn
        // beside it.
        EXPECT_TRUE(blankNear(image, pixelOf(drawing, QPointF(100, 50), kImage))) << "no chord";
    }
}

TEST(DxfDrawing, ColoursComeFromEntityLayerAndInsert)
{
    DxfWriter writer;
    writer.addLayer(QStringLiteral("BLUE"), 5);
    // A negative layer colour marks the layer as switched off. The red line drawn on it later must
    // not show.
    writer.addLayer(QStringLiteral("OFF"), -1);
    writer.beginBlock(QStringLiteral("MARK"));
    writer.setColour(DxfWriter::kByBlock);
    writer.line(QPointF(0, 0), QPointF(0, 20));
    writer.setColour(DxfWriter::kByLayer); // on layer 0 inside a block: the insert's colour
    writer.line(QPointF(5, 0), QPointF(5, 20));
    writer.endBlock();
    frame(writer);
    writer.setLayer(QStringLiteral("BLUE"));
    writer.line(QPointF(20, 50), QPointF(60, 50));
    writer.setColour(3);
    writer.line(QPointF(20, 70), QPointF(60, 70));
    writer.setColour(6);
    // The insert carries colour 6 and layer BLUE. Both block lines, at x = 100 and 105 from y = 40
    // to 60, must show magenta, not the layer's blue.
    writer.insert(QStringLiteral("MARK"), QPointF(100, 40));
    writer.setLayer(QStringLiteral("OFF"));
    writer.setColour(1);
    writer.line(QPointF(150, 10), QPointF(150, 90));
    const DxfDrawing drawing = read(writer.toDxf());
    const QImage image = render(drawing, kImage);

    EXPECT_TRUE(colourNear(image, pixelOf(drawing, QPointF(40, 50), kImage), Qt::blue)) << "by layer";
    EXPECT_TRUE(colourNear(image, pixelOf(drawing, QPointF(40, 70), kImage), Qt::green)) << "own colour";
    EXPECT_TRUE(colourNear(image, pixelOf(drawing, QPointF(100, 50), kImage), Qt::magenta)) << "by block";
    EXPECT_TRUE(colourNear(image, pixelOf(drawing, QPointF(105, 50), kImage), Qt::magenta)) << "layer 0 in a block";
    // Own colour 1 on the OFF layer: nothing is drawn, whatever the entity's colour.
    EXPECT_TRUE(blankNear(image, pixelOf(drawing, QPointF(150, 50), kImage))) << "layer switched off";
}

// Lines read apart from the other objects still keep their place among them, and the rules of
// the general reader: the paper space left out, the last of a doubled coordinate taken.
TEST(DxfDrawing, LinesKeepTheirPlaceAmongOtherObjectsAndTheReadersRules)
{
    // A rectangle x0..x1 × 0..100 in the DXF corner order, its third and fourth corners crossed,
    // filled with the given colour.
    const auto solid = [](const char *colour, const char *x0, const char *x1) {
        return groups({{0, "SOLID"}, {62, colour}, {10, x0}, {20, "0"}, {11, x1}, {21, "0"}, {12, x0}, {22, "100"},
                       {13, x1}, {23, "100"}});
    };
    // A closed grey LWPOLYLINE fixes the extents at 0..200 × 0..100, as frame() does, so pixelOf
    // on kImage works as in the other tests.
    const QByteArray entities =
        groups({{0, "LWPOLYLINE"}, {62, "8"}, {90, "4"}, {70, "1"}, {10, "0"}, {20, "0"}, {10, "200"}, {20, "0"},
                {10, "200"}, {20, "100"}, {10, "0"}, {20, "100"}})
        // a green fill, then a blue line over it
        + solid("3", "0", "40") + groups({{0, "LINE"}, {62, "5"}, {10, "20"}, {20, "10"}, {11, "20"}, {21, "90"}})
        // a red line, then a green fill over it
        + groups({{0, "LINE"}, {62, "1"}, {10, "60"}, {20, "10"}, {11, "60"}, {21, "90"}}) + solid("3", "50", "70")
        + groups({{0, "LINE"}, {62, "1"}, {67, "1"}, {10, "100"}, {20, "10"}, {11, "100"}, {21, "90"}})
        + groups({{0, "LINE"}, {62, "1"}, {10, "0"}, {10, "150"}, {20, "50"}, {11, "190"}, {21, "50"}});
    const DxfDrawing drawing = read(file(entities));
    const QImage image = render(drawing, kImage);

    struct Case {
        const char *name;
        QPointF at;
        QColor colour; // white: nothing drawn there
    };
    // The last line gives group 10 twice, 0 and then 150. Taking the first would run it from (0,
    // 50) through (120, 50). Taking the last runs it 150..190, through (170, 50) only.
    const Case cases[] = {
        {"line drawn after a fill lies on it", {20, 50}, Qt::blue},
        {"fill drawn after a line hides it", {60, 50}, Qt::green},
        {"line in the paper space", {100, 50}, Qt::white},
        {"doubled start: the first x given", {120, 50}, Qt::white},
        {"doubled start: the last x given", {170, 50}, Qt::red},
    };
    // Coloured cases compare one exact pixel. White cases use blankNear, so nothing at all may be
    // drawn nearby.
    for (const Case &c : cases) {
        const QPoint at = pixelOf(drawing, c.at, kImage);
        if (c.colour == QColor(Qt::white)) {
            EXPECT_TRUE(blankNear(image, at)) << c.name;
        } else {
            EXPECT_EQ(image.pixelColor(at), c.colour) << c.name;
        }
    }
}

// A square hatch from (0,0) to (100,100) with a square island from (40,40) to (60,60): the outer
// loop as a polyline, the island as edges (lines), in either kind of fill.
QByteArray squareHatchWithIsland(bool solid, Groups pattern)
{
    // Taking only each island edge's start point would give the triangle (40, 40), (60, 40), (60,
    // 60). That triangle leaves (45, 55) filled, so the island check in the test below depends on
    // the reversed last edge being joined by its ends.
    QByteArray out = groups({{0, "HATCH"}, {8, "0"}, {62, "5"}, {10, "0"}, {20, "0"}, {30, "0"},
                             {210, "0"}, {220, "0"}, {230, "1"}, {2, solid ? "SOLID" : "ANSI31"},
                             {70, solid ? "1" : "0"}, {71, "0"}, {91, "2"},
                             // outer loop: polyline with four corners
                             {92, "3"}, {72, "0"}, {73, "1"}, {93, "4"},
                             {10, "0"}, {20, "0"}, {10, "100"}, {20, "0"}, {10, "100"}, {20, "100"}, {10, "0"}, {20, "100"},
                             {97, "0"},
                             // island: four line edges, the last one written backwards
                             {92, "16"}, {93, "4"},
                             {72, "1"}, {10, "40"}, {20, "40"}, {11, "60"}, {21, "40"},
                             {72, "1"}, {10, "60"}, {20, "40"}, {11, "60"}, {21, "60"},
                             {72, "1"}, {10, "60"}, {20, "60"}, {11, "40"}, {21, "60"},
                             {72, "1"}, {10, "40"}, {20, "40"}, {11, "40"}, {21, "60"},
                             {97, "0"},
                             {75, "0"}, {76, "1"}});
    // The caller's pattern groups follow the boundary loops. An empty list leaves a solid hatch
    // with no pattern lines.
    return out + groups(pattern) + groups({{98, "0"}});
}

TEST(DxfDrawing, HatchesFillOrLineTheirAreaAndLeaveIslandsOpen)
{
    // The hatch's colour 5 through the colour table, compared exactly, so hatch pixels can be told
    // from the frame line.
    const QColor blue = aciColour(5);
    const QSize size(200, 200);
    // A frame around the hatch keeps the extents known whatever the hatch draws.
    const QByteArray frame = groups({{0, "LINE"}, {10, "-10"}, {20, "-10"}, {11, "110"}, {21, "110"}});
    {
        // The diagonal frame line comes before the hatch, so the solid fill covers it where they
        // overlap, as at (20, 20).
        const DxfDrawing drawing = read(file(frame + squareHatchWithIsland(true, {})));
        const QImage image = render(drawing, size);
        EXPECT_EQ(image.pixelColor(pixelOf(drawing, {20, 20}, size)), blue) << "inside the outer loop";
        // (45, 55) is inside the 40..60 island square but outside the triangle a misjoined island
        // would make.
        EXPECT_EQ(image.pixelColor(pixelOf(drawing, {45, 55}, size)), QColor(Qt::white)) << "the island";
        EXPECT_EQ(image.pixelColor(pixelOf(drawing, {105, 50}, size)), QColor(Qt::white)) << "outside";
    }
    {
        // Lines at 45° every 10 units, dashed 6 on, 4 off.
        const DxfDrawing drawing = read(file(frame + squareHatchWithIsland(false, {{52, "0"}, {41, "1"}, {77, "0"}, {78, "1"},
                                                                                  {53, "45"}, {43, "0"}, {44, "0"}, {45, "-7.0710678"},
                                                                                  {46, "7.0710678"}, {79, "2"}, {49, "6"}, {49, "-4"}})));
        const QImage image = render(drawing, size);
        // Only pixels of the hatch's exact blue are counted, each placed by its drawing
        // coordinates. Bands 2 units wide around each boundary are counted nowhere, so pixels on
        // an edge do not decide the result.
        int inside = 0, island = 0, outside = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                if (image.pixelColor(x, y) != blue)
                    continue;
                const QPointF p = drawing.extents().topLeft(); // drawing coordinates of the pixel:
                const double scale = size.width() / drawing.extents().width();
                // Pixel centres are mapped back over the extents −10..110: 120 units on 200 pixels
                // is a scale of 5/3, so pixel 0 is x = −10 + 0.5 × 0.6 = −9.7.
                const QPointF d(p.x() + (x + 0.5) / scale, drawing.extents().bottom() - (y + 0.5) / scale);
                if (d.x() > 42 && d.x() < 58 && d.y() > 42 && d.y() < 58)
                    ++island;
                else if (d.x() > 2 && d.x() < 98 && d.y() > 2 && d.y() < 98)
                    ++inside;
                else if (d.x() < -2 || d.x() > 102 || d.y() < -2 || d.y() > 102)
                    ++outside;
            }
        EXPECT_GT(inside, 500) << "the pattern lines are drawn";
        EXPECT_EQ(island, 0) << "the island stays open";
        EXPECT_EQ(outside, 0) << "nothing beyond the boundary";
    }
}

TEST(DxfDrawing, HatchPatternLinesAreCutAndDashed)
{
    using namespace ecat::picture::dxf;
    Hatch hatch;
    // A 10 × 10 square with horizontal pattern lines from base (0, 0.5), one unit apart.
    hatch.loops = {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}};
    hatch.lines = {HatchPatternLine{0, {0, 0.5}, {0, 1}, {}}};
    const std::vector<QLineF> full = hatchPatternSegments(hatch);
    ASSERT_EQ(full.size(), 10u); // y = 0.5 … 9.5
    EXPECT_EQ(full.front(), QLineF(0, 0.5, 10, 0.5));
    // Dashes of 2 on and 3 off repeat every 5 units from x = 0. This gives the pieces 0–2 and 5–7;
    // the next dash would start at 10, on the boundary, and adds nothing.
    hatch.lines[0].dashes = {2, -3};
    const std::vector<QLineF> dashed = hatchPatternSegments(hatch);
    ASSERT_EQ(dashed.size(), 20u); // per line: 0–2 and 5–7
    EXPECT_EQ(dashed[0], QLineF(0, 0.5, 2, 0.5));
    EXPECT_EQ(dashed[1], QLineF(5, 0.5, 7, 0.5));
    // The second argument caps the output: 3 of the 20 pieces.
    EXPECT_EQ(hatchPatternSegments(hatch, 3).size(), 3u);
    hatch.lines[0].offset = {0, 1e-9}; // finer than anything shows
    // At this offset the 10-unit square would need 10¹⁰ lines. The result is empty instead.
    EXPECT_TRUE(hatchPatternSegments(hatch).empty());
    // Far from the origin, where adding one step changes no number, every loop still ends.
    Hatch far;
    // Near 1e14, neighbouring doubles are 2⁻⁶ ≈ 0.016 apart, more than the 0.01 dashes. Stepping
    // by a dash then leaves the position unchanged, yet the count must stay within
    // kHatchMostSegments.
    far.loops = {{{1e14, 1e14}, {1e14 + 10, 1e14}, {1e14 + 10, 1e14 + 10}, {1e14, 1e14 + 10}}};
    far.lines = {HatchPatternLine{0, {0, 0.5}, {0, 1}, {0.01, -0.01}}};
    EXPECT_LE(hatchPatternSegments(far).size(), size_t(kHatchMostSegments));
    // A bulge so small that its arc's centre lies at infinity adds no point that is not finite.
    const auto tiny = parseHatch(std::vector<Group>{{70, "1"}, {91, "1"}, {92, "2"}, {72, "1"}, {73, "1"}, {93, "3"},
                                                    {10, "0"}, {20, "0"}, {42, "1e-300"}, {10, "10"}, {20, "0"},
                                                    {10, "5"}, {20, "5"}});
    // The loop must still be read, and every point checked below must be finite.
    ASSERT_TRUE(tiny.has_value());
    for (QPointF p : tiny->loops[0])
        EXPECT_TRUE(std::isfinite(p.x()) && std::isfinite(p.y()));
}

TEST(DxfDrawing, LinetypesDashLinesByTheirTableAndScales)
{
    // DASHED: 10 drawn, 10 gap. Lines from x = 0 to 200 at three heights.
    const QByteArray tables = groups({{0, "TABLE"}, {2, "LTYPE"}, {0, "LTYPE"}, {2, "DASHED"}, {70, "0"}, {3, "_ _"},
                                      {72, "65"}, {73, "2"}, {40, "20"}, {49, "10"}, {49, "-10"},
                                      {0, "LTYPE"}, {2, "CONTINUOUS"}, {70, "0"}, {73, "0"}, {40, "0"},
                                      {0, "ENDTAB"},
                                      {0, "TABLE"}, {2, "LAYER"}, {0, "LAYER"}, {2, "HIDDEN"}, {70, "0"}, {62, "7"},
                                      {6, "DASHED"}, {0, "ENDTAB"}});
    // Four 200-unit lines at y = 0, 20, 40 and 60. They are DASHED by their own group 6, DASHED
    // through the HIDDEN layer, without a line type, and DASHED with a line type scale (group 48)
    // of 2.
    const QByteArray entities = groups({{0, "LINE"}, {8, "0"}, {6, "DASHED"}, {10, "0"}, {20, "0"}, {11, "200"}, {21, "0"},
                                        {0, "LINE"}, {8, "HIDDEN"}, {10, "0"}, {20, "20"}, {11, "200"}, {21, "20"},
                                        {0, "LINE"}, {8, "0"}, {10, "0"}, {20, "40"}, {11, "200"}, {21, "40"},
                                        {0, "LINE"}, {8, "0"}, {6, "DASHED"}, {48, "2"}, {10, "0"}, {20, "60"}, {11, "200"},
                                        {21, "60"},
                                        // points that keep the lines off the edges
                                        {0, "POINT"}, {10, "0"}, {20, "-10"}, {0, "POINT"}, {10, "200"}, {20, "70"}});
    // The third argument of file() puts the tables before blocks and entities.
    const DxfDrawing drawing = read(file(entities, {}, tables));
    const QSize size(400, 160);
    const QImage image = render(drawing, size);
    // Along each line, count the pixels that are drawn and the changes between drawn and blank.
    auto along = [&](double y) {
        int drawn = 0, changes = 0;
        bool last = false;
        // Samples every half unit from 1 to 199, 396 samples in all. Each counts as drawn if any
        // pixel within one of its own is not white.
        for (double x = 1; x < 199; x += 0.5) {
            const bool on = !blankNear(image, pixelOf(drawing, {x, y}, size), 1);
            drawn += on;
            // Changes are counted from the second sample on. A pattern of period 20 over 198 units
            // makes about ten dashes and twice as many changes, hence the lower bound of 17.
            changes += x > 1 && on != last;
            last = on;
        }
        return std::pair{drawn, changes};
    };
    const auto own = along(0), byLayer = along(20), solid = along(40), scaled = along(60);
    EXPECT_EQ(solid.second, 0) << "a line without a line type is continuous";
    // Dashes and gaps are equal, so about half as many samples are drawn as on the continuous
    // line, give or take a tenth of them.
    EXPECT_NEAR(own.first, solid.first / 2, solid.first / 10) << "half of a dashed line is drawn";
    EXPECT_GE(own.second, 17) << "ten dashes along 200 units";
    EXPECT_NEAR(byLayer.second, own.second, 2) << "the layer's line type";
    // Scale 2 makes the period 40: about half as many changes.
    EXPECT_NEAR(scaled.second, own.second / 2, 2) << "twice the scale, half the dashes";
}

// Dots of a line type (a dash of 0, or near it) are round dots as wide as the line, not
// slivers across it.
TEST(DxfDrawing, DotsOfALinetypeAreRoundDotsOfTheLinesWidth)
{
    // A dash of exactly 0 and one just above 0 must both give dots. The gap of −10 sets one dot
    // every 10 units.
    for (const char *dot : {"0", "0.0001"}) {
        SCOPED_TRACE(dot);
        const QByteArray tables = groups({{0, "TABLE"}, {2, "LTYPE"}, {0, "LTYPE"}, {2, "DOTS"}, {70, "0"}, {3, ". ."},
                                          {72, "65"}, {73, "2"}, {40, "10"}, {49, dot}, {49, "-10"}, {0, "ENDTAB"}});
        // Group 370 = 50 gives the line a weight of 0.50 mm, so the dots have a width to be round
        // in. The two points keep the line away from the picture's edges.
        const QByteArray entities = groups({{0, "LINE"}, {8, "0"}, {6, "DOTS"}, {370, "50"}, {10, "0"}, {20, "20"},
                                            {11, "200"}, {21, "20"}, {0, "POINT"}, {10, "0"}, {20, "0"},
                                            {0, "POINT"}, {10, "200"}, {20, "40"}});
        const DxfDrawing drawing = read(file(entities, {}, tables));
        const QSize size(400, 80);
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            // Antialiasing lets a dot that covers part of a pixel show as grey, which the
            // threshold below counts when it is half covered or more.
            painter.setRenderHint(QPainter::Antialiasing);
            drawing.render(painter, QRectF(QPointF(0, 0), QSizeF(size)));
        }
        const int y = pixelOf(drawing, {100, 20}, size).y();
        int dark = 0, runs = 0;
        bool last = false;
        // Columns 10..389 leave out the line's ends, where a dot sits at x = 0 and x = 200 of the
        // drawing.
        for (int x = 10; x < 390; ++x) {
            // The darkest of the rows the line covers, so a dot between two rows counts.
            int grey = 255;
            for (int dy = -1; dy <= 1; ++dy)
                grey = std::min(grey, qGray(image.pixel(x, y + dy)));
            const bool on = grey < 128;
            dark += on;
            runs += on && !last;
            last = on;
        }
        // 200 units at one dot per 10 gives about 20 dots, with a slack of three below and one
        // above.
        EXPECT_GE(runs, 17) << "a dot every ten units along 200";
        EXPECT_LE(runs, 21);
        // Each dot averages at least 1.5 and at most 4 dark pixels along the line.
        EXPECT_GE(2 * dark, 3 * runs) << "each dot about as wide along the line as the line is across";
        EXPECT_LE(dark, runs * 4);
    }
    // A line of no length (the dots of a hatch pattern are such lines) is a dot too.
    const DxfDrawing drawing = read(file(groups({{0, "LINE"}, {10, "0"}, {20, "0"}, {11, "100"}, {21, "0"},
                                                 {0, "LINE"}, {10, "50"}, {20, "20"}, {11, "50"}, {21, "20"},
                                                 {0, "POINT"}, {10, "0"}, {20, "40"}})));
    const QSize size(200, 80);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        drawing.render(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    // Only the zero-length line lies at (50, 20). The line along y = 0 and the point at (0, 40)
    // just set the extents.
    const QPoint at = pixelOf(drawing, {50, 20}, size);
    int darkest = 255;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            darkest = std::min(darkest, qGray(image.pixel(at + QPoint(dx, dy))));
    EXPECT_LT(darkest, 128);
}

TEST(DxfDrawing, BinaryDxfReadsLikeItsText)
{
    DxfWriter writer;
    writer.addLayer(QStringLiteral("RED"), 1);
    writer.setLayer(QStringLiteral("RED"));
    writer.line(QPointF(0, 0), QPointF(100, 40));
    writer.circle(QPointF(50, 20), 10);
    writer.text(QPointF(10, 30), 5, QStringLiteral("Вал"));
    const QByteArray text = writer.toDxf();
    const DxfDrawing fromText = read(text);
    for (bool shortCodes : {false, true}) {
        SCOPED_TRACE(shortCodes ? "one-byte codes" : "two-byte codes");
        // dxfAsBinary re-encodes the same groups as binary DXF, with group codes of one or two
        // bytes. Extents, entity count and every rendered pixel must match the text reading.
        const QByteArray binary = ecat::test::dxfAsBinary(text, shortCodes);
        const DxfDrawing fromBinary = read(binary);
        EXPECT_EQ(fromBinary.extents(), fromText.extents());
        EXPECT_EQ(fromBinary.model().entityCount, fromText.model().entityCount);
        EXPECT_EQ(render(fromBinary, QSize(120, 60)), render(fromText, QSize(120, 60)));
        // Cut anywhere: what could be read, or a clear refusal, never a crash.
        for (qsizetype cut = 22; cut < binary.size(); cut += 7) {
            QString error;
            const auto partial = readDxf(binary.left(cut), &error);
            EXPECT_TRUE(partial.has_value() || !error.isEmpty()) << cut;
        }
    }
}

TEST(DxfDrawing, PolyfaceMeshesAreDrawnAsTheEdgesOfTheirFaces)
{
    // Four corners of a square and two triangles; the shared diagonal is hidden in one face and
    // shown in the other, so it is drawn once; the face's hidden edge stays hidden elsewhere.
    const QByteArray mesh = groups({{0, "POLYLINE"}, {8, "0"}, {66, "1"}, {70, "64"}, {71, "4"}, {72, "2"},
                                    {0, "VERTEX"}, {10, "0"}, {20, "0"}, {70, "192"},
                                    {0, "VERTEX"}, {10, "100"}, {20, "0"}, {70, "192"},
                                    {0, "VERTEX"}, {10, "100"}, {20, "100"}, {70, "192"},
                                    {0, "VERTEX"}, {10, "0"}, {20, "100"}, {70, "192"},
                                    {0, "VERTEX"}, {10, "0"}, {20, "0"}, {70, "128"}, {71, "1"}, {72, "2"}, {73, "-3"},
                                    {0, "VERTEX"}, {10, "0"}, {20, "0"}, {70, "128"}, {71, "1"}, {72, "3"}, {73, "4"},
                                    {0, "SEQEND"}});
    // Face one lists vertices 1, 2 and −3, and face two lists 1, 3 and 4. The edges are 1–2, 2–3,
    // 3–4 and 4–1, plus the diagonal 1–3 once, though both faces touch it.
    const DxfDrawing drawing = read(file(mesh));
    EXPECT_EQ(drawing.extents(), QRectF(0, 0, 100, 100));
    EXPECT_EQ(drawing.model().entityCount, 5); // four sides and one diagonal
    const QSize size(120, 120);
    const QImage image = render(drawing, size);
    // (50, 50) lies on the diagonal from (0, 0) to (100, 100).
    EXPECT_FALSE(blankNear(image, pixelOf(drawing, {50, 50}, size))) << "the diagonal";
    EXPECT_FALSE(blankNear(image, pixelOf(drawing, {50, 0}, size))) << "a side";
}

TEST(DxfDrawing, MTextIsWrappedAtItsBoxWidth)
{
    // Box width 30 (group 41) at height 2 (group 40). \P breaks the paragraph and becomes a
    // newline in the read text.
    const QByteArray note = groups({{0, "MTEXT"}, {10, "0"}, {20, "0"}, {40, "2"}, {41, "30"}, {71, "1"},
                                    {1, "Болты затягивать равномерно в два приёма\\Pмоментом 40 Нм"}});
    const DxfDrawing drawing = read(file(note));
    ASSERT_EQ(drawing.model().texts.size(), 1u);
    const QStringList lines = drawing.model().texts[0].text.split(QLatin1Char('\n'));
    EXPECT_GT(lines.size(), 3) << lines.join(u'|').toStdString();
    for (const QString &line : lines)
        EXPECT_LE(line.size(), 20) << line.toStdString(); // 30 / (2 × 0.75)
    // The paragraph after \P starts its own line, and at 14 characters it fits unbroken within 20.
    EXPECT_EQ(lines.last(), QStringLiteral("моментом 40 Нм"));
    // The drawing is as tall as the lines and about as wide as the box, not one long line.
    EXPECT_LT(drawing.extents().width(), 2 * 30.0);
}

TEST(DxfDrawing, RaysAndEndlessLinesCrossThePictureWithoutWideningIt)
{
    // The XLINE through (50, 50) with direction (1, 0) runs both ways across the picture. The RAY
    // from (50, 20) with direction (0, 1) runs only upward. Neither widens the extents fixed by
    // the diagonal LINE.
    const QByteArray entities = groups({{0, "LINE"}, {10, "0"}, {20, "0"}, {11, "100"}, {21, "100"},
                                        {0, "XLINE"}, {10, "50"}, {20, "50"}, {11, "1"}, {21, "0"},
                                        {0, "RAY"}, {10, "50"}, {20, "20"}, {11, "0"}, {21, "1"}});
    const DxfDrawing drawing = read(file(entities));
    EXPECT_EQ(drawing.extents(), QRectF(0, 0, 100, 100));
    const QSize size(100, 100);
    const QImage image = render(drawing, size);
    EXPECT_FALSE(blankNear(image, pixelOf(drawing, {2, 50}, size), 1)) << "the line, far left";
    EXPECT_FALSE(blankNear(image, pixelOf(drawing, {98, 50}, size), 1)) << "the line, far right";
    EXPECT_FALSE(blankNear(image, pixelOf(drawing, {50, 95}, size), 1)) << "the ray, ahead";
    // (50, 5) lies behind the ray's start at y = 20, and the diagonal passes (5, 5), not here. So
    // this pixel is blank only if the ray runs one way.
    EXPECT_TRUE(blankNear(image, pixelOf(drawing, {50, 5}, size), 1)) << "nothing behind the ray";
}

TEST(DxfDrawing, AMultilineIsOnePolylinePerElementAlongTheMiters)
{
    // An L of two segments with elements 1 above and 1 below the centre line; the corner's miter
    // points at 45°, so its offset is √2 long.
    const double r = std::sqrt(0.5);
    // At the corner (10, 0) the miter is (−√½, √½), and the offsets ±√2 along it give (9, 1) and
    // (11, −1). At the start the miter is (0, 1) with offsets ±1, giving (0, ±1). At the end it is
    // (−1, 0), giving (9, 10) and (11, 10). The first 41 of each element is that offset along the
    // miter.
    const QByteArray m = groups({{0, "MLINE"}, {8, "0"}, {40, "1"}, {71, "0"}, {73, "2"}, {10, "0"}, {20, "0"},
                                 {11, "0"}, {21, "0"}, {12, "1"}, {22, "0"}, {13, "0"}, {23, "1"},
                                 {74, "2"}, {41, "1"}, {41, "0"}, {75, "0"}, {74, "2"}, {41, "-1"}, {41, "0"}, {75, "0"},
                                 {11, "10"}, {21, "0"}, {12, "0"}, {22, "1"}, {13, QByteArray::number(-r).constData()},
                                 {23, QByteArray::number(r).constData()},
                                 {74, "2"}, {41, QByteArray::number(std::sqrt(2.0)).constData()}, {41, "0"}, {75, "0"},
                                 {74, "2"}, {41, QByteArray::number(-std::sqrt(2.0)).constData()}, {41, "0"}, {75, "0"},
                                 {11, "10"}, {21, "10"}, {12, "0"}, {22, "1"}, {13, "-1"}, {23, "0"},
                                 {74, "2"}, {41, "1"}, {41, "0"}, {75, "0"}, {74, "2"}, {41, "-1"}, {41, "0"}, {75, "0"}});
    const DxfDrawing drawing = read(file(m));
    const auto &entities = drawing.model().modelSpace.entities;
    ASSERT_EQ(entities.size(), 2u);
    const auto pointsOf = [&](const ecat::picture::DxfEntity &e) {
        QList<QPointF> points;
        for (quint32 i = 0; i < e.count; ++i) {
            const QPointF p = drawing.model().vertices[e.index + i].p;
            // Rounded to thousandths so the √2 arithmetic compares equal to whole numbers.
            points << QPointF(std::round(p.x() * 1000) / 1000, std::round(p.y() * 1000) / 1000);
        }
        return points;
    };
    EXPECT_EQ(pointsOf(entities[0]), (QList<QPointF>{{0, 1}, {9, 1}, {9, 10}}));
    EXPECT_EQ(pointsOf(entities[1]), (QList<QPointF>{{0, -1}, {11, -1}, {11, 10}}));
}

TEST(DxfDrawing, LeadersAndMultileadersHaveTheirArrowsAndText)
{
    using ecat::picture::DxfKind;
    const auto kinds = [](const DxfDrawing &drawing) {
        QList<DxfKind> list;
        for (const auto &e : drawing.model().modelSpace.entities)
            list << e.kind;
        return list;
    };
    // The header's $DIMASZ of 2.5 sets the size of the leader's arrowhead.
    const QByteArray header = section("HEADER", groups({{9, "$DIMASZ"}, {40, "2.5"}}));
    const DxfDrawing leader = read(header + section("ENTITIES", groups({{0, "LEADER"}, {71, "1"}, {76, "2"}, {10, "0"},
                                                                       {20, "0"}, {10, "50"}, {20, "0"}}))
                                   + groups({{0, "EOF"}}));
    // One Polyline for the path and one Solid for the arrowhead. The path is flat, so the extents'
    // height of 2 × 2.5/6 ≈ 0.83 around y = 0 is the arrowhead's width: a sixth of its 2.5 length
    // on each side of its axis.
    EXPECT_EQ(kinds(leader), (QList<DxfKind>{DxfKind::Polyline, DxfKind::Solid}));
    // The arrow's tip is the leader's first point and it is $DIMASZ long.
    EXPECT_EQ(leader.extents(), QRectF(0, -2.5 / 6, 50, 2 * 2.5 / 6));

    // The context data holds the text "Поз. 12" at (60, 40), one leader whose last point is (50,
    // 40) with dog-leg direction (1, 0) and length 8, and one leader line starting at (0, 0).
    const QByteArray multileader = groups({{0, "MULTILEADER"}, {8, "0"}, {300, "CONTEXT_DATA{"}, {40, "1"},
                                           {41, "4"}, {140, "3"}, {290, "1"}, {304, "Поз. 12"}, {12, "60"},
                                           {22, "40"}, {302, "LEADER{"}, {290, "1"}, {291, "1"}, {10, "50"},
                                           {20, "40"}, {11, "1"}, {21, "0"}, {40, "8"},
                                           {304, "LEADER_LINE{"}, {10, "0"}, {20, "0"}, {91, "0"}, {305, "}"},
                                           {303, "}"}, {301, "}"}, {170, "1"}});
    const DxfDrawing ml = read(file(multileader));
    EXPECT_EQ(kinds(ml), (QList<DxfKind>{DxfKind::Polyline, DxfKind::Solid, DxfKind::Text}));
    const auto &line = ml.model().modelSpace.entities.front();
    ASSERT_EQ(line.count, 3u); // the arrow point, the leader's last point, the dog-leg's end
    // The dog-leg ends at (50, 40) + 8 × (1, 0) = (58, 40).
    EXPECT_EQ(ml.model().vertices[line.index + 2].p, QPointF(58, 40));
    EXPECT_EQ(ml.model().texts.front().text, QStringLiteral("Поз. 12"));
}

TEST(DxfDrawing, DimensionsWithoutTheirBlockAreDrawnFromTheirPoints)
{
    using ecat::picture::DxfKind;
    struct Case {
        const char *name;
        Groups dimension;
        QString text;
        int lines;
        int arrows;
    };
    // Measurements from the points: the horizontal dimension takes x from (0, 0) to (100, 10),
    // which is 100. The aligned one measures (0, 0) to (30, 40), which is 50, put in place of <>.
    // The radius is centre (0, 0) to (12.5, 0). The diameter between (−10, 0) and (10, 0) is 20,
    // after U+2300. Linear kinds draw two extension lines and a dimension line with two arrows. A
    // radius draws one line with one arrow, a diameter one line with two.
    const Case cases[] = {
        {"horizontal", {{0, "DIMENSION"}, {2, "*D1"}, {70, "0"}, {10, "0"}, {20, "30"}, {11, "50"}, {21, "32"},
                        {13, "0"}, {23, "0"}, {14, "100"}, {24, "10"}, {50, "0"}},
         QStringLiteral("100"), 3, 2},
        {"aligned, text with the measurement", {{0, "DIMENSION"}, {70, "1"}, {1, "<> мм"}, {10, "0"}, {20, "10"},
                                                {11, "20"}, {21, "20"}, {13, "0"}, {23, "0"}, {14, "30"}, {24, "40"}},
         QStringLiteral("50 мм"), 3, 2},
        {"radius", {{0, "DIMENSION"}, {70, "4"}, {10, "0"}, {20, "0"}, {15, "12.5"}, {25, "0"}, {11, "20"}, {21, "5"}},
         QStringLiteral("R12.5"), 1, 1},
        {"diameter", {{0, "DIMENSION"}, {70, "3"}, {10, "-10"}, {20, "0"}, {15, "10"}, {25, "0"}, {11, "0"}, {21, "5"}},
         QStringLiteral("\u230020"), 1, 2},
        // A given text that writes the prefix itself around "<>" gets it once; one that does not
        // gets the measured text whole.
        {"radius, text with its own prefix", {{0, "DIMENSION"}, {70, "4"}, {1, "R<>"}, {10, "0"}, {20, "0"}, {15, "5"},
                                              {25, "0"}, {11, "20"}, {21, "5"}},
         QStringLiteral("R5"), 1, 1},
        {"radius, text around the measurement", {{0, "DIMENSION"}, {70, "4"}, {1, "<> max"}, {10, "0"}, {20, "0"},
                                                 {15, "5"}, {25, "0"}, {11, "20"}, {21, "5"}},
         QStringLiteral("R5 max"), 1, 1},
        {"diameter, text with its own sign", {{0, "DIMENSION"}, {70, "3"}, {1, "2x %%c<>"}, {10, "-10"}, {20, "0"},
                                              {15, "10"}, {25, "0"}, {11, "0"}, {21, "5"}},
         QStringLiteral("2x \u230020"), 1, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Read without any BLOCKS section, so the *D1 name finds no block and the dimension is
        // built from its points.
        const DxfDrawing drawing = read(file(groups(c.dimension)));
        int lines = 0, arrows = 0;
        for (const auto &e : drawing.model().modelSpace.entities) {
            lines += e.kind == DxfKind::Line;
            arrows += e.kind == DxfKind::Solid;
        }
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(arrows, c.arrows);
        ASSERT_EQ(drawing.model().texts.size(), 1u);
        EXPECT_EQ(drawing.model().texts[0].text, c.text);
    }
    // A table is its block, placed at its insertion point.
    const QByteArray tableBlock = groups({{0, "BLOCK"}, {2, "*T1"}, {10, "0"}, {20, "0"}, {0, "LINE"}, {10, "0"},
                                          {20, "0"}, {11, "10"}, {21, "-4"}, {0, "ENDBLK"}});
    // The table's block line (0, 0)–(10, −4) placed at (20, 30) runs to (30, 26), so the extents
    // are 20..30 × 26..30.
    const DxfDrawing table = read(file(groups({{0, "ACAD_TABLE"}, {2, "*T1"}, {10, "20"}, {20, "30"}, {11, "1"},
                                               {21, "0"}, {91, "1"}, {92, "1"}}),
                                       tableBlock));
    EXPECT_EQ(table.extents(), QRectF(20, 26, 10, 4));
    // With its block in the file, the block is what is drawn.
    const QByteArray blocks = groups({{0, "BLOCK"}, {2, "*D1"}, {10, "0"}, {20, "0"}, {0, "LINE"}, {10, "0"}, {20, "0"},
                                      {11, "5"}, {21, "5"}, {0, "ENDBLK"}});
    // The first case's horizontal dimension, now with *D1 defined, becomes a single Insert of that
    // block, and nothing is built from its points.
    const DxfDrawing withBlock = read(file(groups(cases[0].dimension), blocks));
    ASSERT_EQ(withBlock.model().modelSpace.entities.size(), 1u);
    EXPECT_EQ(withBlock.model().modelSpace.entities[0].kind, DxfKind::Insert);
}

TEST(DxfDrawing, AngularOrdinateAndArcLengthDimensionsAreDrawnFromTheirPoints)
{
    using ecat::picture::DxfKind;
    struct Case {
        const char *name;
        Groups dimension;
        QString text;
        int lines;
        int arrows;
        double sweepDegrees; // of the dimension arc; 0 for none
        double radius;
    };
    const QString deg = QStringLiteral("\u00B0");
    // Two-line cases: the lines (10, 0)–(50, 0) and (0, 10)–(0, 50) meet at the origin. The arc
    // point (60, 60) lies in the 90° between them, at radius √7200 ≈ 84.85. (−3, −4) picks the
    // vertically opposite 90°, at radius 5. With three points the vertex is group 15: (20, 5) lies
    // inside the 45° from (40, 0) to (40, 40), while (−20, 0) lies outside it and takes the reflex
    // 315°.
    const Case cases[] = {
        {"two lines, arc beyond both", {{0, "DIMENSION"}, {70, "2"}, {13, "10"}, {23, "0"}, {14, "50"}, {24, "0"},
                                        {15, "0"}, {25, "10"}, {10, "0"}, {20, "50"}, {16, "60"}, {26, "60"}},
         "90" + deg, 2, 2, 90, std::hypot(60, 60)},
        {"two lines, the opposite angle", {{0, "DIMENSION"}, {70, "2"}, {13, "10"}, {23, "0"}, {14, "50"}, {24, "0"},
                                           {15, "0"}, {25, "10"}, {10, "0"}, {20, "50"}, {16, "-3"}, {26, "-4"}},
         "90" + deg, 2, 2, 90, 5},
        {"two lines, given in radians", {{0, "DIMENSION"}, {70, "34"}, {42, "0.7853981634"}, {13, "0"}, {23, "0"},
                                         {14, "10"}, {24, "0"}, {15, "0"}, {25, "0"}, {10, "10"}, {20, "10"},
                                         {16, "20"}, {26, "5"}},
         "45" + deg, 2, 2, 45, std::hypot(20, 5)},
        {"three points", {{0, "DIMENSION"}, {70, "5"}, {15, "0"}, {25, "0"}, {13, "40"}, {23, "0"}, {14, "40"},
                          {24, "40"}, {10, "20"}, {20, "5"}},
         "45" + deg, 2, 2, 45, std::hypot(20, 5)},
        {"three points, the reflex angle", {{0, "DIMENSION"}, {70, "5"}, {15, "0"}, {25, "0"}, {13, "40"}, {23, "0"},
                                            {14, "40"}, {24, "40"}, {10, "-20"}, {20, "0"}},
         "315" + deg, 2, 2, 315, 20},
        {"ordinate X", {{0, "DIMENSION"}, {70, "70"}, {10, "5"}, {20, "0"}, {13, "30"}, {23, "10"}, {14, "30"},
                        {24, "40"}, {11, "30"}, {21, "45"}},
         QStringLiteral("25"), 1, 0, 0, 0},
        {"ordinate Y", {{0, "DIMENSION"}, {70, "6"}, {10, "5"}, {20, "-2.5"}, {13, "30"}, {23, "10"}, {14, "60"},
                        {24, "10"}, {11, "65"}, {21, "10"}},
         QStringLiteral("12.5"), 1, 0, 0, 0},
        {"arc length", {{0, "ARC_DIMENSION"}, {2, "*D9"}, {70, "5"}, {10, "21.2132034"}, {20, "21.2132034"},
                        {11, "25"}, {21, "25"}, {13, "20"}, {23, "0"}, {14, "0"}, {24, "20"}, {15, "0"}, {25, "0"},
                        {70, "0"}},
         QStringLiteral("\u231231.42"), 2, 2, 90, 30},
    };
    // Ordinate X measures 30 − 5 = 25 from origin (5, 0); Y measures 10 − (−2.5) = 12.5. The arc
    // length is that of the measured arc about (0, 0) from (20, 0) to (0, 20): 20 × π/2 ≈ 31.42,
    // after U+2312. It is drawn on a dimension arc of radius 30 through (21.21, 21.21).
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const DxfDrawing drawing = read(file(groups(c.dimension)));
        int lines = 0, arrows = 0;
        std::vector<ecat::picture::DxfEntity> arcs;
        for (const auto &e : drawing.model().modelSpace.entities) {
            lines += e.kind == DxfKind::Line;
            arrows += e.kind == DxfKind::Solid;
            if (e.kind == DxfKind::Curve)
                arcs.push_back(e);
        }
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(arrows, c.arrows);
        ASSERT_EQ(drawing.model().texts.size(), 1u);
        EXPECT_EQ(drawing.model().texts[0].text, c.text);
        // Only angular and arc-length kinds draw an arc, so ordinates expect none.
        ASSERT_EQ(arcs.size(), c.sweepDegrees > 0 ? 1u : 0u);
        if (!arcs.empty()) {
            EXPECT_NEAR((arcs[0].t1 - arcs[0].t0) * 180 / M_PI, c.sweepDegrees, 1e-6);
            EXPECT_NEAR(std::hypot(arcs[0].b.x(), arcs[0].b.y()), c.radius, 1e-6);
        }
    }
    // Without a text point (or with 0, 0 left for the block to fill), the text sits just
    // outside the arc's middle, turned along it.
    const DxfDrawing angular = read(file(groups(cases[0].dimension)));
    ASSERT_EQ(angular.model().texts.size(), 1u);
    // The arc's middle at 45° is (60, 60). Scaling it by 1 + 0.18/84.85 moves it 0.18 units
    // outward.
    const double outside = 1 + 0.18 / std::hypot(60, 60);
    EXPECT_NEAR(angular.model().texts[0].position.x(), 60 * outside, 1e-6);
    EXPECT_NEAR(angular.model().texts[0].position.y(), 60 * outside, 1e-6);
    // The tangent of the arc at 45°, taken as −45°.
    EXPECT_NEAR(angular.model().texts[0].angle, -M_PI / 4, 1e-6);
    // Drawn as an arc through its point, not as a chord between its ends.
    const QImage image = render(angular, kImage);
    EXPECT_FALSE(blankNear(image, pixelOf(angular, QPointF(60, 60), kImage)));
    // (42.4, 42.4) is the midpoint of the chord between the arc's ends (84.85, 0) and (0, 84.85).
    EXPECT_TRUE(blankNear(image, pixelOf(angular, QPointF(42.4, 42.4), kImage)));
}

TEST(DxfDrawing, ImagesAreDrawnFromTheirFileBesideTheDrawingOrAsTheirFrame)
{
    // A 4 × 2 picture, red above blue, placed 10 units per pixel with its lower left at 0, 0.
    QTemporaryDir root;
    // Under a temporary root: drawings/part.png is the picture to find, outside.png sits beside
    // the folder, and drawings/link.png is a link to it.
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("drawings")));
    const QString folder = root.filePath(QStringLiteral("drawings"));
    QImage picture(4, 2, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    for (int x = 0; x < 4; ++x)
        picture.setPixelColor(x, 0, Qt::red);
    ASSERT_TRUE(picture.save(folder + QStringLiteral("/part.png")));
    ASSERT_TRUE(picture.save(root.filePath(QStringLiteral("outside.png"))));
    ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("outside.png")), folder + QStringLiteral("/link.png")));
    // The IMAGE sits at the origin with pixel vectors (10, 0) and (0, 10) over 4 × 2 pixels, so it
    // covers 40 × 20 units. Its reference 2a finds the IMAGEDEF with handle 2A, so handles match
    // in either case.
    const auto drawing = [](const char *path) -> QByteArray {
        return section("ENTITIES", groups({{0, "IMAGE"}, {10, "0"}, {20, "0"}, {11, "10"}, {21, "0"}, {12, "0"},
                                           {22, "10"}, {13, "4"}, {23, "2"}, {340, "2a"}}))
            + section("OBJECTS", groups({{0, "IMAGEDEF"}, {5, "2A"}, {1, path}, {10, "4"}, {20, "2"}}))
            + groups({{0, "EOF"}});
    };
    struct Case {
        const char *name;
        const char *path;
        bool withFolder;
        bool drawn;
    };
    // Whatever path the file names, the picture is looked for in the folder given to readDxf.
    // Windows paths, a relative path and a name in capitals all find part.png. With no folder, a
    // missing name, a path that leads up out of the folder or a link to a file outside it, the
    // picture stays null.
    const Case cases[] = {
        {"elsewhere on the writer's disk, found beside the drawing", "C:\\work\\parts\\part.png", true, true},
        {"a relative path, by its name only", "./scans/part.png", true, true},
        {"named in another case", "I:\\SHARED\\PART.PNG", true, true},
        {"no folder given", "part.png", false, false},
        {"missing", "gone.png", true, false},
        {"a path out of the folder is not followed", "../outside.png", true, false},
        {"a link out of the folder is not followed", "link.png", true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        // The third argument is the folder; an empty QString gives none.
        const std::optional<DxfDrawing> read = readDxf(drawing(c.path), &error, c.withFolder ? folder : QString());
        ASSERT_TRUE(read.has_value()) << error.toStdString();
        ASSERT_EQ(read->model().images.size(), 1u);
        EXPECT_EQ(read->model().images[0].picture.isNull(), !c.drawn);
        EXPECT_EQ(read->extents(), QRectF(0, 0, 40, 20));
        const QImage image = render(*read, kImage);
        const auto at = [&](double x, double y) { return image.pixelColor(pixelOf(*read, QPointF(x, y), kImage)); };
        // Smoothed when scaled: near the colour, not exactly it.
        const auto near = [](QColor a, QColor b) {
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 12;
        };
        if (c.drawn) {
            // The picture's row 0 is its top, so drawing y 15, in the upper half, is red and y 5
            // is blue.
            EXPECT_TRUE(near(at(20, 15), Qt::red));
            EXPECT_TRUE(near(at(20, 5), Qt::blue));
        } else {
            // Without its picture the image is drawn as its outline. (20, 0) on the bottom edge
            // and (40, 10) on the right edge are black, and the middle stays white.
            EXPECT_TRUE(colourNear(image, pixelOf(*read, QPointF(20, 0), kImage), Qt::black));
            EXPECT_TRUE(colourNear(image, pixelOf(*read, QPointF(40, 10), kImage), Qt::black));
            EXPECT_EQ(at(20, 10), QColor(Qt::white));
        }
    }

    // A drawing loaded from its file takes its images from its own folder.
    QFile file(folder + QStringLiteral("/assembly.dxf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(drawing("C:\\work\\parts\\part.png"));
    file.close();
    // loadPicture reads the file from disk with its own folder, so the Windows path again resolves
    // to part.png beside assembly.dxf.
    const LoadedPicture loaded = loadPicture(file.fileName());
    ASSERT_TRUE(loaded.picture) << loaded.error.toStdString();
    const QImage shown = loaded.picture->toImage();
    // A quarter of the way down the shown picture lies in the red upper half.
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 4), QColor(Qt::red));
}

// An image that is left out (here: on paper space) hands its picture to none of the polylines
// after it: the spline and the leader are drawn as themselves.
TEST(DxfDrawing, AnImageLeftOutLeavesThePolylinesAfterItAlone)
{
    // The IMAGE lies in paper space (67 = 1) and is left out. The degree-1 SPLINE and the LEADER
    // with 71 = 0 after it are both read as Polyline entities.
    const QByteArray data =
        section("ENTITIES", groups({{0, "IMAGE"}, {67, "1"}, {10, "0"}, {20, "0"}, {11, "10"}, {21, "0"}, {12, "0"},
                                    {22, "10"}, {13, "4"}, {23, "2"}, {340, "2a"},
                                    {0, "SPLINE"}, {71, "1"}, {10, "0"}, {20, "0"}, {10, "50"}, {20, "30"},
                                    {0, "LEADER"}, {71, "0"}, {10, "0"}, {20, "30"}, {10, "50"}, {20, "0"}}))
        + section("OBJECTS", groups({{0, "IMAGEDEF"}, {5, "2A"}, {1, "part.png"}})) + groups({{0, "EOF"}});
    const DxfDrawing drawing = read(data);
    int polylines = 0;
    for (const ecat::picture::DxfEntity &e : drawing.model().modelSpace.entities) {
        if (e.kind != ecat::picture::DxfKind::Polyline)
            continue;
        ++polylines;
        // −1 means no image attached.
        EXPECT_EQ(e.image, -1);
    }
    EXPECT_EQ(polylines, 2);
}

TEST(DxfDrawing, LineWeightsWidenTheirLines)
{
    // A thin line, a 0.70 mm line and one that takes its weight from its layer (0.50 mm).
    const QByteArray tables = groups({{0, "TABLE"}, {2, "LAYER"}, {0, "LAYER"}, {2, "HEAVY"}, {70, "0"}, {62, "7"},
                                      {370, "50"}, {0, "ENDTAB"}});
    // The points at (0, −10) and (100, 50) keep the three lines off the picture's edges.
    const QByteArray entities = groups({{0, "LINE"}, {10, "0"}, {20, "0"}, {11, "100"}, {21, "0"},
                                        {0, "LINE"}, {370, "70"}, {10, "0"}, {20, "20"}, {11, "100"}, {21, "20"},
                                        {0, "LINE"}, {8, "HEAVY"}, {10, "0"}, {20, "40"}, {11, "100"}, {21, "40"},
                                        {0, "POINT"}, {10, "0"}, {20, "-10"}, {0, "POINT"}, {10, "100"}, {20, "50"}});
    const DxfDrawing drawing = read(file(entities, {}, tables));
    const QSize size(200, 120);
    const QImage image = render(drawing, size);
    // Counts dark pixels in a 13-pixel column across the line at x = 50.
    auto thickness = [&](double y) {
        const QPoint centre = pixelOf(drawing, {50, y}, size);
        int dark = 0;
        for (int dy = -6; dy <= 6; ++dy)
            dark += image.rect().contains(centre + QPoint(0, dy)) && qGray(image.pixel(centre + QPoint(0, dy))) < 128;
        return dark;
    };
    // A line without a weight is one pixel wide. 0.70 mm at 96 dpi is 0.70/25.4 × 96 ≈ 2.6 pixels,
    // and 0.50 mm is ≈ 1.9.
    EXPECT_EQ(thickness(0), 1);
    EXPECT_EQ(thickness(20), 3); // 0.70 mm at 96 dpi
    EXPECT_EQ(thickness(40), 2); // 0.50 mm from the layer
}

TEST(DxfDrawing, WipeoutsMaskWhatWasDrawnBeforeThem)
{
    // A cross, a wipeout over its middle (a 1 x 1 image spanning 40 units), then a short line.
    const QByteArray entities = groups({{0, "LINE"}, {10, "0"}, {20, "50"}, {11, "100"}, {21, "50"},
                                        {0, "LINE"}, {10, "50"}, {20, "0"}, {11, "50"}, {21, "100"},
                                        {0, "WIPEOUT"}, {10, "30"}, {20, "30"}, {11, "40"}, {21, "0"}, {12, "0"},
                                        {22, "40"}, {13, "1"}, {23, "1"}, {71, "1"}, {91, "2"}, {14, "-0.5"},
                                        {24, "-0.5"}, {14, "0.5"}, {24, "0.5"},
                                        {0, "LINE"}, {10, "45"}, {20, "40"}, {11, "55"}, {21, "40"}});
    // The WIPEOUT at (30, 30) with vectors (40, 0) and (0, 40) over a 1 × 1 image is clipped by
    // the corners (−0.5, −0.5) and (0.5, 0.5). These span the whole image, so it masks the square
    // 30..70 × 30..70 around the crossing.
    const DxfDrawing drawing = read(file(entities));
    const QSize size(100, 100);
    const QImage image = render(drawing, size);
    EXPECT_TRUE(blankNear(image, pixelOf(drawing, {50, 50}, size), 1)) << "masked";
    EXPECT_FALSE(blankNear(image, pixelOf(drawing, {10, 50}, size), 1)) << "outside the wipeout";
    // (50, 40) lies inside the mask but on the short line written after it.
    EXPECT_FALSE(blankNear(image, pixelOf(drawing, {50, 40}, size), 1)) << "drawn after the wipeout";
}

TEST(DxfDrawing, ToleranceFramesAreDrawnAsBoxesWithTheirSymbols)
{
    // %%v separates the frame's boxes, and each {\Fgdt;…} group stands for a symbol character, as
    // the expected texts show.
    const QByteArray frame = groups({{0, "TOLERANCE"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"},
                                     {1, "{\\Fgdt;j}%%v{\\Fgdt;n}0.1{\\Fgdt;m}%%vA%%vB"}});
    const DxfDrawing drawing = read(file(frame));
    QStringList texts;
    for (const auto &t : drawing.model().texts)
        texts << t.text;
    EXPECT_EQ(texts, (QStringList{QStringLiteral("\u2316"), QStringLiteral("\u23000.1\u24C2"), QStringLiteral("A"),
                                  QStringLiteral("B")}));
    int lines = 0;
    for (const auto &e : drawing.model().modelSpace.entities)
        lines += e.kind == ecat::picture::DxfKind::Line;
    EXPECT_EQ(lines, 16); // four boxes
}

TEST(DxfDrawing, AciColours)
{
    const std::pair<int, QColor> cases[] = {
        {1, QColor(255, 0, 0)},     {2, QColor(255, 255, 0)},   {3, QColor(0, 255, 0)},
        {4, QColor(0, 255, 255)},   {5, QColor(0, 0, 255)},     {6, QColor(255, 0, 255)},
        {7, QColor(0, 0, 0)},       {8, QColor(128, 128, 128)}, {9, QColor(192, 192, 192)},
        {10, QColor(255, 0, 0)},    {11, QColor(255, 127, 127)}, {12, QColor(165, 0, 0)},
        {13, QColor(165, 82, 82)},  {19, QColor(38, 19, 19)},   {20, QColor(255, 63, 0)},
        {21, QColor(255, 159, 127)}, {30, QColor(255, 127, 0)}, {40, QColor(255, 191, 0)},
        {60, QColor(191, 255, 0)},  {95, QColor(63, 127, 63)},  {140, QColor(0, 191, 255)},
        {170, QColor(0, 0, 255)},   {250, QColor(51, 51, 51)},
        {254, QColor(190, 190, 190)}, {255, QColor(0, 0, 0)},
    };
    for (const auto &[index, colour] : cases)
        EXPECT_EQ(aciColour(index), colour) << index;
}

TEST(DxfDrawing, ColoursThatVanishOnWhiteAreDrawnDarker)
{
    const QSize size(60, 60);
    for (const char *index : {"2", "4"}) { // yellow, cyan
        // A 10 × 10 solid fills the 60 × 60 picture, so pixel (30, 30) lies inside it.
        const DxfDrawing drawing = read(file(groups({{0, "SOLID"}, {62, index}, {10, "0"}, {20, "0"}, {11, "10"},
                                                     {21, "0"}, {12, "0"}, {22, "10"}, {13, "10"}, {23, "10"}})));
        const QColor shown = render(drawing, size).pixelColor(30, 30);
        const QColor table = aciColour(QByteArray(index).toInt());
        // Darker than the table's colour but of the same hue within 0.02, so yellow and cyan keep
        // their hue on white.
        EXPECT_LT(shown.lightnessF(), table.lightnessF()) << index;
        EXPECT_NEAR(shown.hueF(), table.hueF(), 0.02) << index;
    }
}

TEST(DxfDrawing, TextsLoseTheirFormattingAndKeepTheirLetters)
{
    struct Case {
        const char *name;
        QByteArray entity;
        QString text;
    };
    // Formatting is dropped: font switches in braces, \H height, \C colour, \L and \l, while \P
    // becomes a newline and \~ a space. Group 3 chunks come before group 1 in their order. %%c,
    // %%d, %%p and %%% become the signs shown. \U+ escapes give their characters. Bytes that are
    // not UTF-8, with no header, read as code page 1251.
    const Case cases[] = {
        {"mtext paragraphs and switches",
         groups({{0, "MTEXT"}, {10, "0"}, {20, "0"}, {40, "2"},
                 {1, "{\\fArial|b1|i0;Line one}\\P\\H2.5x;\\C1;Line \\Lt\\lwo\\~end"}}),
         QStringLiteral("Line one\nLine two end")},
        {"mtext chunks in order",
         groups({{0, "MTEXT"}, {10, "0"}, {20, "0"}, {40, "2"}, {3, "first "}, {3, "second "}, {1, "last"}}),
         QStringLiteral("first second last")},
        {"mtext stacked fraction and escapes", groups({{0, "MTEXT"}, {10, "0"}, {20, "0"}, {40, "2"},
                                                       {1, "\\S1^2; \\{x\\} a\\\\b"}}),
         QStringLiteral("1/2 {x} a\\b")},
        {"specials", groups({{0, "TEXT"}, {10, "0"}, {20, "0"}, {40, "2"}, {1, "%%c10 45%%d %%p0.1 100%%%"}}),
         QStringLiteral("\u230010 45\u00B0 \u00B10.1 100%")},
        {"unicode escapes", groups({{0, "TEXT"}, {10, "0"}, {20, "0"}, {40, "2"}, {1, "\\U+0412\\U+0430\\U+043B"}}),
         QStringLiteral("Вал")},
        {"utf-8", groups({{0, "TEXT"}, {10, "0"}, {20, "0"}, {40, "2"}, {1, "Шестерня"}}),
         QStringLiteral("Шестерня")},
        {"code page 1251", groups({{0, "TEXT"}, {10, "0"}, {20, "0"}, {40, "2"}, {1, "\xc2\xe0\xeb"}}),
         QStringLiteral("Вал")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const DxfDrawing drawing = read(file(c.entity));
        ASSERT_EQ(drawing.model().texts.size(), 1u);
        // dxfFlatStacks writes any stacked part as plain text, so the stack in the third case
        // compares as 1/2.
        EXPECT_EQ(ecat::picture::dxfFlatStacks(drawing.model().texts[0].text), c.text);
    }
}

// The code page of the header and the line types of the table hold for every text and line,
// also when the file gives them after the entities.
TEST(DxfDrawing, HeaderAndLinetypesAfterTheEntitiesStillHold)
{
    // The layer name and the text both hold byte 0xE9, which only the header's code page turns
    // into é.
    const QByteArray entities = section("ENTITIES", groups({{0, "TEXT"}, {8, "Wand\xe9"}, {10, "0"}, {20, "0"}, {40, "2"},
                                                            {1, "caf\xe9"}, {0, "LINE"}, {6, "DASHED"}, {10, "0"},
                                                            {20, "10"}, {11, "200"}, {21, "10"}}));
    const QByteArray header = section("HEADER", groups({{9, "$DWGCODEPAGE"}, {3, "ANSI_1252"}}));
    const QByteArray tables = section("TABLES", groups({{0, "TABLE"}, {2, "LTYPE"}, {0, "LTYPE"}, {2, "DASHED"},
                                                        {73, "2"}, {49, "10"}, {49, "-10"}, {0, "ENDTAB"}}));
    const QByteArray end = groups({{0, "EOF"}});
    // The same three sections in three orders, each ending with EOF.
    const std::pair<const char *, QByteArray> orders[] = {{"before", header + tables + entities + end},
                                                          {"after", entities + header + tables + end},
                                                          {"between", header + entities + tables + end}};
    for (const auto &[name, data] : orders) {
        SCOPED_TRACE(name);
        const DxfDrawing drawing = read(data);
        const ecat::picture::DxfModel &model = drawing.model();
        ASSERT_EQ(model.texts.size(), 1u);
        EXPECT_EQ(model.texts[0].text, QStringLiteral("caf\u00e9")) << "1252, not the 1251 of a file without a header";
        // Layer names are keyed upper-cased, so "Wand" with é is found as WANDÉ.
        EXPECT_TRUE(model.layerIndex.contains(QStringLiteral("WAND\u00c9")));
        ASSERT_EQ(model.linetypes.size(), 1u);
        int dashed = 0;
        for (const ecat::picture::DxfEntity &e : model.modelSpace.entities)
            dashed += e.kind == ecat::picture::DxfKind::Line && e.linetype == 0;
        EXPECT_EQ(dashed, 1);
    }
}

// Stacked fractions and tolerances of an MTEXT are drawn small, one part over the other: a bar
// between them for "/", none for "^", side by side across a stroke for "#". Read inline,
// "75\S0^-0.05;" would say 750/-0.05.
TEST(DxfDrawing, StackedFractionsAreDrawnOnePartOverTheOther)
{
    struct Case {
        const char *name;
        const char *mtext;
        int bands;    // runs of inked rows: upper part, bar, lower part
        bool stacked; // reaching above and below the caps of the line
    };
    // bands counts separate runs of inked rows. 1/2 gives upper part, bar and lower part; ^ has no
    // bar, so two. After "75" the number's own rows bridge the gap between the parts, so one band.
    // # sets the parts side by side.
    const Case cases[] = {
        {"fraction", "\\S1/2;", 3, true},
        {"tolerance", "\\S+0.2^ 0;", 2, true},
        {"tolerance after a number", "75\\S0^-0.05;", 1, true},
        {"diagonal", "\\S1#2;", 1, false},
        {"plain text", "12", 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Height 20 at (20, 50), left-aligned on its middle, between lines at 0 and 100.
        const QByteArray entities = groups({{0, "LINE"}, {10, "0"}, {20, "0"}, {11, "100"}, {21, "0"},
                                            {0, "LINE"}, {10, "0"}, {20, "100"}, {11, "100"}, {21, "100"},
                                            {0, "MTEXT"}, {10, "20"}, {20, "50"}, {40, "20"}, {71, "4"}, {1, c.mtext}});
        const DxfDrawing drawing = read(file(entities));
        const QSize size(300, 300);
        const QImage image = render(drawing, size);
        // Rows are scanned from drawing y 95 down to 5, leaving out the lines at 0 and 100 that
        // only fix the extents.
        const int top = pixelOf(drawing, {0, 95}, size).y(), bottom = pixelOf(drawing, {0, 5}, size).y();
        int first = -1, last = -1, bands = 0;
        bool previous = false;
        for (int y = top; y <= bottom; ++y) {
            bool ink = false;
            for (int x = 0; x < size.width() && !ink; ++x)
                ink = qGray(image.pixel(x, y)) < 128;
            if (ink) {
                first = first < 0 ? y : first;
                last = y;
            }
            bands += ink && !previous;
            previous = ink;
        }
        ASSERT_GE(first, 0);
        EXPECT_EQ(bands, c.bands);
        // The text height 20 in pixels, taken from the 100 units between the two lines.
        const double cap = 20 * (pixelOf(drawing, {0, 0}, size).y() - pixelOf(drawing, {0, 100}, size).y()) / 100.0;
        // Stacked text must reach above and below the caps of the line, more than 1.2 caps in all;
        // plain and side-by-side text stays within 1.1.
        if (c.stacked)
            EXPECT_GT(last - first, 1.2 * cap);
        else
            EXPECT_LT(last - first, 1.1 * cap);
    }
}

TEST(DxfDrawing, TextIsDrawnAtItsAnchorWithItsAlignment)
{
    // The ink of "HHHH" against the anchor at (100, 50): its left end, middle or right end.
    for (const auto h : {DxfWriter::HAlign::Left, DxfWriter::HAlign::Centre, DxfWriter::HAlign::Right}) {
        SCOPED_TRACE(int(h));
        DxfWriter writer;
        frame(writer);
        writer.setColour(5);
        // Anchor (100, 50), height 8, vertically middle, one of three horizontal alignments per
        // pass.
        writer.text(QPointF(100, 50), 8, QStringLiteral("HHHH"), 0, h, DxfWriter::VAlign::Middle);
        const DxfDrawing drawing = read(writer.toDxf());
        const QImage image = render(drawing, kImage);
        int left = kImage.width(), right = -1, top = kImage.height(), bottom = -1;
        // Ink is collected 10 pixels in from each side, beyond the grey frame at columns 8 and 392
        // and rows 4 and 196.
        for (int y = 10; y < kImage.height() - 10; ++y)
            for (int x = 10; x < kImage.width() - 10; ++x)
                if (image.pixelColor(x, y) != QColor(Qt::white)) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        ASSERT_GE(right, 0) << "the text is drawn";
        const QPoint anchor = pixelOf(drawing, QPointF(100, 50), kImage);
        // Pixels per drawing unit, 1.92 for kImage.
        const double unit = (pixelOf(drawing, QPointF(200, 50), kImage).x() - pixelOf(drawing, QPointF(0, 50), kImage).x()) / 200.0;
        EXPECT_GT(right - left, 4 * 4 * unit) << "four capitals of height 8";
        EXPECT_LT(right - left, 4 * 12 * unit);
        // The ink's left end, right end or middle, according to the alignment, must fall within 3
        // pixels of the anchor.
        const int reference = h == DxfWriter::HAlign::Left ? left : h == DxfWriter::HAlign::Right ? right : (left + right) / 2;
        EXPECT_NEAR(reference, anchor.x(), 3);
        // Capitals of height 8 centred on y = 50.
        EXPECT_NEAR(top, pixelOf(drawing, QPointF(100, 54), kImage).y(), 3);
        EXPECT_NEAR(bottom, pixelOf(drawing, QPointF(100, 46), kImage).y(), 3);
    }
}

TEST(DxfDrawing, InsertsThatReferToThemselvesEnd)
{
    // A inserts A; B inserts C, which inserts B; D fans out ten times per level, far past any
    // sensible number of copies.
    QByteArray blocks = groups({{0, "BLOCK"}, {2, "A"}, {0, "LINE"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"},
                                {0, "INSERT"}, {2, "A"}, {10, "1"}, {20, "0"}, {0, "ENDBLK"},
                                {0, "BLOCK"}, {2, "B"}, {0, "INSERT"}, {2, "C"}, {10, "0"}, {20, "1"}, {0, "ENDBLK"},
                                {0, "BLOCK"}, {2, "C"}, {0, "LINE"}, {10, "0"}, {20, "0"}, {11, "0"}, {21, "1"},
                                {0, "INSERT"}, {2, "B"}, {10, "0"}, {20, "1"}, {0, "ENDBLK"},
                                {0, "BLOCK"}, {2, "D"}, {0, "LINE"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"},
                                {0, "INSERT"}, {2, "D"}, {10, "0"}, {20, "0"}, {70, "10"}, {71, "10"}, {0, "ENDBLK"}});
    // F0..F19 each insert the next as a 10 × 10 array with spacing 0, so copies multiply by 100
    // per level, 100²⁰ if nothing stopped them. F20 is never defined.
    for (int level = 0; level < 20; ++level) {
        const QByteArray name = "F" + QByteArray::number(level), next = "F" + QByteArray::number(level + 1);
        blocks += groups({{0, "BLOCK"}, {2, name.constData()}, {0, "LINE"}, {10, "0"}, {20, "0"}, {11, "1"},
                          {21, "0"}, {0, "INSERT"}, {2, next.constData()}, {10, "0"}, {20, "0"}, {70, "10"},
                          {71, "10"}, {44, "0"}, {45, "0"}, {0, "ENDBLK"}});
    }
    // One insert of each family, 10 units apart.
    const QByteArray entities = groups({{0, "INSERT"}, {2, "A"}, {10, "0"}, {20, "0"}, {0, "INSERT"}, {2, "B"},
                                        {10, "10"}, {20, "0"}, {0, "INSERT"}, {2, "D"}, {10, "20"}, {20, "0"},
                                        {0, "INSERT"}, {2, "F0"}, {10, "30"}, {20, "0"}});
    QElapsedTimer timer;
    timer.start();
    const DxfDrawing drawing = read(file(entities, blocks));
    EXPECT_TRUE(drawing.extents().isValid());
    const QImage image = render(drawing, QSize(200, 200));
    // Reading and drawing all four families together must finish within 20 seconds.
    EXPECT_LT(timer.elapsed(), 20'000);
    // A is drawn once: its self-insert stops at the first repetition.
    const DxfDrawing selfOnly = read(file(groups({{0, "INSERT"}, {2, "A"}, {10, "0"}, {20, "0"}}), blocks));
    // A's line runs 0..1. One more copy of A at (1, 0) would make the width 2.
    EXPECT_DOUBLE_EQ(selfOnly.extents().width(), 1);
}

TEST(DxfDrawing, NestingStopsSixteenLevelsDown)
{
    // Each level draws a unit line and inserts the next one a unit further on.
    QByteArray blocks;
    for (int level = 0; level < 24; ++level) {
        const QByteArray name = "L" + QByteArray::number(level), next = "L" + QByteArray::number(level + 1);
        blocks += groups({{0, "BLOCK"}, {2, name.constData()}, {0, "LINE"}, {10, "0"}, {20, "0"}, {11, "1"},
                          {21, "0"}, {0, "INSERT"}, {2, next.constData()}, {10, "1"}, {20, "0"}, {0, "ENDBLK"}});
    }
    const DxfDrawing drawing = read(file(groups({{0, "INSERT"}, {2, "L0"}, {10, "0"}, {20, "0"}}), blocks));
    // Level k's line runs from k to k + 1 in the world. A width of 16 means levels 0 to 15 are
    // drawn and none below them.
    EXPECT_DOUBLE_EQ(drawing.extents().width(), 16);
}

TEST(DxfDrawing, DamagedInputGivesAnErrorOrWhatCouldBeRead)
{
    DxfWriter writer;
    for (int i = 0; i < 50; ++i)
        writer.line(QPointF(i, 0), QPointF(i, 10));
    const QByteArray whole = writer.toDxf();
    // An LWPOLYLINE that announces a thousand million vertices but gives two.
    const QByteArray lwpolyline = groups({{0, "LWPOLYLINE"}, {90, "1000000000"}, {10, "0"}, {20, "0"}, {10, "5"},
                                          {20, "5"}});
    QByteArray longLine = groups({{0, "TEXT"}, {10, "0"}, {20, "0"}, {40, "1"}});
    // A value line of 100 000 bytes.
    longLine += "1\n" + QByteArray(100000, 'x') + "\n";
    QByteArray nuls = file(groups({{0, "TEXT"}, {10, "0"}, {20, "0"}, {40, "1"}, {1, "ab__cd"}}));
    // Two NUL bytes inside the text value, then a 0x1A byte after EOF.
    nuls.replace("__", QByteArray("\0\0", 2));
    nuls += '\x1a';
    QByteArray noise(4096, '\0');
    // Bytes computed from their index, following no DXF layout.
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919 + 13) % 251);

    struct Case {
        const char *name;
        QByteArray data;
        int entities; // -1: an error; -2: whatever could be read
    };
    // Counts follow entityCount as in the writer test: entities in the drawing plus those in
    // blocks. The huge-scale case has 3: the top insert, B's insert of B2 and B2's line. The
    // leader case has the leader and its arrow. In the non-finite case only the last LINE keeps
    // all coordinates finite.
    const Case cases[] = {
        {"empty", QByteArray(), -1},
        {"noise", noise, -1},
        {"plain text", "hello\nworld\n", -1},
        {"no value after the last code", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10", -2},
        {"binary DXF that is damaged", QByteArray("AutoCAD Binary DXF\r\n\x1a\0", 22) + QByteArray(64, '\x01'), -1},
        {"cut in the middle", whole.left(whole.size() / 2), -2},
        {"cut in a number", whole.left(whole.indexOf("ENTITIES") + 40), -2},
        {"a code that is no number", file(groups({{0, "LINE"}, {11, "1"}, {21, "1"}}) + "x1\n2\n"), 1},
        {"million-vertex header, two vertices", file(lwpolyline), 1},
        {"negative vertex count and a bulge first",
         file(groups({{0, "LWPOLYLINE"}, {90, "-5"}, {42, "1"}, {20, "3"}, {10, "0"}, {20, "0"}, {10, "1"},
                      {20, "1"}})),
         1},
        {"vertex count overflowing", file(groups({{0, "LWPOLYLINE"}, {90, "1073741825"}, {10, "0"}, {20, "0"},
                                                  {10, "1"}, {20, "0"}})),
         1},
        {"spline counts lying", file(groups({{0, "SPLINE"}, {71, "3"}, {72, "-1"}, {73, "2147483647"},
                                             {74, "99999999"}, {40, "0"}, {10, "0"}, {20, "0"}, {10, "3"},
                                             {20, "3"}, {41, "5"}, {41, "5"}, {41, "5"}})),
         1},
        {"leader count lying", file(groups({{0, "LEADER"}, {76, "2000000000"}, {10, "0"}, {20, "0"}, {10, "4"},
                                            {20, "4"}})),
         2}, // the leader and its arrow
        {"not finite numbers", file(groups({{0, "LINE"}, {10, "nan"}, {20, "0"}, {11, "1"}, {21, "1"}, {0, "LINE"},
                                            {10, "0"}, {20, "inf"}, {11, "1"}, {21, "1"}, {0, "LINE"}, {10, "1e400"},
                                            {20, "0"}, {11, "1"}, {21, "1"}, {0, "CIRCLE"}, {10, "0"}, {20, "0"},
                                            {40, "-infinity"}, {0, "LINE"}, {10, "0"}, {20, "0"}, {11, "2"},
                                            {21, "2"}})),
         1},
        {"a vertex not finite", file(groups({{0, "LWPOLYLINE"}, {90, "3"}, {10, "0"}, {20, "0"}, {10, "nan"},
                                             {20, "0"}, {10, "1"}, {20, "1"}})),
         1},
        {"huge scale and array", file(groups({{0, "INSERT"}, {2, "B"}, {10, "0"}, {20, "0"}, {41, "1e15"},
                                              {42, "1e15"}, {70, "2000000000"}, {71, "2000000000"}, {44, "1e15"}}),
                                      groups({{0, "BLOCK"}, {2, "B"}, {0, "INSERT"}, {2, "B2"}, {41, "1e15"},
                                              {0, "ENDBLK"}, {0, "BLOCK"}, {2, "B2"}, {0, "LINE"}, {11, "1e15"},
                                              {0, "ENDBLK"}})),
         3},
        {"a line longer than any buffer", file(longLine), 1},
        {"zero bytes", nuls, 1},
        {"library comment", "999\ndxflib\n" + file(groups({{0, "POINT"}, {10, "1"}, {20, "1"}})), 1},
        {"header only", section("HEADER", groups({{9, "$ACADVER"}, {1, "AC1015"}})) + groups({{0, "EOF"}}), -1},
        {"entities without sections", groups({{0, "LINE"}, {10, "0"}, {20, "0"}, {11, "3"}, {21, "3"}}), 1},
        {"unknown objects only", groups({{0, "WIDGET"}, {10, "0"}, {0, "GADGET"}}), -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        // Each case reads with the error string so refusals can be checked for a message.
        const std::optional<DxfDrawing> drawing = readDxf(c.data, &error);
        if (c.entities == -1) {
            EXPECT_FALSE(drawing.has_value());
            EXPECT_FALSE(error.isEmpty());
            continue;
        }
        ASSERT_TRUE(drawing.has_value()) << error.toStdString();
        if (c.entities >= 0) {
            EXPECT_EQ(drawing->entityCount(), c.entities);
        }
        // Even a partial drawing must have finite extents and render into a small image without
        // failing.
        const QRectF e = drawing->extents();
        EXPECT_TRUE(std::isfinite(e.left()) && std::isfinite(e.top()) && std::isfinite(e.width())
                    && std::isfinite(e.height()));
        render(*drawing, QSize(64, 64));
    }
    // The error pointer may be left out.
    EXPECT_EQ(readDxf("hello\nworld\n").has_value(), false);
    QString error;
    readDxf(noise, &error);
    // Bytes with no DXF layout are refused with this exact message.
    EXPECT_EQ(error, QStringLiteral("not a DXF drawing"));
}
