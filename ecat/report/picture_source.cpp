/*
 * Wraps a picture file that is opened again each time it is painted; only its path and full size
 * are kept between calls.
 */
#include "report/picture_source.h"

#include <QImageReader>

namespace ecat::report {

namespace {

class FilePicture : public PictureSource {
public:
    FilePicture(QString path, QSize size) : m_path(std::move(path)), m_size(size) {}
    QSize size() const override { return m_size; }
    QImage image(QSize pixels) const override
    {
        QImageReader reader(m_path);
        reader.setAutoTransform(false);
        // Scaled only when both requested sides are smaller than the file's: a 4000×3000 file
        // asked at 800×800 is decoded at 800×600; anything else is decoded at full size.
        if (pixels.width() < m_size.width() && pixels.height() < m_size.height())
            reader.setScaledSize(m_size.scaled(pixels, Qt::KeepAspectRatio));
        return reader.read();
    }

private:
    QString m_path;
    QSize m_size;
};

} // namespace

std::shared_ptr<const PictureSource> pictureFromFile(const QString &path)
{
    QImageReader reader(path);
    // Auto-transform is off here as in image(), so the size read matches the pixels later decoded.
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    if (!reader.canRead() || size.isEmpty())
        return nullptr;
    return std::make_shared<FilePicture>(path, size);
}

} // namespace ecat::report
