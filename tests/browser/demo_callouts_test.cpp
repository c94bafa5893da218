/*
 * Checks that the picture viewer's callout labels land on the numbers the demo drawings print.
 * Each drawing is generated in one format, written to a temporary folder and loaded into a
 * PictureView, and a HotspotLayer builds labels from its callouts. The test then renders the
 * drawing with its leaders painted over, and the labels alone on a white image. It compares the
 * two pixel by pixel around every label, relying on scene coordinates matching picture pixels.
 */
#include "browser/windows/hotspot_layer.h"
#include "picture/picture.h"
#include "picture/picture_view.h"
#include "samples/assembly_drawing.h"
#include "samples/vector_sketch.h"
#include "temp_workspace.h"

#include <QBuffer>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <gtest/gtest.h>

using namespace ecat;

namespace {

// file holds the encoded drawing bytes; callouts holds each part's number, the spot it points at
// and where its label goes.
struct DemoPicture {
    QByteArray file;
    QList<samples::Callout> callouts;
};

// A drawing as the demo writes it, in one of its formats.
DemoPicture demoPicture(const QString &format, int partCount, int seed)
{
    using samples::SketchFormat;
    // Raster formats are drawn as an image and encoded through a QBuffer at quality 88. BMP uses a
    // 1000×750 canvas, JPEG and PNG 1200×900.
    if (format == QLatin1String("jpg") || format == QLatin1String("png") || format == QLatin1String("bmp")) {
        const samples::AssemblyDrawing drawing = samples::drawAssembly(QStringLiteral("Редуктор"), partCount, seed,
                                                                       format == QLatin1String("bmp") ? QSize(1000, 750)
                                                                                                      : QSize(1200, 900));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        drawing.image.save(&buffer, format.toLatin1().constData(), 88);
        return {bytes, drawing.callouts};
    }
    // Any format string not matched here falls through to PCX.
    const SketchFormat sketch = format == QLatin1String("dxf") ? SketchFormat::Dxf
        : format == QLatin1String("emf")                       ? SketchFormat::Emf
        : format == QLatin1String("wmf")                       ? SketchFormat::Wmf
                                                               : SketchFormat::Pcx;
    const samples::VectorDrawing drawing = samples::drawAssemblyAs(sketch, QStringLiteral("Gearbox"), partCount, seed);
    return {drawing.file, drawing.callouts};
}

// Pixels outside the image count as light, so scans near the border need no clipping.
bool isDark(const QImage &image, int x, int y) { return image.rect().contains(x, y) && qGray(image.pixel(x, y)) < 110; }

// Searches the 3×3 block around a pixel, so a glyph rendered one pixel off still counts as
// covering the printed one.
bool darkNear(const QImage &image, int x, int y)
{
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (isDark(image, x + dx, y + dy))
                return true;
    return false;
}

} // namespace

// The viewer's labels stand on the numbers printed in the drawing, so no number shows twice:
// around every label, each dark pixel of the picture (leaders aside) lies under the label's
// own glyphs. Raster drawings print their numbers; drawings that other programs render carry
// none beside the labels.
TEST(DemoCallouts, LabelsCoverThePrintedNumbersInEveryFormat)
{
    test::TempFolder folder;
    const struct { const char *format; bool printsNumbers; } formats[] = {
        {"jpg", true}, {"png", true}, {"bmp", true}, {"pcx", true}, {"dxf", false}, {"emf", false}, {"wmf", false},
    };
    for (const auto &f : formats) {
        // Two drawings per format, with 6 and 11 parts and different seeds.
        for (const auto &[partCount, seed] : {std::pair{6, 3}, std::pair{11, 17}}) {
            SCOPED_TRACE(testing::Message() << f.format << " parts " << partCount << " seed " << seed);
            const QString format = QString::fromLatin1(f.format);
            const DemoPicture demo = demoPicture(format, partCount, seed);
            const QString path = folder.file(QStringLiteral("R%1.%2").arg(seed).arg(format));
            folder.write(QFileInfo(path).fileName(), demo.file);

            picture::PictureView view;
            view.resize(800, 600);
            QString error;
            ASSERT_TRUE(view.load(path, &error)) << error.toStdString();
            QList<browser::Position> positions;
            // Each callout becomes a Position with the pointed spot as (x1, y1) and the label spot
            // as (x2, y2), the convention labelTopLeft expects.
            for (const samples::Callout &c : demo.callouts) {
                browser::Position p;
                p.number = c.number;
                p.x1 = c.pointed.x();
                p.y1 = c.pointed.y();
                p.x2 = c.label.x();
                p.y2 = c.label.y();
                positions << p;
            }
            browser::HotspotLayer layer(&view);
            layer.build(positions);
            // One label per callout, so label i below is reported with positions[i].
            ASSERT_EQ(layer.labelCount(), positions.size());

            // The picture alone with its leaders wiped out, and the labels alone.
            const picture::LoadedPicture loaded = picture::loadPicture(path);
            ASSERT_TRUE(loaded);
            // Converted to RGB32 so both images are scanned in the same pixel format.
            QImage drawing = loaded.picture->toImage().convertToFormat(QImage::Format_RGB32);
            {
                QPainter wipe(&drawing);
                // A 5-pixel white pen along each leader erases the lines, so the dark pixels left
                // near a label are printed numbers or drawing.
                wipe.setPen(QPen(Qt::white, 5));
                for (const samples::Callout &c : demo.callouts)
                    wipe.drawLine(c.pointed, c.label);
            }
            QImage labels(drawing.size(), QImage::Format_RGB32);
            labels.fill(Qt::white);
            {
                QPainter paint(&labels);
                // Each label is painted at its scene position with a default style option, so only
                // its glyphs land on the white image.
                for (int i = 0; i < layer.labelCount(); ++i) {
                    QGraphicsSimpleTextItem *label = layer.label(i);
                    QStyleOptionGraphicsItem option;
                    paint.save();
                    paint.translate(label->scenePos());
                    label->paint(&paint, &option, nullptr);
                    paint.restore();
                }
            }

            for (int i = 0; i < layer.labelCount(); ++i) {
                const QRect box = layer.label(i)->sceneBoundingRect().toAlignedRect();
                // The box grows by 6 pixels on each side to catch printed digits that stick out
                // from under the label.
                const QRect around = box.adjusted(-6, -6, 6, 6);
                int printed = 0, stray = 0;
                for (int y = around.top(); y <= around.bottom(); ++y)
                    for (int x = around.left(); x <= around.right(); ++x) {
                        if (!isDark(drawing, x, y))
                            continue;
                        ++printed;
                        // A dark drawing pixel with no label glyph within one pixel is something
                        // the label leaves visible, which would show a number twice.
                        if (!darkNear(labels, x, y))
                            ++stray;
                    }
                EXPECT_EQ(stray, 0) << "number " << positions[i].number.toStdString() << " at " << box.x() << ","
                                    << box.y();
                // More than 10 dark pixels shows that a printed number really sits under the
                // label. Formats that print none are checked only for strays.
                if (f.printsNumbers) {
                    EXPECT_GT(printed, 10) << "number " << positions[i].number.toStdString() << " is not printed";
                }
            }
        }
    }
}
