/*
 * Paints the title picture, the picture of an item with no position on its assembly illustration,
 * and a magnifier cursor, all with QPainter at the size asked for. The two pictures share a
 * vertical gradient ground and place their drawing by fractions of the width and height, so one
 * routine serves every size. writePlaceholderPictures renders both pictures and saves them as JPEG
 * files into a folder.
 */
#include "resources/placeholder_pictures.h"

#include <QDir>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace ecat::resources {

namespace {

void paintBackground(QPainter &p, int w, int h, const QColor &top, const QColor &bottom)
{
    // The gradient runs down the full height, from top at y 0 to bottom at h.
    QLinearGradient gradient(0, 0, 0, h);
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    p.fillRect(0, 0, w, h, gradient);
}

// A side view of a lorry in outline, scaled into the given rectangle.
void paintLorry(QPainter &p, const QRectF &r)
{
    p.save();
    p.translate(r.topLeft());
    // Drawn in a 200 × 100 design space and scaled into r; the two scales differ when r is not
    // twice as wide as high, stretching the lorry.
    p.scale(r.width() / 200.0, r.height() / 100.0);
    QPen pen(QColor(40, 60, 80), 2.2);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    QPainterPath cab;
    cab.moveTo(140, 78);
    cab.lineTo(140, 30);
    cab.lineTo(170, 30);
    cab.lineTo(188, 55);
    cab.lineTo(192, 78);
    p.drawPath(cab);
    p.drawRect(QRectF(150, 36, 18, 16));   // window
    p.drawRect(QRectF(10, 20, 124, 58));   // body
    p.drawLine(QPointF(8, 78), QPointF(194, 78));
    // Each wheel is a rim of radius 12 around a hub of radius 4.
    for (double x : {40.0, 70.0, 165.0}) {
        p.drawEllipse(QPointF(x, 84), 12, 12);
        p.drawEllipse(QPointF(x, 84), 4, 4);
    }
    p.restore();
}

} // namespace

QImage drawTitlePicture(int width, int height)
{
    // RGB32 has no alpha, so paintBackground covers every pixel before anything else is drawn.
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paintBackground(p, width, height, QColor(226, 236, 244), QColor(153, 206, 239));
    paintLorry(p, QRectF(width * 0.18, height * 0.22, width * 0.64, height * 0.42));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    // Text heights follow the picture's height with floors of 10 and 8 pixels: a 480-high picture
    // gets 30 for the title and 17 for the subtitle.
    font.setPixelSize(qMax(10, height / 16));
    p.setFont(font);
    p.setPen(QColor(24, 65, 26));
    p.drawText(QRectF(0, height * 0.70, width, height * 0.12), Qt::AlignCenter,
               QStringLiteral("Электронный каталог"));
    font.setBold(false);
    font.setPixelSize(qMax(8, height / 28));
    p.setFont(font);
    p.drawText(QRectF(0, height * 0.82, width, height * 0.08), Qt::AlignCenter,
               QStringLiteral("The Electronic Catalogue"));
    return image;
}

QImage drawNoPositionPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paintBackground(p, width, height, QColor(245, 245, 240), QColor(210, 215, 205));
    // A gear in outline: the item itself, drawn without its assembly.
    const QPointF c(width / 2.0, height * 0.42);
    // The radius is 22 % of the shorter side, so the gear fits either orientation.
    const double r = qMin(width, height) * 0.22;
    QPainterPath gear;
    const int teeth = 12;
    // Twelve teeth make 24 steps of 15°; even steps run on the full radius, odd ones at 82 % of
    // it, and joining each step's ends with the next gives square teeth. Only the first point
    // starts the path.
    for (int i = 0; i < teeth * 2; ++i) {
        const double a0 = i * M_PI / teeth;
        const double a1 = (i + 1) * M_PI / teeth;
        const double rr = (i % 2 == 0) ? r : r * 0.82;
        const QPointF q0(c.x() + rr * std::cos(a0), c.y() + rr * std::sin(a0));
        const QPointF q1(c.x() + rr * std::cos(a1), c.y() + rr * std::sin(a1));
        if (i == 0)
            gear.moveTo(q0);
        else
            gear.lineTo(q0);
        gear.lineTo(q1);
    }
    gear.closeSubpath();
    // The stroke widens with the radius but never goes below 2 pixels.
    p.setPen(QPen(QColor(90, 100, 110), qMax(2.0, r / 30)));
    p.setBrush(QColor(235, 238, 232));
    p.drawPath(gear);
    p.drawEllipse(c, r * 0.3, r * 0.3);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(qMax(8, height / 26));
    p.setFont(font);
    p.setPen(QColor(60, 70, 80));
    p.drawText(QRectF(0, height * 0.74, width, height * 0.08), Qt::AlignCenter,
               QStringLiteral("Позиция на иллюстрации сборки не указана"));
    p.drawText(QRectF(0, height * 0.82, width, height * 0.08), Qt::AlignCenter,
               QStringLiteral("No position on the assembly illustration"));
    return image;
}

QImage drawZoomInCursor()
{
    QImage image(32, 32, QImage::Format_ARGB32);
    // The image is cleared to transparent so only the magnifier shows as the cursor.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The lens is centred on the hot spot, so the click point is the middle of the glass.
    const QPointF lens(kZoomCursorHotSpot, kZoomCursorHotSpot);
    // The handle and lens are drawn wide in white first, then narrower in black, leaving a white
    // edge that shows on dark ground.
    p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(19, 19), QPointF(29, 29));
    p.drawEllipse(lens, 9, 9);
    p.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(19, 19), QPointF(29, 29));
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(QColor(255, 255, 255, 160));
    p.drawEllipse(lens, 9, 9);
    p.drawLine(QPointF(8, 12), QPointF(16, 12));
    p.drawLine(QPointF(12, 8), QPointF(12, 16));
    return image;
}

bool writePlaceholderPictures(const QString &folder, QString *error)
{
    const QDir dir(folder);
    // Writing stops at the first picture that fails, leaving any earlier file in place; error,
    // when given, names the path that failed.
    const struct { QString name; QImage image; } pictures[] = {
        {kTitlePictureFile, drawTitlePicture()},
        {kNoPositionPictureFile, drawNoPositionPicture()},
    };
    for (const auto &picture : pictures) {
        // The format is JPEG at quality 90 whatever the file name's suffix.
        if (!picture.image.save(dir.filePath(picture.name), "JPG", 90)) {
            if (error)
                *error = QStringLiteral("Cannot write %1").arg(dir.filePath(picture.name));
            return false;
        }
    }
    return true;
}

} // namespace ecat::resources
