// Raster images placed in a DXF drawing: their frames while reading, their pixels once the
// drawing is read, from files beside it only.

#include "picture/dxf_reader.h"

#include "picture/pcx_codec.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>

#include <algorithm>

namespace ecat::picture::dxf {

namespace {

constexpr qint64 kLargestImageFile = 256LL * 1024 * 1024;
constexpr qint64 kLargestImagePixels = 50'000'000; // of all image files one drawing places
constexpr int kMaxImageFiles = 64;                 // distinct files read for them

// The picture of an image definition's file: only its last name, looked up in `folder`, so a
// drawing cannot make us read anything outside the folder it lies in. Null when not there or
// when its pixels would overrun what is left of `pixelBudget`.
QImage readImageFile(const QString &folder, const QString &written, qint64 *pixelBudget)
{
    if (folder.isEmpty())
        return {};
    QString name = written;
    const qsizetype cut = std::max({name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')),
                                    name.lastIndexOf(QLatin1Char(':'))});
    name = name.mid(cut + 1).trimmed();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    QFileInfo file(QDir(folder), name);
    if (!file.exists()) {
        // Drawings made on Windows name their files in any case.
        const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        for (const QString &entry : entries)
            if (entry.compare(name, Qt::CaseInsensitive) == 0) {
                file = QFileInfo(QDir(folder), entry);
                break;
            }
    }
    if (!file.isFile() || file.isSymLink() || file.size() > kLargestImageFile)
        return {};
    QImageReader reader(file.filePath());
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kLargestPictureSide || size.height() > kLargestPictureSide
        || qint64(size.width()) * size.height() > *pixelBudget)
        return {};
    *pixelBudget -= qint64(size.width()) * size.height();
    return reader.read();
}

} // namespace

void Reader::readImageDefinition()
{
    const std::string_view *handle = m_object.first(5), *name = m_object.first(1);
    if (!handle || !name || m_imageFiles.size() >= size_t(kMaxImages))
        return;
    m_imageFiles.emplace(upper(trimmed(*handle)), std::string(trimmed(*name).substr(0, 1000)));
}

// A raster image: its frame, a closed polyline that stands for the picture once its file is read.
void Reader::readImage()
{
    if (!m_object.realsValid() || m_images.size() >= size_t(kMaxImages))
        return;
    PlacedImage placed;
    placed.image.origin = m_object.pointOf(10);
    placed.image.u = m_object.pointOf(11);
    placed.image.v = m_object.pointOf(12);
    const QPointF size = m_object.pointOf(13);
    placed.image.pixels = QSizeF(size.x() > 0 ? size.x() : 1, size.y() > 0 ? size.y() : 1);
    if (const std::string_view *definition = m_object.first(340))
        placed.definition = upper(trimmed(*definition));
    const QPointF w = placed.image.u * placed.image.pixels.width(), h = placed.image.v * placed.image.pixels.height();
    const QPointF o = placed.image.origin;
    drawPolyline(commonAttributes(m_object), {o, o + w, o + w + h, o + h}, true, ModelBuilder::Fill::None, true);
    m_images.push_back(std::move(placed));
}

void Reader::placeImages(const QString &folder)
{
    // Each file is read once however often it is placed.
    QHash<QString, QImage> files;
    qint64 pixelBudget = kLargestImagePixels;
    for (PlacedImage &placed : m_images) {
        const auto file = m_imageFiles.find(placed.definition);
        if (file != m_imageFiles.end()) {
            const QString name = m_decoder.decode(file->second);
            if (!files.contains(name) && files.size() < kMaxImageFiles)
                files.insert(name, readImageFile(folder, name, &pixelBudget));
            placed.image.picture = files.value(name);
        }
        m_model.images.push_back(std::move(placed.image));
    }
}

} // namespace ecat::picture::dxf
