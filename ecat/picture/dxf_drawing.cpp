#include "picture/dxf_model.h"
#include "picture/dxf_mtext.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <array>
#include <cmath>
#include <vector>

namespace ecat::picture {

namespace {

// x' = a·x + c·y + e, y' = b·x + d·y + f (QTransform's m11, m12, m21, m22, dx, dy).
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    QPointF map(QPointF p) const { return {a * p.x() + c * p.y() + e, b * p.x() + d * p.y() + f}; }
    QPointF vector(QPointF v) const { return {a * v.x() + c * v.y(), b * v.x() + d * v.y()}; }
    // This transform, then `next`.
    Affine then(const Affine &n) const
    {
        return {a * n.a + b * n.c, a * n.b + b * n.d, c * n.a + d * n.c, c * n.b + d * n.d,
                e * n.a + f * n.c + n.e, e * n.b + f * n.d + n.f};
    }
    bool sane() const
    {
        for (double v : {a, b, c, d, e, f})
            if (!std::isfinite(v) || std::abs(v) > 1e30)
                return false;
        return true;
    }
    QTransform toTransform() const { return QTransform(a, b, c, d, e, f); }
    static Affine from(const QTransform &t) { return {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()}; }
};

double length(QPointF v)
{
    return std::hypot(v.x(), v.y());
}

// An arc from a polyline's bulge as a curve: centre, axes and a rising parameter range.
struct Arc {
    QPointF centre, u, v;
    double t0 = 0, t1 = 0;
};

bool bulgeArc(QPointF from, QPointF to, double bulge, Arc *arc)
{
    const QPointF chord = to - from;
    const double l = length(chord);
    if (l == 0)
        return false;
    const QPointF normal(-chord.y() / l, chord.x() / l); // left of the chord
    const double offset = l / 2 * (1 - bulge * bulge) / (2 * bulge);
    arc->centre = (from + to) / 2 + normal * offset;
    const double r = l * (1 + bulge * bulge) / (4 * std::abs(bulge));
    const double start = std::atan2(from.y() - arc->centre.y(), from.x() - arc->centre.x());
    const double sweep = 4 * std::atan(bulge);
    arc->u = QPointF(r, 0);
    if (sweep >= 0) {
        arc->v = QPointF(0, r);
        arc->t0 = start;
        arc->t1 = start + sweep;
    } else { // clockwise: the same circle run with the parameter negated
        arc->v = QPointF(0, -r);
        arc->t0 = -start;
        arc->t1 = -start - sweep;
    }
    return true;
}

// An image's pixels (y down, its size in the drawing) to drawing units: its bottom row lies
// on the insertion point.
Affine imagePlacement(const DxfImage &image)
{
    const double h = image.pixels.height();
    return {image.u.x(), image.u.y(), -image.v.x(), -image.v.y(), image.origin.x() + image.v.x() * h,
            image.origin.y() + image.v.y() * h};
}

// Width of a text for the extents, without fonts, so the natural size is the same everywhere.
constexpr double kTextAdvance = 0.9;  // character width per cap height, on the generous side
constexpr double kLineSpacing = 5.0 / 3.0;

// Walks the model space through its inserts and hands transformed geometry to a sink.
template <typename Sink>
class Walker {
public:
    Walker(const DxfModel &model, Sink &sink) : m_model(model), m_sink(sink) {}

