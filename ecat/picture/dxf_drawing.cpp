/*
 * Measures and paints a DXF model. ExtentsSink is a Walker sink that ignores styling calls and
 * gathers every point of segments, fills, arcs, images and text boxes into one bounding box, which
 * computeDxfExtents reports. DxfDrawing sizes itself from the model's extents, and render fits
 * them into a target with one scale and y flipped, handing dxf::paintModel a single device
 * transform. aciColour maps colour indices to RGB through a table built once.
 */
#include "picture/dxf_drawing.h"

#include "picture/dxf_painter.h"
#include "picture/dxf_walker.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>

namespace ecat::picture {

namespace {

using namespace dxf;

class ExtentsSink {
public:
    void dash(const DxfLinetype *, double) {}
    void endless(QPointF, QPointF, bool, int) {} // no extent of their own
    void weight(qint16) {}
    void segment(QPointF a, QPointF b, int) { add(a), add(b); }
    void point(QPointF p, int) { add(p); }
    void dot(QPointF p, int) { add(p); }
    void polygon(const QPointF *p, int n, int)
    {
        for (int i = 0; i < n; ++i)
            add(p[i]);
    }
    void fill(const QPainterPath &path, int)
    {
        const QRectF box = path.boundingRect();
        add(box.topLeft());
        add(box.bottomRight());
    }

    // The exact box of an elliptic arc: its ends and the points where x or y turn.
    qint64 curve(QPointF c, QPointF u, QPointF v, double t0, double t1, int)
    {
        const auto at = [&](double t) { return c + u * std::cos(t) + v * std::sin(t); };
        add(at(t0));
        add(at(t1));
        // x(t) turns where −u.x·sin t + v.x·cos t is zero, that is at atan2(v.x, u.x) and half a
        // turn later; y turns likewise.
        for (double base : {std::atan2(v.x(), u.x()), std::atan2(v.y(), u.y())}) {
            for (int k = 0; k < 2; ++k) {
                double t = base + k * M_PI;
                // Each turning angle is brought into [t0, t0 + 2π), so one comparison with t1
                // decides whether the arc passes it. Example: a circle of radius r from 0 to π/2
                // has x turns at 0 and π and y turns at π/2 and 3π/2; only 0 and π/2 fall inside,
                // so the box runs from c to c + (r, r).
                t = t0 + std::fmod(std::fmod(t - t0, 2 * M_PI) + 2 * M_PI, 2 * M_PI);
                if (t <= t1)
                    add(at(t));
            }
        }
        return 0;
    }

    void image(const DxfImage &image, const Affine &t)
    {
        const QRectF area(0, 0, image.pixels.width(), image.pixels.height());
        // The pixel corners go through the image's placement and then the walker's transform, so a
        // rotated image adds its rotated corners.
        for (QPointF corner : {area.topLeft(), area.topRight(), area.bottomRight(), area.bottomLeft()})
            add(t.map(imagePlacement(image).map(corner)));
    }

    void text(const DxfText &text, const Affine &t, int)
    {
        // Text has only an estimated box, so its share of the extent is approximate.
        const QRectF box = estimatedTextBox(text);
        const Affine frame = textFrame(text).then(t);
        for (QPointF corner : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()})
            add(frame.map(corner));
    }

    bool any = false;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;

private:
    void add(QPointF p)
    {
        // Non-finite points are dropped, so one bad coordinate cannot spoil the box.
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
            return;
        // The first point sets the box, and the min and max of later points widen it.
        if (!any) {
            x0 = x1 = p.x();
            y0 = y1 = p.y();
            any = true;
            return;
        }
        x0 = std::min(x0, p.x());
        x1 = std::max(x1, p.x());
        y0 = std::min(y0, p.y());
        y1 = std::max(y1, p.y());
    }
};

} // namespace

bool computeDxfExtents(const DxfModel &model, QRectF *extents)
{
    ExtentsSink sink;
    // Starting from the identity keeps the box in drawing units.
    Walker<ExtentsSink>(model, sink).run(Affine());
    if (!sink.any) {
        *extents = QRectF();
        // With no finite point, the result is an empty rectangle and false.
        return false;
    }
    *extents = QRectF(QPointF(sink.x0, sink.y0), QPointF(sink.x1, sink.y1));
    return true;
}

DxfDrawing::DxfDrawing() : m_model(std::make_unique<DxfModel>()) {}
DxfDrawing::~DxfDrawing() = default;
DxfDrawing::DxfDrawing(DxfDrawing &&) noexcept = default;
DxfDrawing &DxfDrawing::operator=(DxfDrawing &&) noexcept = default;

QRectF DxfDrawing::extents() const
{
    return m_model->hasExtents ? m_model->extents : QRectF();
}

QSize DxfDrawing::naturalSize() const
{
    if (!m_model->hasExtents)
        return QSize(1, 1);
    const double w = m_model->extents.width(), h = m_model->extents.height();
    const int side = kDxfNaturalLongSide;
    if (w <= 0 && h <= 0)
        return QSize(side, side);
    // Example: extents 200 by 100 give side by round(side / 2); a zero height gives a strip one
    // pixel high.
    if (w >= h)
        return QSize(side, std::max(1, int(std::lround(side * h / w))));
    return QSize(std::max(1, int(std::lround(side * w / h))), side);
}

