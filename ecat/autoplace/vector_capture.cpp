/*
 * Captures the texts and open lines that a picture draws by rendering it once, at its natural
 * size, into a paint device whose engine records instead of painting. captureVector opens a
 * QPainter on RecordingDevice, and each draw call lands in RecordingEngine. The engine maps the
 * geometry through the current state's transform and appends it to its public content. The painter
 * is destroyed before the content is moved out, so every draw call has reached the engine by then.
 * Texts drawn in pieces are joined as they arrive, so the result depends on drawing order.
 */
#include "autoplace/vector_capture.h"

#include "picture/picture.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTextItem>
#include <cmath>

namespace ecat::autoplace {

namespace {

// Records instead of painting. It claims every feature so that QPainter hands over texts and
// lines as they are, with the transform in the state, instead of emulating them as paths.
class RecordingEngine : public QPaintEngine {
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    // Any device is accepted and state changes need no handling, because each draw call reads the
    // transform from the state it finds at that moment.
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    Type type() const override { return QPaintEngine::User; }
    // Images, rectangles, ellipses and points are dropped: only texts and open lines are kept.
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
    void drawTiledPixmap(const QRectF &, const QPixmap &, const QPointF &) override {}
    void drawRects(const QRectF *, int) override {}
    void drawRects(const QRect *, int) override {}
    void drawEllipse(const QRectF &) override {}
    void drawEllipse(const QRect &) override {}
    void drawPoints(const QPointF *, int) override {}
    void drawPoints(const QPoint *, int) override {}

    void drawLines(const QLineF *lines, int count) override
    {
        // Each segment becomes its own two-point polyline in device coordinates; touching segments
        // are not joined.
        const QTransform t = transform();
        for (int i = 0; i < count; ++i)
            content.lines << QPolygonF{t.map(lines[i].p1()), t.map(lines[i].p2())};
    }
    void drawLines(const QLine *lines, int count) override
    {
        // Integer lines are converted one at a time and go through the floating-point overload.
        for (int i = 0; i < count; ++i) {
            const QLineF line(lines[i]);
            drawLines(&line, 1);
        }
    }
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
    {
        if (mode != PolylineMode || count < 2)
            return; // a filled outline or an arrowhead
        // The points are collected first and mapped as a whole, and then addOpen drops single
        // points and closed outlines.
        QPolygonF polyline;
        for (int i = 0; i < count; ++i)
            polyline << points[i];
        addOpen(transform().map(polyline));
    }
    void drawPolygon(const QPoint *points, int count, PolygonDrawMode mode) override
    {
        // Integer points are converted and passed to the floating-point overload with the same
        // mode.
        QPolygonF polygon;
        for (int i = 0; i < count; ++i)
            polygon << QPointF(points[i]);
        drawPolygon(polygon.constData(), int(polygon.size()), mode);
    }
    void drawPath(const QPainterPath &path) override
    {
        // A path drawn with any brush counts as filled and is skipped; without a state there is no
        // brush to check.
        if (state && state->brush().style() != Qt::NoBrush)
            return;
        // toSubpathPolygons already applies the transform, and a path with several moves gives
        // several polylines.
        for (const QPolygonF &polyline : path.toSubpathPolygons(transform()))
            addOpen(polyline);
    }

    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        const QString text = item.text();
        if (text.trimmed().isEmpty())
            return;
        const QTransform t = transform();
        // The local box reaches from the ascent above the baseline to the descent below it, over
        // the advance width; mapRect gives its bounding box in device space. Upright means the
        // transform has no rotation or shear terms, so a scale of 2 with a shift keeps it upright
        // and a 90° turn does not.
        const QRectF local(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        DrawnText drawn{text, t.mapRect(local), std::abs(t.m12()) < 1e-6 && std::abs(t.m21()) < 1e-6};
        // A text whose characters are spaced by the file comes in pieces on one baseline, a
        // fraction of its height apart: join them again. Separate texts stand farther apart.
        if (!content.texts.isEmpty() && drawn.upright && content.texts.last().upright) {
            DrawnText &last = content.texts.last();
            const double h = last.box.height();
            const double gap = drawn.box.left() - last.box.right();
            if (std::abs(drawn.box.height() - h) < 0.1 * h && std::abs(drawn.box.bottom() - last.box.bottom()) < 0.1 * h
                && gap > -0.6 * h && gap < 0.45 * h) {
                last.text += text;
                last.box = last.box.united(drawn.box);
                return;
            }
        }
        content.texts << drawn;
    }

    VectorContent content;

private:
    // Without a state the identity transform is used.
    QTransform transform() const { return state ? state->transform() : QTransform(); }
    void addOpen(const QPolygonF &polyline)
    {
        if (polyline.size() < 2)
            return;
        // A two-point polyline is kept even when both ends coincide.
        if (polyline.size() > 2 && polyline.isClosed())
            return; // an outline, never a leader
        content.lines << polyline;
    }
};

class RecordingDevice : public QPaintDevice {
public:
    explicit RecordingDevice(QSize size) : m_size(size) {}
    ~RecordingDevice() override = default;
    QPaintEngine *paintEngine() const override { return &m_engine; }
    RecordingEngine &engine() { return m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        // The millimetre sizes follow from the fixed 96 dpi, truncated: a width of 960 gives 960 ×
        // 25.4 / 96 = 254.
        case PdmWidthMM: return int(m_size.width() * 25.4 / 96);
        case PdmHeightMM: return int(m_size.height() * 25.4 / 96);
        case PdmNumColors: return 0x7fffffff;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return QPaintDevice::metric(metric);
        }
    }

private:
    QSize m_size;
    // Mutable because paintEngine is const yet has to hand out a writable engine.
    mutable RecordingEngine m_engine;
};

} // namespace

VectorContent captureVector(const picture::Picture &picture)
{
    const QSize natural = picture.naturalSize();
    RecordingDevice device(natural);
    {
        QPainter painter(&device);
        picture.render(painter, QRectF(QPointF(0, 0), QSizeF(natural)));
    }
    // The content is moved out because the device and its engine end with this function.
    return std::move(device.engine().content);
}

} // namespace ecat::autoplace