    void run(const Affine &t) { walk(m_model.modelSpace, t, 7, kDxfContinuous, kDxfWeightDefault, 0); }

private:
    void walk(const DxfBlock &block, const Affine &t, int byBlock, qint16 byBlockLinetype, qint16 byBlockWeight,
              int depth)
    {
        const DxfEntity *const end = block.entities.data() + block.entities.size();
        // Line type lengths are drawing units: their size on the device follows the transform.
        const double unit = std::sqrt(std::abs(t.a * t.d - t.b * t.c));
        for (const DxfEntity &e : block.entities) {
            if (m_budget <= 0)
                return;
            const int colour = e.colour == kDxfByBlock ? byBlock : e.colour;
            const qint16 linetype = e.linetype == kDxfLinetypeByBlock ? byBlockLinetype : e.linetype;
            const bool dashed = linetype >= 0 && size_t(linetype) < m_model.linetypes.size()
                && (e.kind == DxfKind::Line || e.kind == DxfKind::Curve || (e.kind == DxfKind::Polyline && !e.filled));
            m_sink.dash(dashed ? &m_model.linetypes[size_t(linetype)] : nullptr,
                        unit * e.linetypeScale * m_model.linetypeScale);
            const qint16 weight = e.weight == kDxfWeightByBlock ? byBlockWeight : e.weight;
            m_sink.weight(weight);
            switch (e.kind) {
            case DxfKind::Line:
                --m_budget;
                if (e.reach == 0 && e.a == e.b)
                    m_sink.dot(t.map(e.a), colour); // a line of no length, as the dots of hatch patterns
                else if (e.reach == 0)
                    m_sink.segment(t.map(e.a), t.map(e.b), colour);
                else
                    m_sink.endless(t.map(e.a), t.vector(e.b), e.reach == 2, colour);
                break;
            case DxfKind::Point:
                --m_budget;
                m_sink.point(t.map(e.a), colour);
                break;
            case DxfKind::Curve:
                m_budget -= 8 + m_sink.curve(t.map(e.a), t.vector(e.b), t.vector(e.c), e.t0, e.t1, colour);
                break;
            case DxfKind::Polyline:
                m_budget -= 1 + qint64(e.count);
                if (e.image >= 0 && size_t(e.image) < m_model.images.size()
                    && !m_model.images[size_t(e.image)].picture.isNull())
                    m_sink.image(m_model.images[size_t(e.image)], t);
                else if (e.filled)
                    fill(&e, end, t, colour);
                else if (!e.continues)
                    polyline(e, t, colour);
                break;
            case DxfKind::Solid: {
                --m_budget;
                QPointF corners[4];
                for (quint32 i = 0; i < 4; ++i)
                    corners[i] = t.map(m_model.vertices[e.index + i].p);
                m_sink.polygon(corners, 4, colour);
                break;
            }
            case DxfKind::Text:
                m_budget -= 16;
                m_sink.text(m_model.texts[e.index], t, colour);
                break;
            case DxfKind::Insert:
                --m_budget;
                insert(m_model.inserts[e.index], t, colour, linetype, weight, depth);
                break;
            }
        }
    }

    void polyline(const DxfEntity &e, const Affine &t, int colour)
    {
        const DxfVertex *v = m_model.vertices.data() + e.index;
        const quint32 n = e.count;
        const quint32 segments = e.closed ? n : n - 1;
        QPointF from = t.map(v[0].p);
        const QPointF first = from;
        for (quint32 i = 0; i < segments; ++i) {
            const quint32 j = i + 1 == n ? 0 : i + 1;
            const QPointF to = j == 0 ? first : t.map(v[j].p);
            Arc arc;
            if (v[i].bulge != 0 && bulgeArc(v[i].p, v[j].p, v[i].bulge, &arc))
                m_budget -= m_sink.curve(t.map(arc.centre), t.vector(arc.u), t.vector(arc.v), arc.t0, arc.t1, colour);
            else
                m_sink.segment(from, to, colour);
            from = to;
        }
    }

    // A solid hatch: the loop `first` and the loops that continue it, filled even-odd.
    void fill(const DxfEntity *first, const DxfEntity *end, const Affine &t, int colour)
    {
        if (first->continues)
            return; // drawn with the loop it continues
        QPainterPath path;
        path.setFillRule(Qt::OddEvenFill);
        for (const DxfEntity *e = first; e != end && (e == first || e->continues); ++e) {
            const DxfVertex *v = m_model.vertices.data() + e->index;
            QPolygonF polygon(qsizetype(e->count));
            for (quint32 i = 0; i < e->count; ++i)
                polygon[i] = t.map(v[i].p);
            path.addPolygon(polygon);
            path.closeSubpath();
            if (e != first)
                m_budget -= 1 + qint64(e->count);
        }
        m_sink.fill(path, first->masks ? -1 : colour);
    }

