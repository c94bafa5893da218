#include "picture/dxf_painter.h"

#include "picture/dxf_drawing.h"
#include "picture/dxf_mtext.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <vector>

namespace ecat::picture::dxf {

namespace {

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

void paintModel(const DxfModel &model, QPainter &painter, const Affine &device, const QRectF &bounds)
{
    PainterSink sink(painter, bounds);
    Walker<PainterSink>(model, sink).run(device);
}

} // namespace ecat::picture::dxf
