#include "picture/picture_export.h"

#include "picture/metafile.h"
#include "picture/pcx_codec.h"
#include "platform/replacing_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <cmath>

namespace ecat::picture {

namespace {

// Pictures are written beside their target and renamed over it, never through a link in its place.
bool writeWhole(const QString &path, const QByteArray &bytes, QString *error)
{
    return platform::writeReplacing(path, bytes, error);
}

bool saveImage(const QImage &image, const QString &path, const QByteArray &format, QString *error)
{
    return platform::writeReplacing(
        path,
        [&](QIODevice &device) {
            QImageWriter writer(&device, format);
            // The quality is JPEG's; given to PNG it would turn the compression off.
            if (format.toLower() == "jpg" || format.toLower() == "jpeg")
                writer.setQuality(90);
            return writer.write(image) ? QString() : writer.errorString();
        },
        error);
}

QString suffixOf(const QString &path) { return path.right(3).toLower(); }

} // namespace

QSize renderingSize(const Picture &picture)
{
    const QSize natural = picture.naturalSize();
    const double pixels = double(natural.width()) * natural.height();
    if (!picture.isVector() || pixels <= double(kLargestRenderingPixels))
        return natural;
    const double scale = std::sqrt(double(kLargestRenderingPixels) / pixels);
    return QSize(qMax(1, int(natural.width() * scale)), qMax(1, int(natural.height() * scale)));
}

namespace {

// The picture at its rendering size, without positions.
QImage renderingBase(const Picture &picture)
{
    const QSize size = renderingSize(picture);
    if (size == picture.naturalSize())
        return picture.toImage().convertToFormat(QImage::Format_RGB32);
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    image.fill(Qt::white);
    QPainter drawing(&image);
    drawing.setRenderHint(QPainter::Antialiasing);
    picture.render(drawing, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

// Draws the positions (in natural pixels) into a rendering of a picture of that natural size.
void drawPositions(QImage &image, QSize natural, const QList<BurntPosition> &positions)
{
    if (image.isNull() || positions.isEmpty())
        return;
    const QSize size = image.size();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The positions are in natural pixels; a drawing rendered smaller takes them along.
    painter.scale(double(size.width()) / natural.width(), double(size.height()) / natural.height());
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(qMax(1, int(std::lround(natural.height() / 30.0))));
    painter.setFont(font);
    const QFontMetrics metrics(font);
    QPen leader(Qt::black, 2);
    leader.setCosmetic(size != natural); // two pixels of the rendering, whatever its scale
    painter.setPen(leader);
    for (const BurntPosition &p : positions) {
        const int width = metrics.horizontalAdvance(p.number);
        const int height = metrics.height();
        const int x = p.x1 < p.x2 ? p.x2 : p.x2 - width;
        const int y = p.y1 < p.y2 ? p.y2 : p.y2 - height;
        painter.drawText(QRect(x, y, width, height), Qt::AlignLeft | Qt::AlignTop, p.number);
        painter.drawLine(p.x1, p.y1, p.x2, p.y2);
    }
}

} // namespace

QImage renderWithPositions(const Picture &picture, const QList<BurntPosition> &positions)
{
    QImage image = renderingBase(picture);
    drawPositions(image, picture.naturalSize(), positions);
    return image;
}

QString renderingFileName(const QString &picturePath)
{
    const QFileInfo info(picturePath);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral("_1.jpg"));
}

bool writeRendering(const QString &picturePath, const QList<BurntPosition> &positions, QString *error)
{
    LoadedPicture loaded = loadPicture(picturePath);
    if (!loaded) {
        if (error)
            *error = loaded.error;
        return false;
    }
    const QSize natural = loaded.picture->naturalSize();
    QImage image = renderingBase(*loaded.picture);
    // A raster picture's rendering shares its pixels: without the picture, drawing into it
    // copies nothing (a 4000 × 3000 drawing is 48 MB).
    loaded.picture.reset();
    drawPositions(image, natural, positions);
    return saveImage(image, renderingFileName(picturePath), "jpg", error);
}

bool acceptsStrokes(const QString &picturePath)
{
    const QString suffix = suffixOf(picturePath);
    return suffix == QLatin1String("jpg") || suffix == QLatin1String("bmp") || suffix == QLatin1String("png")
        || suffix == QLatin1String("emf") || suffix == QLatin1String("wmf");
}

bool saveStrokes(const QString &picturePath, const QList<PenStroke> &strokes, QString *error)
{
    if (!acceptsStrokes(picturePath)) {
        if (error)
            *error = QStringLiteral("Редактируются иллюстрации только форматов: JPG, BMP, PNG, EMF и WMF.");
        return false;
    }
    QFile file(picturePath);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const QByteArray original = file.readAll();
    file.close();
    const LoadedPicture loaded = loadPictureData(original, picturePath, QFileInfo(picturePath).absolutePath());
    if (!loaded) {
        if (error)
            *error = loaded.error;
        return false;
    }
    const QString suffix = suffixOf(picturePath);
    if (suffix == QLatin1String("emf") || suffix == QLatin1String("wmf")) {
        const QByteArray updated = suffix == QLatin1String("emf")
            ? addStrokesToEmf(original, loaded.picture->naturalSize(), strokes, error)
            : addStrokesToWmf(original, loaded.picture->naturalSize(), strokes, error);
        return !updated.isEmpty() && writeWhole(picturePath, updated, error);
    }
    QImage image = loaded.picture->toImage().convertToFormat(QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const PenStroke &stroke : strokes) {
        painter.setPen(QPen(stroke.colour, stroke.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(stroke.points.constData(), int(stroke.points.size()));
    }
    painter.end();
    const QByteArray format = suffix == QLatin1String("bmp") ? "bmp" : suffix == QLatin1String("png") ? "png" : "jpg";
    return saveImage(image, picturePath, format, error);
}

bool storePictureAs(const QString &sourcePath, const QString &targetPath, QString *error)
{
    QFile file(sourcePath);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (file.size() > kLargestPictureFile) {
        if (error)
            *error = QStringLiteral("picture file too large");
        return false;
    }
    const QByteArray bytes = file.readAll();
    const LoadedPicture loaded = loadPictureData(bytes, sourcePath, QFileInfo(sourcePath).absolutePath());
    if (!loaded) {
        if (error)
            *error = loaded.error;
        return false;
    }
    switch (loaded.picture->format()) {
    case PictureFormat::Dxf:
    case PictureFormat::Emf:
    case PictureFormat::Wmf:
        return writeWhole(targetPath, bytes, error);
    case PictureFormat::Pcx:
        return writeWhole(targetPath, encodePcx(loaded.picture->toImage()), error);
    case PictureFormat::Raster: {
        QByteArray format = QImageReader::imageFormat(sourcePath);
        if (format.isEmpty())
            format = QFileInfo(targetPath).suffix().toLatin1();
        // Formats Qt reads but cannot write (GIF) keep their checked bytes, and so does PNG, which
        // loses nothing and would only grow when written again.
        if (!QImageWriter::supportedImageFormats().contains(format.toLower()) || format.toLower() == "png")
            return writeWhole(targetPath, bytes, error);
        return saveImage(loaded.picture->toImage(), targetPath, format, error);
    }
    }
    return false;
}

} // namespace ecat::picture
