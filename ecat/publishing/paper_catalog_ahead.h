#pragma once

#include "picture/picture_export.h"
#include "report/report_model.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QVector>
#include <memory>

// The pictures of a book made ready on a thread of their own while the pages before them are
// written: drawings without a cached rendering are rendered into it, and each picture is read at
// the size it is printed.
namespace ecat::publishing {

// An illustration the book prints from its cached rendering.
struct PrintedIllustration {
    QString rendering;                         // the cached rendering ("R17_1.jpg"), read when printed
    QString drawing;                           // rendered into `rendering` first; empty when it is cached
    QList<picture::BurntPosition> positions;   // drawn into the rendering
};

// Works through the illustrations in order, at most `ahead` entries finished and waiting to be
// taken, so memory holds a few pictures however long the book is. A rendering that several
// entries share is made once. `box`: where a picture is fitted on its page (page units). With
// `readAhead` each picture is also read at the size it is printed at there; without, it is read
// when its page is painted. A drawing whose rendering cannot be written is rendered in memory at
// that size.
class PicturesAhead {
public:
    PicturesAhead(QVector<PrintedIllustration> illustrations, QRectF box, bool readAhead, int ahead = 2);
    ~PicturesAhead(); // finishes the entry in hand, drops the rest
    PicturesAhead(const PicturesAhead &) = delete;
    PicturesAhead &operator=(const PicturesAhead &) = delete;

    // Waits for entry `i` and hands its picture over (a read image goes with it and is not kept
    // here). Null when the drawing cannot be read. Entries are taken in ascending order; the
    // entries passed over are dropped.
    std::shared_ptr<const report::PictureSource> take(int i);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace ecat::publishing
