/*
 * Turns one picture file into files a browser can show, and reports their names and natural size.
 * A vector picture goes to SVG through QSvgGenerator, falling back to a raster when that fails or
 * the SVG outgrows kLargestSvg. A raster is written as JPEG or PNG, with a narrower copy when it
 * is wider than smallWidth.
 */
#include "web/web_pictures.h"

#include "picture/picture.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

namespace ecat::web {

namespace {

// Larger sides are not rendered: a damaged header must not ask for gigabytes.
constexpr int kLargestSide = 12000;
// A drawing whose SVG outgrows this is written as PNG: the browser would draw it slowly.
constexpr qint64 kLargestSvg = 4LL * 1024 * 1024;

// JPEG quality 85 is fixed, and PNG is lossless.
bool writeImage(const QImage &image, const QString &path, bool jpeg)
{
    return jpeg ? image.save(path, "JPEG", 85) : image.save(path, "PNG");
}

// The inner block destroys the painter and generator, so the SVG file is finished before its size
// is read.
bool writeSvg(const picture::Picture &picture, const QString &path)
{
    const QSize size = picture.naturalSize();
    {
        QSvgGenerator generator;
        generator.setFileName(path);
        generator.setSize(size);
        // A view box equal to the natural size keeps drawing coordinates in the same pixels as the
        // stored positions.
        generator.setViewBox(QRect(QPoint(0, 0), size));
        QPainter painter;
        if (!painter.begin(&generator))
            return false;
        // The drawing is painted over white, so transparent areas show white in the browser.
        painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
        picture.render(painter, QRectF(QPointF(0, 0), QSizeF(size)));
        painter.end();
    }
    const QFileInfo written(path);
    // An empty SVG, or one over 4 MiB, is deleted, and false sends the caller to the PNG path.
    if (written.exists() && written.size() > 0 && written.size() <= kLargestSvg)
        return true;
    QFile::remove(path);
    return false;
}

} // namespace

WebPicture renderWebPicture(const QString &source, const QString &folder, const QString &stem, int smallWidth)
{
    WebPicture result;
    const picture::LoadedPicture loaded = picture::loadPicture(source);
    if (!loaded)
        return result;
    const picture::Picture &picture = *loaded.picture;
    const QSize size = picture.naturalSize();
    // A width of 12001, or a zero size, returns an empty result with no file written.
    if (size.isEmpty() || size.width() > kLargestSide || size.height() > kLargestSide)
        return result;
    const QDir dir(folder);
    result.width = size.width();
    result.height = size.height();

    if (picture.isVector()) {
        const QString svg = stem + QStringLiteral(".svg");
        if (writeSvg(picture, dir.filePath(svg))) {
            result.file = svg;
            return result;
        }
    }
    const QImage image = picture.toImage();
    if (image.isNull())
        return {};
    // Photographs stay JPEG; drawings and pictures with transparency stay lossless.
    const QString suffix = QFileInfo(source).suffix().toLower();
    // For example, "photo.JPG" with no alpha is written as .jpg. The same file with alpha, any
    // other suffix, or a vector that fell back is written as .png.
    const bool jpeg = !picture.isVector() && (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        && !image.hasAlphaChannel();
    const QString ext = jpeg ? QStringLiteral(".jpg") : QStringLiteral(".png");
    if (!writeImage(image, dir.filePath(stem + ext), jpeg))
        return {};
    result.file = stem + ext;
    // With a width of 1600 and smallWidth 640, this writes "<stem>s.jpg" at 640 wide, with the
    // height scaled in proportion. A failed small copy only leaves smallFile empty. SVG output
    // never gets a small copy.
    if (image.width() > smallWidth) {
        const QImage small = image.scaledToWidth(smallWidth, Qt::SmoothTransformation);
        const QString smallName = stem + QStringLiteral("s") + ext;
        if (writeImage(small, dir.filePath(smallName), jpeg)) {
            result.smallFile = smallName;
            result.smallWidth = small.width();
        }
    }
    return result;
}

} // namespace ecat::web
