#include "samples/assembly_drawing.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <cmath>

namespace ecat::samples {

namespace {

void drawPartShape(QPainter &p, QPointF centre, double size, int kind)
{
    switch (kind % 5) {
    case 0: p.drawRect(QRectF(centre.x() - size, centre.y() - size * 0.6, size * 2, size * 1.2)); break;
    case 1:
        p.drawEllipse(centre, size, size);
        p.drawEllipse(centre, size * 0.4, size * 0.4);
        break;
    case 2: { // bolt: head and shank
        p.drawRect(QRectF(centre.x() - size * 0.5, centre.y() - size, size, size * 0.5));
        p.drawRect(QRectF(centre.x() - size * 0.2, centre.y() - size * 0.5, size * 0.4, size * 1.5));
        for (int i = 0; i < 4; ++i)
            p.drawLine(QPointF(centre.x() - size * 0.2, centre.y() + i * size * 0.3),
                       QPointF(centre.x() + size * 0.2, centre.y() + i * size * 0.3 + size * 0.15));
        break;
    }
    case 3: { // hexagon nut
        QPolygonF hex;
        for (int i = 0; i < 6; ++i)
            hex << QPointF(centre.x() + size * std::cos(i * M_PI / 3), centre.y() + size * std::sin(i * M_PI / 3));
        p.drawPolygon(hex);
        p.drawEllipse(centre, size * 0.45, size * 0.45);
        break;
    }
    default: { // bracket
        QPainterPath path;
        path.moveTo(centre.x() - size, centre.y() + size * 0.6);
        path.lineTo(centre.x() - size, centre.y() - size * 0.6);
        path.lineTo(centre.x() + size, centre.y() - size * 0.6);
        path.lineTo(centre.x() + size, centre.y() - size * 0.2);
        path.lineTo(centre.x() - size * 0.6, centre.y() - size * 0.2);
        path.lineTo(centre.x() - size * 0.6, centre.y() + size * 0.6);
        path.closeSubpath();
        p.drawPath(path);
        p.drawEllipse(QPointF(centre.x() + size * 0.6, centre.y() - size * 0.4), size * 0.1, size * 0.1);
        break;
    }
    }
}

} // namespace

AssemblyDrawing drawAssembly(const QString &title, int partCount, int seed, QSize size)
{
    AssemblyDrawing drawing;
    drawing.image = QImage(size, QImage::Format_RGB32);
    drawing.image.fill(Qt::white);
    QRandomGenerator random(quint32(seed) * 7919u + 17u);
    QPainter p(&drawing.image);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = size.width();
    const double h = size.height();
    const QPointF centre(w / 2, h / 2);

    // The body of the assembly.
    p.setPen(QPen(Qt::black, 3));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(w * 0.36, h * 0.38, w * 0.28, h * 0.24), 18, 18);
    p.setPen(QPen(Qt::black, 1, Qt::DashDotLine));
    p.drawLine(QPointF(w * 0.3, h / 2), QPointF(w * 0.7, h / 2));
    p.drawLine(QPointF(w / 2, h * 0.32), QPointF(w / 2, h * 0.68));

    QFont numberFont(QStringLiteral("DejaVu Sans"));
    numberFont.setBold(true);
    numberFont.setPixelSize(qMax(8, int(std::lround(h / 40.0))));
    const QFontMetrics metrics(numberFont);
    const double partSize = qMin(w, h) * 0.035;

    for (int i = 0; i < partCount; ++i) {
        const double angle = (2 * M_PI * i) / qMax(1, partCount) - M_PI / 2 + random.bounded(0.2);
        const double ring = 0.24 + random.bounded(0.06);
        const QPointF part(centre.x() + std::cos(angle) * w * ring, centre.y() + std::sin(angle) * h * ring);
        p.setPen(QPen(Qt::black, 2));
        drawPartShape(p, part, partSize * (0.8 + random.bounded(0.5)), int(random.bounded(5)) + i);

        Callout callout;
        callout.number = QString::number(i + 1);
        callout.pointed = part.toPoint();
        const double reach = 0.42;
        QPointF end(centre.x() + std::cos(angle) * w * reach, centre.y() + std::sin(angle) * h * reach);
        end.setX(qBound(40.0, end.x(), w - 40));
        end.setY(qBound(40.0, end.y(), h - 40));
        callout.label = end.toPoint();
        drawing.callouts << callout;

        p.setPen(QPen(Qt::black, 1));
        p.drawLine(callout.pointed, callout.label);
        p.setBrush(Qt::black);
        p.drawEllipse(QPointF(callout.pointed), 2.5, 2.5);
        p.setBrush(Qt::NoBrush);
        // The number stands beyond the end of its leader, away from the pointed place.
        const int tw = metrics.horizontalAdvance(callout.number);
        const int th = metrics.height();
        const int left = callout.pointed.x() <= callout.label.x() ? callout.label.x() : callout.label.x() - tw;
        const int top = callout.pointed.y() < callout.label.y() ? callout.label.y() : callout.label.y() - th;
        p.setFont(numberFont);
        p.setPen(Qt::black);
        p.drawText(QRect(left, top, tw, th), Qt::AlignCenter, callout.number);
    }

    // Title block in the lower right corner; long titles get a smaller font.
    const QRectF block(w * 0.56 - 10, h - h * 0.07 - 10, w * 0.44, h * 0.07);
    QFont titleFont(QStringLiteral("DejaVu Sans"));
    int pixels = qMax(8, int(h / 36));
    titleFont.setPixelSize(pixels);
    while (pixels > 8 && QFontMetrics(titleFont).horizontalAdvance(title) > block.width() - 12)
        titleFont.setPixelSize(--pixels);
    p.setFont(titleFont);
    p.setPen(QColor(60, 60, 60));
    p.drawRect(block);
    p.drawText(block, Qt::AlignCenter, title);
    return drawing;
}

QImage drawPartView(const QString &title, int seed, bool installationSite, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(installationSite ? QColor(240, 244, 250) : QColor(250, 248, 240));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRandomGenerator random(quint32(seed) * 104729u + 3u);
    const QPointF centre(size.width() / 2.0, size.height() * 0.45);
    p.setPen(QPen(Qt::black, 3));
    drawPartShape(p, centre, qMin(size.width(), size.height()) * 0.25, int(random.bounded(5)));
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
