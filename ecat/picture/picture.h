#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>
#include <memory>

class QPainter;

// The picture kit: every picture the catalog shows, whatever its file format, as something
// with a natural size that can draw itself.
namespace ecat::picture {

// Files above this size are not read at all.
inline constexpr qint64 kLargestPictureFile = 512LL * 1024 * 1024;

enum class PictureFormat { Raster, Pcx, Dxf, Emf, Wmf };

class Picture {
public:
    virtual ~Picture() = default;
    virtual PictureFormat format() const = 0;
    // Size in pixels at which hotspots are stored. For raster pictures the pixel size; for
    // drawings the documented rule of their reader.
    virtual QSize naturalSize() const = 0;
    // Draws the whole picture into `target`.
    virtual void render(QPainter &painter, const QRectF &target) const = 0;
    // Raster pictures give their pixels; drawings are rendered at natural size on white.
    virtual QImage toImage() const;
    bool isVector() const { return format() == PictureFormat::Dxf || format() == PictureFormat::Emf
                                   || format() == PictureFormat::Wmf; }
};

struct LoadedPicture {
    std::shared_ptr<const Picture> picture; // null when it could not be read
    QString error;
    explicit operator bool() const { return picture != nullptr; }
};

// Reads a picture file: PCX, DXF, EMF and WMF by our readers, everything else through Qt's
// image plugins. The format is told by the file's content, the extension breaking ties. A
// damaged file gives an error, never a crash.
LoadedPicture loadPicture(const QString &path);
// Raster images that a DXF drawing refers to are read from `folder` only (loadPicture passes the
// drawing's own folder).
LoadedPicture loadPictureData(const QByteArray &data, const QString &fileNameHint = QString(),
                              const QString &folder = QString());

// A raster picture (also used for decoded PCX files).
std::shared_ptr<const Picture> makeRasterPicture(QImage image, PictureFormat format = PictureFormat::Raster);

} // namespace ecat::picture