int DxfDrawing::entityCount() const
{
    return m_model->entityCount;
}

void DxfDrawing::render(QPainter &painter, const QRectF &target) const
{
    if (!m_model->hasExtents || !target.isValid())
        return;
    const QRectF area = dxfDrawingArea(target);
    const QRectF &e = m_model->extents;
    double scale = 1;
    // The scale fits the whole box into the area. A box flat in one direction is fitted by the
    // other, and a single point keeps scale 1.
    if (e.width() > 0 && e.height() > 0)
        scale = std::min(area.width() / e.width(), area.height() / e.height());
    else if (e.width() > 0)
        scale = area.width() / e.width();
    else if (e.height() > 0)
        scale = area.height() / e.height();
    // Example: extents (0,0)–(100,50) in a 200 by 200 area at the origin give scale 2 and map
    // (0,0) to (0,150) and (100,50) to (200,50), which centres the drawing vertically.
    const QPointF centre = area.center();
    // Drawing units, y up, to the target, y down, centred.
    const Affine view{scale, 0, 0, -scale, centre.x() - scale * e.center().x(), centre.y() + scale * e.center().y()};
    const Affine device = view.then(Affine::from(painter.worldTransform()));
    // A degenerate or non-finite combined transform paints nothing.
    if (!device.sane())
        return;

    // With no device the bounds stay very wide; with a device they are its pixels plus two on each
    // side.
    QRectF bounds(-1e7, -1e7, 2e7, 2e7);
    if (const QPaintDevice *d = painter.device())
        bounds = QRectF(-2, -2, d->width() + 4, d->height() + 4);

    painter.save();
    // The world transform is cleared because device already includes it; save and restore give the
    // caller back its painter state.
    painter.setWorldTransform(QTransform());
    painter.setBrush(Qt::NoBrush);
    dxf::paintModel(*m_model, painter, device, bounds);
    painter.restore();
}

QRectF dxfDrawingArea(const QRectF &target)
{
    // Targets two pixels wide or high or less, or with NaN sides, are used as they are.
    if (!(target.width() > 2 && target.height() > 2))
        return target;
    // Example: a 100 by 60 target is shrunk by 60 / 50 = 1.2 on each side, and a 1000 by 1000 one
    // is capped at 4.
    const double margin = std::clamp(std::min(target.width(), target.height()) / 50, 0.5, 4.0);
    return target.adjusted(margin, margin, -margin, -margin);
}

QColor aciColour(int index)
{
    // The AutoCAD colour index: 1–9 named colours, 10–249 24 hues in steps of 15° with five
    // values, each full and half saturated, 250–255 greys.
    static const std::array<QRgb, 256> table = [] {
        // Built once, on the first call.
        std::array<QRgb, 256> t{};
        const QRgb named[10] = {qRgb(0, 0, 0),     qRgb(255, 0, 0),   qRgb(255, 255, 0), qRgb(0, 255, 0),
                                qRgb(0, 255, 255), qRgb(0, 0, 255),   qRgb(255, 0, 255), qRgb(0, 0, 0),
                                qRgb(128, 128, 128), qRgb(192, 192, 192)};
        for (int i = 0; i < 10; ++i)
            t[size_t(i)] = named[i];
        const double values[5] = {1.0, 0.65, 0.5, 0.3, 0.15};
        for (int i = 10; i < 250; ++i) {
            // Example: index 10 has hue 0, high 255 and low 0, giving (255, 0, 0); index 11 has
            // the same hue with low 127.5, giving (255, 127, 127); index 20 has hue 15, sector 0
            // and f 0.25, giving (255, 63, 0).
            const double hue = (i / 10 - 1) * 15.0;
            // The last digit picks the value: 0 and 1 take the first, 8 and 9 the fifth, and odd
            // digits set low to half of high.
            const double high = 255 * values[(i % 10) / 2];
            const double low = (i % 2) ? high * 0.5 : 0;
            const int sector = int(hue / 60);
            const double f = (hue - sector * 60) / 60;
            const double rise = low + (high - low) * f, fall = low + (high - low) * (1 - f);
            double r = 0, g = 0, b = 0;
            switch (sector) {
            case 0: r = high, g = rise, b = low; break;
            case 1: r = fall, g = high, b = low; break;
            case 2: r = low, g = high, b = rise; break;
            case 3: r = low, g = fall, b = high; break;
            case 4: r = rise, g = low, b = high; break;
            default: r = high, g = low, b = fall; break;
            }
            t[size_t(i)] = qRgb(int(r), int(g), int(b));
        }
        const int greys[6] = {51, 80, 105, 130, 190, 0}; // 255 is white: drawn black
        for (int i = 0; i < 6; ++i)
            t[size_t(250 + i)] = qRgb(greys[i], greys[i], greys[i]);
        return t;
    }();
    // Indices outside 0 to 255 draw black.
    if (index < 0 || index > 255)
        return QColor(Qt::black);
    return QColor(table[size_t(index)]);
}

} // namespace ecat::picture
