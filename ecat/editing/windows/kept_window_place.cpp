/*
 * Stores a window's top-left corner and size under its object name, and when placing the window
 * again uses the stored corner only if the framed window would still overlap the available screen
 * area, else the given fallback, then clamps the result inside that area.
 */
#include "editing/windows/kept_window_place.h"

#include "platform/form_storage.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace ecat::editing {

QPoint keptWindowPlace(const std::optional<QPoint> &kept, QSize size, const QMargins &frame, const QRect &available,
                       QPoint fallback)
{
    // The frame is added so that the whole outer window, not only its client area, has to fit.
    const QSize whole = size.grownBy(frame);
    QPoint place = kept && QRect(*kept, whole).intersects(available) ? *kept : fallback;
    // For example, with the area spanning x 0 to 1919 and a 500-wide window, x 1700 clamps to
    // 1420; a window wider than the area goes to its left edge.
    place.setX(std::max(available.left(), std::min(place.x(), available.right() + 1 - whole.width())));
    place.setY(std::max(available.top(), std::min(place.y(), available.bottom() + 1 - whole.height())));
    return place;
}

void placeKeptWindow(QWidget *window, const QWidget *owner, const QString &storageFolder, QPoint fallback)
{
    const QWidget *ownerWindow = owner ? owner->window() : nullptr;
    const QScreen *screen = ownerWindow && ownerWindow->screen() ? ownerWindow->screen() : QGuiApplication::primaryScreen();
    QMargins frame;
    // With a hidden or missing owner the frame stays zero, because geometry and frameGeometry are
    // taken from the owner.
    if (ownerWindow && ownerWindow->isVisible()) {
        const QRect inner = ownerWindow->geometry();
        const QRect outer = ownerWindow->frameGeometry();
        frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    }
    std::optional<QPoint> kept;
    if (const std::optional<QRect> stored = platform::FormStorage(storageFolder).loadGeometry(window->objectName()))
        kept = stored->topLeft();
    window->move(keptWindowPlace(kept, window->size(), frame, screen->availableGeometry(), fallback));
}

void keepWindowPlace(const QWidget *window, const QString &storageFolder)
{
    platform::FormStorage(storageFolder).saveGeometry(window->objectName(), QRect(window->pos(), window->size()));
}

} // namespace ecat::editing
