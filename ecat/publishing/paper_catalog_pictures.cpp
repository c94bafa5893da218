#include "publishing/paper_catalog_pictures.h"

#include "browser/illustration.h"
#include "picture/picture_export.h"
#include "publishing/illustration_rendering.h"
#include "report/picture_source.h"
#include "store/store.h"
#include "store/store_error.h"

#include <QFileInfo>

namespace ecat::publishing {

namespace {

// Drawn again when its page is painted: a catalog that takes no files has no cache to read.
class RenderedOnDemand : public report::PictureSource {
public:
    RenderedOnDemand(store::Store &store, schema::CatalogTables tables, int illustration, QString storedPath, QSize size)
        : m_store(store), m_tables(std::move(tables)), m_illustration(illustration), m_storedPath(std::move(storedPath)),
          m_size(size)
    {
    }
    QSize size() const override { return m_size; }
    QImage image(QSize pixels) const override
    {
        return illustrationWithPositions(m_store, m_tables, m_illustration, m_storedPath, pixels);
    }

private:
    store::Store &m_store;
    schema::CatalogTables m_tables;
    int m_illustration;
    QString m_storedPath;
    QSize m_size;
};

} // namespace

std::shared_ptr<const report::PictureSource> printedPicture(store::Store &store, const schema::CatalogTables &tables,
                                                            int illustration, const QString &storedPath)
{
    QString file;
    try {
        file = browser::picturePath(store.dataFolder(), storedPath);
    } catch (const store::StoreError &) {
        return nullptr; // a stored path that leads out of the picture folder is never opened
    }
    const QString cached = picture::renderingFileName(file);
    if (auto source = report::pictureFromFile(cached))
        return source;
    if (!QFileInfo(file).isFile())
        return nullptr;
    // Renders the drawing into the cache (its shape is all that is kept of the small copy).
    const QImage small = illustrationWithPositions(store, tables, illustration, storedPath, QSize(256, 256));
    if (small.isNull())
        return nullptr;
    if (auto source = report::pictureFromFile(cached))
        return source;
    return std::make_shared<RenderedOnDemand>(store, tables, illustration, storedPath, small.size());
}

std::optional<PrintedIllustration> illustrationToPrint(store::Store &store, const schema::CatalogTables &tables,
                                                       int illustration, const QString &storedPath)
{
    QString file;
    try {
        file = browser::picturePath(store.dataFolder(), storedPath);
    } catch (const store::StoreError &) {
        return std::nullopt; // a stored path that leads out of the picture folder is never opened
    }
    const QString cached = picture::renderingFileName(file);
    if (report::pictureFromFile(cached))
        return PrintedIllustration{cached, QString(), {}};
    if (store.isReadOnly() || !QFileInfo(file).isFile())
        return std::nullopt;
    // The positions as the hotspot editor burns them in.
    PrintedIllustration entry{cached, file, {}};
    for (const browser::Position &p : browser::positionsOf(store, tables, illustration))
        if (p.complete() && !p.number.isEmpty())
            entry.positions << picture::BurntPosition{p.number, *p.x1, *p.y1, *p.x2, *p.y2};
    return entry;
}

} // namespace ecat::publishing
