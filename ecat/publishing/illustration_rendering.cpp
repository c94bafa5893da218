#include "publishing/illustration_rendering.h"

#include "browser/illustration.h"
#include "editing/hotspot_positions.h"
#include "picture/picture.h"
#include "picture/picture_export.h"
#include "store/store.h"
#include "store/store_error.h"

#include <QFileInfo>
#include <QImageReader>

namespace ecat::publishing {

namespace {

// Reads a picture file at no more than `most` pixels; JPEG decodes straight to the smaller size.
QImage readScaled(const QString &file, QSize most)
{
    QImageReader reader(file);
    if (!most.isEmpty() && reader.size().isValid()) {
        const QSize size = reader.size();
        if (size.width() > most.width() || size.height() > most.height())
            reader.setScaledSize(size.scaled(most, Qt::KeepAspectRatio));
    }
    return reader.read();
}

QImage scaledDown(const QImage &image, QSize most)
{
    if (image.isNull() || most.isEmpty() || (image.width() <= most.width() && image.height() <= most.height()))
        return image;
    return image.scaled(most, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

QImage illustrationWithPositions(store::Store &store, const schema::CatalogTables &tables, int illustration,
                                 const QString &storedPath, QSize most)
{
    QString file;
    try {
        file = browser::picturePath(store.dataFolder(), storedPath);
    } catch (const store::StoreError &) {
        return {}; // a stored path that leads out of the picture folder is never opened
    }
    const QString cached = picture::renderingFileName(file);
    if (QFileInfo(cached).isFile()) {
        const QImage image = readScaled(cached, most);
        if (!image.isNull())
            return image;
    }
    // The rendering is made where the hotspot editor makes it, so both draw the same callouts.
    try {
        editing::burnPositions(store, tables, illustration, file);
        const QImage image = readScaled(cached, most);
        if (!image.isNull())
            return image;
    } catch (const store::StoreError &) {
        // A catalog that takes no files is printed from a rendering in memory.
    }
    const picture::LoadedPicture loaded = picture::loadPicture(file);
    if (!loaded)
        return {};
    QList<picture::BurntPosition> burnt;
    for (const browser::Position &p : browser::positionsOf(store, tables, illustration))
        if (p.complete() && !p.number.isEmpty())
            burnt << picture::BurntPosition{p.number, *p.x1, *p.y1, *p.x2, *p.y2};
    return scaledDown(picture::renderWithPositions(*loaded.picture, burnt), most);
}

} // namespace ecat::publishing