    void insert(const DxfInsert &ins, const Affine &t, int colour, qint16 linetype, qint16 weight, int depth)
    {
        if (ins.block < 0 || depth >= kDxfMaxInsertDepth)
            return;
        for (int i = 0; i < depth; ++i)
            if (m_stack[i] == ins.block)
                return; // the block is being drawn already: it inserts itself
        const DxfBlock &block = m_model.blocks[size_t(ins.block)];
        const double cs = std::cos(ins.angle), sn = std::sin(ins.angle);
        const double mirror = ins.mirrored ? -1 : 1;
        // Block point p lands on position + M·R·(offset + S·(p − base)).
        Affine linear{mirror * cs * ins.sx, sn * ins.sx, -mirror * sn * ins.sy, cs * ins.sy, 0, 0};
        m_stack[depth] = ins.block;
        const QPointF origin = ins.position - linear.vector(block.base);
        for (int row = 0; row < ins.rows; ++row) {
            for (int col = 0; col < ins.cols; ++col) {
                if (--m_budget <= 0)
                    return;
                const QPointF offset(col * ins.colSpacing, row * ins.rowSpacing);
                const QPointF turned(mirror * (cs * offset.x() - sn * offset.y()), sn * offset.x() + cs * offset.y());
                Affine local = linear;
                const QPointF shift = origin + turned;
                local.e = shift.x();
                local.f = shift.y();
                const Affine full = local.then(t);
                if (full.sane())
                    walk(block, full, colour, linetype, weight, depth + 1);
            }
        }
    }

