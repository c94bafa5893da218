#include "picture/picture.h"

#include "picture/device_clip.h"
#include "picture/dxf_drawing.h"
#include "picture/metafile.h"
#include "picture/pcx_codec.h"
#include "picture/raster_check.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

namespace ecat::picture {

namespace {

class RasterPicture : public Picture {
public:
    RasterPicture(QImage image, PictureFormat format) : m_image(std::move(image)), m_format(format) {}
    PictureFormat format() const override { return m_format; }
    QSize naturalSize() const override { return m_image.size(); }
    void render(QPainter &painter, const QRectF &target) const override { painter.drawImage(target, m_image); }
    QImage toImage() const override { return m_image; }

private:
    QImage m_image;
    PictureFormat m_format;
};

class DxfPicture : public Picture {
public:
    explicit DxfPicture(DxfDrawing drawing) : m_drawing(std::move(drawing)) {}
    PictureFormat format() const override { return PictureFormat::Dxf; }
    QSize naturalSize() const override { return m_drawing.naturalSize(); }
    void render(QPainter &painter, const QRectF &target) const override
    {
        painter.save();
        clipToDevice(painter);
        m_drawing.render(painter, target);
        painter.restore();
    }

private:
    DxfDrawing m_drawing;
};

bool looksLikeDxf(const QByteArray &data)
{
    // A DXF file opens with group code 0 and SECTION (or 999 and a comment), in text.
    const QByteArray head = data.left(512).trimmed();
    return head.startsWith("0") || head.startsWith("999");
}

} // namespace

QImage Picture::toImage() const
{
    const QSize size = naturalSize();
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    render(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

std::shared_ptr<const Picture> makeRasterPicture(QImage image, PictureFormat format)
{
    return std::make_shared<RasterPicture>(std::move(image), format);
}

LoadedPicture loadPictureData(const QByteArray &data, const QString &fileNameHint, const QString &folder)
{
    LoadedPicture result;
    const QString suffix = QFileInfo(fileNameHint).suffix().toLower();
    if (data.isEmpty()) {
        result.error = QStringLiteral("empty file");
        return result;
    }
    if (isEmf(data)) {
        auto metafile = readEmf(data, &result.error);
        if (metafile)
            result.picture = std::move(metafile);
        return result;
    }
    if (isWmf(data)) {
        auto metafile = readWmf(data, &result.error);
        if (metafile)
            result.picture = std::move(metafile);
        return result;
    }
    if (static_cast<unsigned char>(data.at(0)) == 0x0A && (suffix == QLatin1String("pcx") || data.size() > 128)) {
        QString pcxError;
        QImage image = decodePcx(data, &pcxError);
        if (!image.isNull()) {
            result.picture = makeRasterPicture(std::move(image), PictureFormat::Pcx);
            return result;
        }
        if (suffix == QLatin1String("pcx")) {
            result.error = pcxError;
            return result;
        }
    }
    if (suffix == QLatin1String("dxf") || (suffix != QLatin1String("jpg") && looksLikeDxf(data))) {
        std::optional<DxfDrawing> drawing = readDxf(data, &result.error, folder);
        if (drawing)
            result.picture = std::make_shared<DxfPicture>(std::move(*drawing));
        return result;
    }
    if (const QString cut = cutRasterFileError(data); !cut.isEmpty()) {
        result.error = cut;
        return result;
    }
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Hotspots are stored on the pixels as they lie in the file; an EXIF orientation must not
    // turn them.
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > kLargestPictureSide || size.height() > kLargestPictureSide
                           || qint64(size.width()) * size.height() > kLargestPicturePixels)) {
        result.error = QStringLiteral("picture too large");
        return result;
    }
    QImage image = reader.read();
    if (image.isNull()) {
        result.error = reader.errorString();
        return result;
    }
    result.picture = makeRasterPicture(std::move(image));
    return result;
}

LoadedPicture loadPicture(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        LoadedPicture result;
        result.error = file.errorString();
        return result;
    }
    if (file.size() > kLargestPictureFile) {
        LoadedPicture result;
        result.error = QStringLiteral("picture file too large");
        return result;
    }
    return loadPictureData(file.readAll(), path, QFileInfo(path).absolutePath());
}

} // namespace ecat::picture
