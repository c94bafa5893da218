/*
 * Draws sample assembly pictures through an abstract sink. sketchAssembly puts a central body on
 * the sheet, places parts on a ring around it, draws one leader and number per part and a title
 * block, and returns the callout positions. drawPartShape picks one of five outlines for a part.
 * PainterSink turns sink calls into black, unfilled QPainter strokes, and drawAssembly and
 * drawPartView use it to produce images. A QRandomGenerator seeded from the arguments makes the
 * same arguments give the same picture.
 */
#include "samples/assembly_drawing.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <cmath>

namespace ecat::samples {

namespace {

// kind % 5 chooses the outline: 0 rectangle, 1 ring of two circles, 2 bolt, 3 hexagon nut,
// anything else a bracket. A negative kind leaves a negative remainder and so also gets the
// bracket.
void drawPartShape(SketchSink &sink, QPointF centre, double size, int kind)
{
    const double x = centre.x(), y = centre.y();
    switch (kind % 5) {
    case 0: sink.polygon(QRectF(x - size, y - size * 0.6, size * 2, size * 1.2), 2); break;
    case 1:
        sink.ellipse(centre, size, size, 2);
        sink.ellipse(centre, size * 0.4, size * 0.4, 2);
        break;
    case 2: { // bolt: head and shank
        sink.polygon(QRectF(x - size * 0.5, y - size, size, size * 0.5), 2);
        sink.polygon(QRectF(x - size * 0.2, y - size * 0.5, size * 0.4, size * 1.5), 2);
        // Four slanted thread strokes, 0.3 size apart down the shank, each dropping 0.15 size
        // across it.
        for (int i = 0; i < 4; ++i)
            sink.line(QPointF(x - size * 0.2, y + i * size * 0.3), QPointF(x + size * 0.2, y + i * size * 0.3 + size * 0.15), 1);
        break;
    }
    case 3: { // hexagon nut
        QPolygonF hex;
        for (int i = 0; i < 6; ++i)
            hex << QPointF(x + size * std::cos(i * M_PI / 3), y + size * std::sin(i * M_PI / 3));
        sink.polygon(hex, 2);
        sink.ellipse(centre, size * 0.45, size * 0.45, 2);
        break;
    }
    default: { // bracket
        // An L-shaped profile: a full-width top bar 0.4 size high and a left leg down to y + 0.6
        // size.
        const QPolygonF bracket{{x - size, y + size * 0.6},       {x - size, y - size * 0.6},
                                {x + size, y - size * 0.6},       {x + size, y - size * 0.2},
                                {x - size * 0.6, y - size * 0.2}, {x - size * 0.6, y + size * 0.6}};
        sink.polygon(bracket, 2);
        sink.ellipse(QPointF(x + size * 0.6, y - size * 0.4), size * 0.1, size * 0.1, 1);
        break;
    }
    }
}

// Draws on a QPainter.
class PainterSink : public SketchSink {
public:
    // Keeps a reference only, so the painter must outlive the sink.
    explicit PainterSink(QPainter &painter) : m_painter(painter) {}
    void line(QPointF from, QPointF to, double width) override
    {
        m_painter.setPen(QPen(Qt::black, width));
        m_painter.drawLine(from, to);
    }
    void polygon(const QPolygonF &points, double width) override
    {
        m_painter.setPen(QPen(Qt::black, width));
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawPolygon(points);
    }
    void ellipse(QPointF centre, double rx, double ry, double width) override
    {
        m_painter.setPen(QPen(Qt::black, width));
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawEllipse(centre, rx, ry);
    }
    void text(const QRectF &box, const QString &text, int pixelHeight, bool bold) override
    {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setBold(bold);
        font.setPixelSize(pixelHeight);
        m_painter.setFont(font);
        m_painter.setPen(Qt::black);
        m_painter.drawText(box, Qt::AlignCenter, text);
    }

private:
    QPainter &m_painter;
};

} // namespace

// One pass draws the frame, body and axes, then for each part its shape, leader, dot and number,
// and finally the title block. The callouts are collected in the same order, numbered from 1.
QList<Callout> sketchAssembly(SketchSink &sink, const QString &title, int partCount, int seed, QSize size)
{
    QList<Callout> callouts;
    // The seed is mixed before use, so seed 1 starts the generator at 7936 and each seed gives its
    // own sequence.
    QRandomGenerator random(quint32(seed) * 7919u + 17u);
    const double w = size.width();
    const double h = size.height();
    const QPointF centre(w / 2, h / 2);

    // A thin frame along the sheet's edge gives every format the same extents.
    sink.polygon(QRectF(0.5, 0.5, w - 1, h - 1), 1);
    // The body is 28% by 24% of the sheet, centred (0.36 + 0.14 = 0.5), with a heavier line than
    // the parts; the two thin lines are its centre axes.
    sink.polygon(QRectF(w * 0.36, h * 0.38, w * 0.28, h * 0.24), 3);
    sink.line(QPointF(w * 0.3, h / 2), QPointF(w * 0.7, h / 2), 1);
    sink.line(QPointF(w / 2, h * 0.32), QPointF(w / 2, h * 0.68), 1);

    QFont numberFont(QStringLiteral("DejaVu Sans"));
    numberFont.setBold(true);
    // Number height is h / 40 rounded, at least 8 px: 23 px on a 900 px sheet.
    const int numberHeight = qMax(8, int(std::lround(h / 40.0)));
    numberFont.setPixelSize(numberHeight);
    const QFontMetrics metrics(numberFont);
    const double partSize = qMin(w, h) * 0.035;
    // The title block ends 10 px from the right and bottom edges: on 1200 × 900 it spans x
    // 662–1190, y 827–890.
    const QRectF block(w * 0.56 - 10, h - h * 0.07 - 10, w * 0.44, h * 0.07); // the title block

    for (int i = 0; i < partCount; ++i) {
        // Parts are spread evenly from the top (−π/2), clockwise in y-down pixels, each shifted by
        // up to 0.2 rad; with four parts, part 1 sits near angle 0, to the right.
        const double angle = (2 * M_PI * i) / qMax(1, partCount) - M_PI / 2 + random.bounded(0.2);
        // Parts lie on an ellipse between 24% and 30% of the width and height from the centre.
        const double ring = 0.24 + random.bounded(0.06);
        const QPointF part(centre.x() + std::cos(angle) * w * ring, centre.y() + std::sin(angle) * h * ring);
        // Adding i to the random kind varies shapes between neighbours; sizes run from 0.8 to 1.3
        // times partSize.
        drawPartShape(sink, part, partSize * (0.8 + random.bounded(0.5)), int(random.bounded(5)) + i);

        Callout callout;
        callout.number = QString::number(i + 1);
        callout.pointed = part.toPoint();
        // Leaders run outward along the part's own angle to 42% and are kept 40 px inside the
        // sheet edges.
        const double reach = 0.42;
        QPointF end(centre.x() + std::cos(angle) * w * reach, centre.y() + std::sin(angle) * h * reach);
        end.setX(qBound(40.0, end.x(), w - 40));
        end.setY(qBound(40.0, end.y(), h - 40));
        // The number stands beyond the end of its leader, away from the pointed place, and
        // clear of the title block: a leader that would put it there ends higher.
        const int tw = metrics.horizontalAdvance(callout.number);
        const int th = metrics.height();
        // The number is set on the side of the leader's end that faces away from the part; the
        // same test is repeated when it is drawn.
        const bool right = callout.pointed.x() <= int(std::lround(end.x()));
        const bool below = callout.pointed.y() < int(std::lround(end.y()));
        const QRectF numberBox(right ? end.x() : end.x() - tw, below ? end.y() : end.y() - th, tw, th);
        // Only the vertical position moves: the box is lifted until its bottom is 10 px above the
        // block.
        if (numberBox.intersects(block.adjusted(-10, -10, 10, 10)))
            end.setY(block.top() - 10 - (below ? th : 0));
        callout.label = end.toPoint();
        callouts << callout;

        sink.line(callout.pointed, callout.label, 1);
        sink.ellipse(QPointF(callout.pointed), 2.5, 2.5, 1);
        // A sink that declines numbers still gets each leader and its dot.
        if (!sink.drawsCalloutNumbers())
            continue;
        const int left = callout.pointed.x() <= callout.label.x() ? callout.label.x() : callout.label.x() - tw;
        const int top = callout.pointed.y() < callout.label.y() ? callout.label.y() : callout.label.y() - th;
        sink.text(QRectF(left, top, tw, th), callout.number, numberHeight, true);
    }

    // Title block in the lower right corner; long titles get a smaller font.
    QFont titleFont(QStringLiteral("DejaVu Sans"));
    // The title starts at h / 36 px (25 on a 900 px sheet) and shrinks one pixel at a time until
    // it fits the block less 12 px, or reaches 8.
    int pixels = qMax(8, int(h / 36));
    titleFont.setPixelSize(pixels);
    while (pixels > 8 && QFontMetrics(titleFont).horizontalAdvance(title) > block.width() - 12)
        titleFont.setPixelSize(--pixels);
    sink.polygon(block, 1);
    sink.text(block, title, pixels, false);
    return callouts;
}

// A white RGB32 image with antialiasing on; the painter must finish before the image is returned,
// which happens when it leaves scope.
AssemblyDrawing drawAssembly(const QString &title, int partCount, int seed, QSize size)
{
    AssemblyDrawing drawing;
    drawing.image = QImage(size, QImage::Format_RGB32);
    drawing.image.fill(Qt::white);
    QPainter painter(&drawing.image);
    painter.setRenderHint(QPainter::Antialiasing);
    PainterSink sink(painter);
    drawing.callouts = sketchAssembly(sink, title, partCount, seed, size);
    return drawing;
}

// The background tint tells the two views apart: bluish for an installation site, warm for an
// external view. A dashed grey frame is added for the site, and the title goes in a band at 82–96%
// of the height.
QImage drawPartView(const QString &title, int seed, bool installationSite, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(installationSite ? QColor(240, 244, 250) : QColor(250, 248, 240));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRandomGenerator random(quint32(seed) * 104729u + 3u);
    const QPointF centre(size.width() / 2.0, size.height() * 0.45);
    PainterSink sink(p);
    drawPartShape(sink, centre, qMin(size.width(), size.height()) * 0.25, int(random.bounded(5)));
    if (installationSite) {
        p.setPen(QPen(QColor(120, 120, 120), 2, Qt::DashLine));
        p.drawRect(QRectF(size.width() * 0.1, size.height() * 0.1, size.width() * 0.8, size.height() * 0.65));
    }
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(qMax(8, size.height() / 18));
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRectF(0, size.height() * 0.82, size.width(), size.height() * 0.14), Qt::AlignCenter, title);
    return image;
}

} // namespace ecat::samples
