#include "publishing/paper_catalog_ahead.h"

#include "picture/picture.h"
#include "report/picture_source.h"
#include "report/report_painter.h"

#include <QSet>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace ecat::publishing {

namespace {

using report::PictureSource;

// A picture read ahead for the size it is printed at; asked for another size, it is read again
// from its file.
class ReadPicture : public PictureSource {
public:
    ReadPicture(std::shared_ptr<const PictureSource> file, QSize shape, QSize pixels, QImage image)
        : m_file(std::move(file)), m_shape(shape), m_pixels(pixels), m_image(std::move(image))
    {
    }
    QSize size() const override { return m_shape; }
    QImage image(QSize pixels) const override
    {
        if (pixels == m_pixels || !m_file)
            return m_image;
        return m_file->image(pixels);
    }

private:
    std::shared_ptr<const PictureSource> m_file;
    QSize m_shape;
    QSize m_pixels;
    QImage m_image;
};

} // namespace

struct PicturesAhead::State {
    QVector<PrintedIllustration> illustrations;
    QRectF box;
    bool readAhead = false;
    int ahead = 2;

    std::mutex mutex;
    std::condition_variable changed;
    QVector<std::optional<std::shared_ptr<const PictureSource>>> done;
    int next = 0;        // the first entry not taken yet
    bool stopping = false;
    std::thread worker;

    QSet<QString> rendered; // in this run
    QSet<QString> failed;   // could not be written

    void run();
    bool render(const PrintedIllustration &illustration);
    std::shared_ptr<const PictureSource> prepare(const PrintedIllustration &illustration);
    std::shared_ptr<const PictureSource> inMemory(const PrintedIllustration &illustration) const;
};

// Finishes the entries in order, at most `ahead` waiting to be taken. While it may not finish the
// next one, it renders the drawings of later entries into their files: those hold no memory.
void PicturesAhead::State::run()
{
    int rendering = 0; // the next entry whose drawing may be rendered ahead
    for (int i = 0; i < illustrations.size(); ++i) {
        for (;;) {
            {
                std::unique_lock lock(mutex);
                rendering = qMax(rendering, qMax(i, next));
                while (rendering < illustrations.size() && illustrations[rendering].drawing.isEmpty())
                    ++rendering;
                changed.wait(lock, [&] { return stopping || i < next + ahead || rendering < illustrations.size(); });
                if (stopping)
                    return;
                if (i < next + ahead)
                    break;
            }
            try {
                render(illustrations[rendering++]);
            } catch (...) {
                // told when its entry is finished
            }
        }
        if (i < next)
            continue; // passed over
        std::shared_ptr<const PictureSource> picture;
        try {
            picture = prepare(illustrations[i]);
        } catch (...) {
            picture = nullptr; // out of memory for one picture: the page goes without it
        }
        {
            std::lock_guard lock(mutex);
            if (i >= next)
                done[i] = std::move(picture);
        }
        changed.notify_all();
    }
}

// Writes the entry's rendering unless this run has made it or failed to; false when it cannot.
bool PicturesAhead::State::render(const PrintedIllustration &illustration)
{
    const QString &rendering = illustration.rendering;
    if (illustration.drawing.isEmpty() || rendered.contains(rendering))
        return true;
    if (failed.contains(rendering))
        return false;
    if (!picture::writeRendering(illustration.drawing, illustration.positions, nullptr)) {
        failed.insert(rendering);
        return false;
    }
    rendered.insert(rendering);
    return true;
}

std::shared_ptr<const PictureSource> PicturesAhead::State::prepare(const PrintedIllustration &illustration)
{
    if (!render(illustration))
        return inMemory(illustration);
    std::shared_ptr<const PictureSource> file = report::pictureFromFile(illustration.rendering);
    if (!file || !readAhead)
        return file;
    const QSize pixels = report::printedPixels(box, file->size());
    const QImage image = file->image(pixels);
    if (image.isNull())
        return file;
    return std::make_shared<ReadPicture>(file, file->size(), pixels, image);
}

// A rendering that cannot be written (a picture folder that takes no files) is printed from
// memory, at the size it is printed.
std::shared_ptr<const PictureSource> PicturesAhead::State::inMemory(const PrintedIllustration &illustration) const
{
    if (illustration.drawing.isEmpty())
        return nullptr;
    const picture::LoadedPicture loaded = picture::loadPicture(illustration.drawing);
    if (!loaded)
        return nullptr;
    const QImage full = picture::renderWithPositions(*loaded.picture, illustration.positions);
    if (full.isNull())
        return nullptr;
    const QSize pixels = report::printedPixels(box, full.size());
    const QImage image = pixels.width() < full.width() ? full.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation) : full;
    return std::make_shared<ReadPicture>(nullptr, full.size(), pixels, image);
}

PicturesAhead::PicturesAhead(QVector<PrintedIllustration> illustrations, QRectF box, bool readAhead, int ahead)
    : m_state(std::make_unique<State>())
{
    State &s = *m_state;
    s.illustrations = std::move(illustrations);
    s.box = box;
    s.readAhead = readAhead;
    s.ahead = qMax(1, ahead);
    s.done.resize(s.illustrations.size());
    s.worker = std::thread([&s] { s.run(); });
}

PicturesAhead::~PicturesAhead()
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->stopping = true;
    }
    m_state->changed.notify_all();
    m_state->worker.join();
}

std::shared_ptr<const report::PictureSource> PicturesAhead::take(int i)
{
    State &s = *m_state;
    if (i < 0 || i >= s.done.size())
        return nullptr;
    std::unique_lock lock(s.mutex);
    if (i < s.next)
        return nullptr; // taken or passed over already
    for (int passed = s.next; passed < i; ++passed)
        s.done[passed] = std::shared_ptr<const report::PictureSource>();
    s.next = i;
    s.changed.notify_all();
    s.changed.wait(lock, [&] { return s.done[i].has_value(); });
    std::shared_ptr<const report::PictureSource> picture = std::move(*s.done[i]);
    s.done[i] = std::shared_ptr<const report::PictureSource>();
    s.next = i + 1;
    lock.unlock();
    s.changed.notify_all();
    return picture;
}

} // namespace ecat::publishing