    const DxfModel &m_model;
    Sink &m_sink;
    qint64 m_budget = kDxfDrawBudget;
    int m_stack[kDxfMaxInsertDepth] = {};
};

// Lines of a text and the box they take in text units (x along the baseline, y up, origin at
// the anchor), estimated without fonts.
QRectF estimatedTextBox(const DxfText &text)
{
    const double h = text.height;
    double width = text.longestLine * h * kTextAdvance * text.widthFactor;
    if (text.fit)
        width = length(text.second - text.position);
    const double spacing = h * kLineSpacing * text.lineSpacing;
    const double total = h + spacing * (text.lineCount - 1);
    double left = 0;
    if (text.hAlign == 1)
        left = -width / 2;
    else if (text.hAlign == 2)
        left = -width;
    double top = h; // baseline and bottom: the first line stands on the anchor
    if (text.vAlign == 2)
        top = total / 2;
    else if (text.vAlign == 3)
        top = 0;
    else if (text.lineCount > 1)
        top = total;
    return QRectF(left, top - total, width, total);
}

// Text units to block units.
Affine textFrame(const DxfText &text)
{
    double angle = text.angle;
    if (text.fit)
        angle = std::atan2(text.second.y() - text.position.y(), text.second.x() - text.position.x());
    const double cs = std::cos(angle), sn = std::sin(angle);
    return {cs, sn, -sn, cs, text.position.x(), text.position.y()};
}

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
        for (double base : {std::atan2(v.x(), u.x()), std::atan2(v.y(), u.y())}) {
            for (int k = 0; k < 2; ++k) {
                double t = base + k * M_PI;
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
        for (QPointF corner : {area.topLeft(), area.topRight(), area.bottomRight(), area.bottomLeft()})
            add(t.map(imagePlacement(image).map(corner)));
    }

    void text(const DxfText &text, const Affine &t, int)
    {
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
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
            return;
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

// Clips a segment to a rectangle (Liang–Barsky); false when nothing of it is inside.
bool clip(QPointF &a, QPointF &b, const QRectF &r)
{
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    double t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    if (t1 < 1)
        b = QPointF(a.x() + t1 * dx, a.y() + t1 * dy);
    if (t0 > 0)
        a = QPointF(a.x() + t0 * dx, a.y() + t0 * dy);
    return true;
}

// The colour an index is drawn in on white: the lightest (yellow, cyan, light greens) are
// darkened until they read, keeping their hue.
QColor shownColour(int index)
{
    const QColor colour = aciColour(index);
    const double luminance = (0.2126 * colour.red() + 0.7152 * colour.green() + 0.0722 * colour.blue()) / 255;
    constexpr double kLightest = 0.75, kShown = 0.55;
    if (luminance <= kLightest)
        return colour;
    const double k = kShown / luminance;
    return QColor(int(colour.red() * k), int(colour.green() * k), int(colour.blue() * k));
}

// Draws in device pixels: lines and points of one colour gathered into batches.
class PainterSink {
public:
    PainterSink(QPainter &painter, const QRectF &device) : m_painter(painter), m_device(device)
    {
        m_lines.reserve(kBatch);
    }

    ~PainterSink() { flush(); }

    // The weight of the lines that follow as screen pixels (96 to the inch): thin lines stay one
    // pixel, heavy ones get up to five.
    void weight(qint16 hundredths)
    {
        m_nextWidth = hundredths <= 0 ? 1 : std::clamp(int(std::lround(hundredths / 100.0 * 96 / 25.4)), 1, 5);
    }

    // The line type of the lines that follow, its lengths times `scale` in device pixels; none
    // for continuous lines. A pattern too fine to see, or too coarse to show, is drawn solid.
    void dash(const DxfLinetype *linetype, double scale)
    {
        m_dashes.clear();
        if (!linetype || !std::isfinite(scale))
            return;
        double period = 0;
        for (double d : linetype->dashes)
            period += std::abs(d) * scale;
        if (period < 3 || period > 1e6)
            return;
        for (double d : linetype->dashes)
            m_dashes.push_back(d * scale);
        m_dashPeriod = period;
        m_dashItem = 0;
        m_dashLeft = std::abs(m_dashes[0]);
    }

    void segment(QPointF a, QPointF b, int colour)
    {
        if (!m_dashes.empty()) {
            dashedSegment(a, b, colour);
            return;
        }
        solidSegment(a, b, colour);
    }

    // A ray from p along `direction`, or a line through p both ways, as far as the device goes.
    void endless(QPointF p, QPointF direction, bool bothWays, int colour)
    {
        const double norm = length(direction);
        if (!(norm > 0) || !std::isfinite(norm))
            return;
        const double far = 4 * (m_device.width() + m_device.height() + std::abs(p.x()) + std::abs(p.y()));
        const QPointF reach = direction * (far / norm);
        segment(bothWays ? p - reach : p, p + reach, colour);
    }

    void solidSegment(QPointF a, QPointF b, int colour)
    {
        if (!clip(a, b, m_device))
            return;
        use(colour);
        m_lines.append(QLineF(a, b));
        if (m_lines.size() >= kBatch)
            flush();
    }

    // The pieces of a line that its line type draws; the pattern goes on from the last line of
    // the same entity, so a polyline or a curve is dashed as one line.
    void dashedSegment(QPointF a, QPointF b, int colour)
    {
        const QPointF start = a;
        if (!clip(a, b, m_device)) {
            advanceDash(length(b - start));
            return;
        }
        advanceDash(length(a - start)); // the part outside the device
        const double total = length(b - a);
        if (total / m_dashPeriod > 100'000) {
            solidSegment(a, b, colour);
            return;
        }
        const QPointF direction = total > 0 ? (b - a) / total : QPointF();
        double at = 0;
        while (at < total) {
            const double item = m_dashes[size_t(m_dashItem)];
            // A dash too short to see is a dot: drawn where it starts, round.
            const bool isDot = item >= 0 && item < kDotLength;
            if (isDot && m_dashLeft == item)
                dot(a + direction * at, colour);
            if (item == 0 && m_dashLeft == 0) {
                nextDash();
                continue;
            }
            const double step = std::min(m_dashLeft, total - at);
            if (!(at + step > at))
                break; // what is left is below the precision of the numbers
            if (item > 0 && !isDot)
                solidSegment(a + direction * at, a + direction * (at + step), colour);
            at += step;
            m_dashLeft -= step;
            if (m_dashLeft <= 1e-9)
                nextDash();
        }
    }

    void nextDash()
    {
        m_dashItem = (m_dashItem + 1) % int(m_dashes.size());
        m_dashLeft = std::abs(m_dashes[size_t(m_dashItem)]);
    }

    void advanceDash(double distance)
    {
        distance = std::fmod(distance, m_dashPeriod);
        for (int guard = 0; distance > 0 && guard <= kDxfMaxDashes * 2; ++guard) {
            const double step = std::min(m_dashLeft, distance);
            distance -= step;
            m_dashLeft -= step;
            if (m_dashLeft <= 1e-9)
                nextDash();
        }
    }

    void point(QPointF p, int colour)
    {
        if (!m_device.contains(p))
            return;
        use(colour);
        m_points.append(p);
        if (m_points.size() >= kBatch)
            flush();
    }

    void dot(QPointF p, int colour)
    {
        if (!m_device.contains(p))
            return;
        use(colour);
        m_dots.append(p);
        if (m_dots.size() >= kBatch)
            flush();
    }

    // Draws an elliptic arc as segments; returns the work beyond that of one entity, so that
    // many large curves use up the drawing's budget sooner.
    qint64 curve(QPointF c, QPointF u, QPointF v, double t0, double t1, int colour)
    {
        const double r = std::max(length(u), length(v));
        if (!std::isfinite(r))
            return 0;
        // A curve far outside the device is left out whole.
        if (c.x() + r < m_device.left() || c.x() - r > m_device.right() || c.y() + r < m_device.top()
            || c.y() - r > m_device.bottom())
            return 0;
        // Segments short enough to stay within a quarter pixel of the curve.
        const double tolerance = 0.25;
        const double step = r > tolerance ? 2 * std::acos(1 - tolerance / r) : M_PI / 2;
        const double sweep = t1 - t0;
        const int n = int(std::clamp(std::ceil(sweep / std::max(step, 1e-6)), 4.0, 2048.0));
        const double h = sweep / n;
        const double ch = std::cos(h), sh = std::sin(h);
        double cs = std::cos(t0), sn = std::sin(t0);
        QPointF from = c + u * cs + v * sn;
        for (int i = 1; i <= n; ++i) {
            const double nc = cs * ch - sn * sh;
            sn = sn * ch + cs * sh;
            cs = nc;
            const QPointF to = i == n ? c + u * std::cos(t1) + v * std::sin(t1) : c + u * cs + v * sn;
            segment(from, to, colour);
            from = to;
        }
        return n / 4;
    }

    void fill(const QPainterPath &path, int colour)
    {
        if (!path.boundingRect().intersects(m_device.adjusted(-1, -1, 1, 1)))
            return;
        flush();
        m_painter.fillPath(path, colour < 0 ? QColor(Qt::white) : shownColour(colour)); // < 0: a wipeout
        m_colour = -1;
    }

    void polygon(const QPointF *p, int n, int colour)
    {
        QPolygonF polygon(n);
        for (int i = 0; i < n; ++i)
            polygon[i] = p[i];
        if (!polygon.boundingRect().intersects(m_device.adjusted(-1, -1, 1, 1)))
            return;
        flush();
        const QColor c = shownColour(colour);
        m_painter.setPen(pen(c));
        m_painter.setBrush(c);
        m_painter.drawPolygon(polygon);
        m_painter.setBrush(Qt::NoBrush);
        m_colour = -1;
    }

    void image(const DxfImage &image, const Affine &t)
    {
        const Affine placed = imagePlacement(image).then(t);
        const QRectF area(0, 0, image.pixels.width(), image.pixels.height());
        QPolygonF outline;
        for (QPointF corner : {area.topLeft(), area.topRight(), area.bottomRight(), area.bottomLeft()})
            outline << placed.map(corner);
        if (!outline.boundingRect().intersects(m_device) || !placed.sane())
            return;
        flush();
        m_painter.setWorldTransform(placed.toTransform());
        m_painter.setRenderHint(QPainter::SmoothPixmapTransform);
        m_painter.drawImage(area, image.picture);
        m_painter.setWorldTransform(QTransform());
        m_colour = -1;
    }

    void text(const DxfText &text, const Affine &t, int colour)
    {
        const Affine frame = textFrame(text).then(t);
        const double unit = length(frame.vector(QPointF(0, 1)));
        const double pixels = text.height * unit; // cap height on the device
        if (!(pixels >= 1.5) || !std::isfinite(pixels))
            return; // too small to read
        if (m_capRatio == 0) {
            m_font.setFamily(QStringLiteral("DejaVu Sans"));
            m_font.setPixelSize(100);
            m_capRatio = std::max(0.3, QFontMetricsF(m_font).capHeight() / 100);
        }
        const QRectF box = estimatedTextBox(text);
        QPolygonF outline;
        for (QPointF corner : {box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()})
            outline << frame.map(corner);
        if (!outline.boundingRect().intersects(m_device))
            return;

        flush();
        const int fontPixels = int(std::clamp(std::round(pixels / m_capRatio), 1.0, 2000.0));
        if (m_font.pixelSize() != fontPixels)
            m_font.setPixelSize(fontPixels);
        const QFontMetricsF metrics(m_font);
        const double k = text.height / (m_capRatio * fontPixels); // text units per font pixel
        const QStringList lines = text.text.split(QLatin1Char('\n'));
        double widthFactor = text.widthFactor;
        if (text.fit) {
            const double advance = dxfLineAdvance(lines.first(), m_font) * k;
            if (advance > 0)
                widthFactor = length(text.second - text.position) / advance;
        }
        // Font pixels (y down) to text units (y up), then to the device.
        const Affine glyphs = Affine{k * widthFactor, 0, 0, -k, 0, 0}.then(frame);
        const double cap = m_capRatio * fontPixels;
        const double spacing = kLineSpacing * text.lineSpacing * cap;
        const double total = cap + spacing * double(lines.size() - 1);
        double baseline = 0;
        switch (text.vAlign) {
        case 1: baseline = -metrics.descent() - spacing * double(lines.size() - 1); break;
        case 2: baseline = cap - total / 2; break;
        case 3: baseline = cap; break;
        default: baseline = -spacing * double(lines.size() - 1); break;
        }
        m_painter.setWorldTransform(glyphs.toTransform());
        m_painter.setFont(m_font);
        m_painter.setPen(shownColour(colour));
        for (const QString &line : lines) {
            double x = 0;
            if (text.hAlign != 0) {
                const double w = dxfLineAdvance(line, m_font);
                x = text.hAlign == 1 ? -w / 2 : -w;
            }
            drawDxfLine(m_painter, QPointF(x, baseline), line, m_font, cap);
            baseline += spacing;
        }
        m_painter.setWorldTransform(QTransform());
        m_colour = -1;
    }

    void flush()
    {
        if (m_lines.isEmpty() && m_points.isEmpty() && m_dots.isEmpty())
            return;
        m_painter.setPen(pen(shownColour(m_colour), m_width));
        if (!m_lines.isEmpty())
            m_painter.drawLines(m_lines);
        if (!m_points.isEmpty())
            m_painter.drawPoints(m_points.constData(), int(m_points.size()));
        if (!m_dots.isEmpty()) {
            // As wide as the line, and never smaller than a smoothed dot shows clearly.
            QPen round(shownColour(m_colour), std::max(2, m_width));
            round.setCosmetic(true);
            round.setCapStyle(Qt::RoundCap);
            m_painter.setPen(round);
            m_painter.drawPoints(m_dots.constData(), int(m_dots.size()));
        }
        m_lines.clear();
        m_points.clear();
        m_dots.clear();
    }

private:
    static constexpr qsizetype kBatch = 8192;
    static constexpr double kDotLength = 0.5; // device pixels

    static QPen pen(const QColor &colour, int width = 1)
    {
        QPen p(colour, width);
        p.setCosmetic(true);
        p.setCapStyle(Qt::FlatCap);
        return p;
    }

    void use(int colour)
    {
        if (colour != m_colour || m_width != m_nextWidth) {
            flush();
            m_colour = colour;
            m_width = m_nextWidth;
        }
    }

    QPainter &m_painter;
    QRectF m_device;
    QList<QLineF> m_lines;
    QList<QPointF> m_points;
    QList<QPointF> m_dots;
    int m_colour = -1;
    int m_width = 1;
    int m_nextWidth = 1;
    std::vector<double> m_dashes; // device pixels; empty: continuous
    double m_dashPeriod = 0;
    int m_dashItem = 0;
    double m_dashLeft = 0;
    QFont m_font;
    double m_capRatio = 0; // cap height per font pixel, measured at the first text
};

} // namespace

bool computeDxfExtents(const DxfModel &model, QRectF *extents)
{
    ExtentsSink sink;
    Walker<ExtentsSink>(model, sink).run(Affine());
    if (!sink.any) {
        *extents = QRectF();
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
    if (e.width() > 0 && e.height() > 0)
        scale = std::min(area.width() / e.width(), area.height() / e.height());
    else if (e.width() > 0)
        scale = area.width() / e.width();
    else if (e.height() > 0)
        scale = area.height() / e.height();
    const QPointF centre = area.center();
    // Drawing units, y up, to the target, y down, centred.
    const Affine view{scale, 0, 0, -scale, centre.x() - scale * e.center().x(), centre.y() + scale * e.center().y()};
    const Affine device = view.then(Affine::from(painter.worldTransform()));
    if (!device.sane())
        return;

    QRectF bounds(-1e7, -1e7, 2e7, 2e7);
    if (const QPaintDevice *d = painter.device())
        bounds = QRectF(-2, -2, d->width() + 4, d->height() + 4);

    painter.save();
    painter.setWorldTransform(QTransform());
    painter.setBrush(Qt::NoBrush);
    {
        PainterSink sink(painter, bounds);
        Walker<PainterSink>(*m_model, sink).run(device);
    }
    painter.restore();
}

QRectF dxfDrawingArea(const QRectF &target)
{
    if (!(target.width() > 2 && target.height() > 2))
        return target;
    const double margin = std::clamp(std::min(target.width(), target.height()) / 50, 0.5, 4.0);
    return target.adjusted(margin, margin, -margin, -margin);
}

QColor aciColour(int index)
{
    // The AutoCAD colour index: 1–9 named colours, 10–249 24 hues in steps of 15° with five
    // values, each full and half saturated, 250–255 greys.
    static const std::array<QRgb, 256> table = [] {
        std::array<QRgb, 256> t{};
        const QRgb named[10] = {qRgb(0, 0, 0),     qRgb(255, 0, 0),   qRgb(255, 255, 0), qRgb(0, 255, 0),
                                qRgb(0, 255, 255), qRgb(0, 0, 255),   qRgb(255, 0, 255), qRgb(0, 0, 0),
                                qRgb(128, 128, 128), qRgb(192, 192, 192)};
        for (int i = 0; i < 10; ++i)
            t[size_t(i)] = named[i];
        const double values[5] = {1.0, 0.65, 0.5, 0.3, 0.15};
        for (int i = 10; i < 250; ++i) {
            const double hue = (i / 10 - 1) * 15.0;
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
    if (index < 0 || index > 255)
        return QColor(Qt::black);
    return QColor(table[size_t(index)]);
}

} // namespace ecat::picture
