/*
 * Builds a small tool window: a thin bar with one fit button above a PictureView, both in a
 * zero-margin vertical layout. It also computes where such a window should first appear.
 * firstPlaceWithin sizes the window to the available room and puts it in its slot's corner.
 * placeBesideDrawing tries candidate positions around the corners, the drawing and the labels, and
 * keeps the one whose overlap costs the least. placeAt prefers a geometry kept in FormStorage
 * under the object name; once placed, the geometry is saved by keepPlace and on each hide the
 * program makes, and a close by the user emits closedByUser.
 */
#include "browser/windows/side_picture_window.h"

#include "picture/picture_view.h"
#include "platform/form_storage.h"
#include "resources/placeholder_pictures.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace ecat::browser {

// The Qt::Tool flag makes this a tool window of `parent` rather than an ordinary top-level window.
SidePictureWindow::SidePictureWindow(const QString &objectName, const QString &caption, QWidget *parent)
    : QWidget(parent, Qt::Tool)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    // 250×204 is also the floor that firstPlaceWithin expands to, so a computed first place is
    // never below the minimum size.
    setMinimumSize(250, 204);
    resize(320, 260);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QWidget(this);
    bar->setFixedHeight(19);
    bar->setStyleSheet(QStringLiteral("background: rgb(64, 111, 96);"));
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    m_fit = new QToolButton(bar);
    m_fit->setObjectName(QStringLiteral("SpeedButton1"));
    m_fit->setFixedSize(19, 18);
    m_fit->setAutoRaise(true);
    m_fit->setText(QStringLiteral("⤢")); // it fits the picture, like the main window's "Исходный размер"
    m_fit->setToolTip(QStringLiteral("Исходный размер"));
    barLayout->addWidget(m_fit);
    barLayout->addStretch(1);
    layout->addWidget(bar);
    m_view = new picture::PictureView(this);
    m_view->setObjectName(QStringLiteral("ImgKO"));
    m_view->setBackgroundBrush(QColor(159, 175, 175));
    m_view->setZoomCursor(QCursor(QPixmap::fromImage(resources::drawZoomInCursor()), resources::kZoomCursorHotSpot,
                                  resources::kZoomCursorHotSpot));
    layout->addWidget(m_view, 1);
    // The button only refits the view; the layout's stretch factor of 1 lets the view take all
    // height below the 19-pixel bar.
    connect(m_fit, &QToolButton::clicked, m_view, &picture::PictureView::fit);
}

QRect SidePictureWindow::firstPlaceWithin(const QRect &area, QSize size, int slot)
{
    constexpr int margin = 8;
    constexpr int titleBar = 30; // the window manager's frame above the window, so it stays off the header
    const QSize room = area.size() - QSize(2 * margin, 2 * (margin + titleBar));
    // The height is capped at half the room less a margin, so slot 0 and slot 1 fit one above the
    // other. expandedTo comes last, so the minimum wins when the room is smaller. Example: a
    // 1000×800 area gives room 984×724 and a height cap of (724−8)/2 = 358, so a 320×260 window
    // keeps its size.
    const QSize fitted = size.boundedTo(QSize(room.width(), (room.height() - margin) / 2)).expandedTo(QSize(250, 204));
    // The first in the top right corner, the next in the bottom right one.
    const int left = area.right() - margin - fitted.width() + 1;
    // Continuing the example, left = 999−8−320+1 = 672. Slot 0 gets top 0+8+30 = 38; any other
    // slot gets 799−8−260+1 = 532.
    const int top = slot == 0 ? area.top() + margin + titleBar : area.bottom() - margin - fitted.height() + 1;
    return QRect(QPoint(left, top), fitted);
}

QRect SidePictureWindow::placeBesideDrawing(const QRect &area, const QRect &drawing, QSize size, const QList<QRect> &taken,
                                            int slot, const QList<QRect> &keepVisible)
{
    constexpr int margin = 8;
    constexpr int titleBar = 30; // as in firstPlaceWithin
    const QRect corner = firstPlaceWithin(area, size, slot);
    const QSize fitted = corner.size();
    const int left = area.left() + margin;
    const int right = area.right() - margin - fitted.width() + 1;
    const int top = area.top() + margin + titleBar;
    const int bottom = area.bottom() - margin - fitted.height() + 1;
    // Corners first (the slot's own first), then the strips beside, above and below the drawing.
    QList<int> xs{right, left, drawing.left() - margin - fitted.width(), drawing.right() + margin + 1};
    QList<int> ys{slot == 0 ? top : bottom, slot == 0 ? bottom : top, drawing.top() - margin - fitted.height(),
                  drawing.bottom() + margin + titleBar + 1};
    // Beside each label to keep, too.
    for (const QRect &label : keepVisible) {
        xs << label.left() - margin - fitted.width() << label.right() + margin + 1;
        ys << label.top() - margin - fitted.height() << label.bottom() + margin + titleBar + 1;
    }
    const auto covered = [](const QRect &a, const QRect &b) {
        const QRect both = a.intersected(b);
        return both.isEmpty() ? qint64(0) : qint64(both.width()) * both.height();
    };
    QRect best = corner;
    qint64 bestCost = -1;
    for (const int y : ys) {
        for (const int x : xs) {
            // Each candidate is clamped into the area. std::max keeps the clamp range valid when
            // the window is wider or taller than the room, in which case it pins to left or top.
            const QRect place(QPoint(std::clamp(x, left, std::max(left, right)), std::clamp(y, top, std::max(top, bottom))),
                              fitted);
            // The cost is measured on the window plus the title-bar strip above it, since the
            // frame hides what lies there too.
            const QRect framed = place.adjusted(0, -titleBar, 0, 0);
            qint64 cost = covered(framed, drawing);
            for (const QRect &other : taken)
                cost += 2 * covered(framed, other);
            // A hidden label outweighs any amount of drawing.
            for (const QRect &label : keepVisible)
                cost += covered(framed, label) << 32;
            // Only a strictly lower cost replaces the best, so among equals the earlier candidate
            // (the slot's corner) stays.
            if (bestCost < 0 || cost < bestCost) {
                best = place;
                bestCost = cost;
            }
        }
    }
    return best;
}

void SidePictureWindow::placeAt(const QRect &firstPlace, const QString &storageFolder)
{
    m_storageFolder = storageFolder;
    QRect place = firstPlace;
    // A kept place is used only if at least 100×50 pixels of it lie on one screen's available
    // area; otherwise firstPlace is used.
    if (const std::optional<QRect> kept = platform::FormStorage(storageFolder).loadGeometry(objectName())) {
        // A kept place counts only when enough of it is still on a screen to be taken hold of.
        for (const QScreen *screen : QGuiApplication::screens()) {
            const QRect visible = screen->availableGeometry().intersected(*kept);
            if (visible.width() >= 100 && visible.height() >= 50) {
                place = *kept;
                break;
            }
        }
    }
    setGeometry(place);
    // Saving is enabled only from here on, so a window that was never placed does not store its
    // default geometry.
    m_placed = true;
}

void SidePictureWindow::keepPlace() const
{
    // A hidden window is skipped; its geometry was already stored when it hid.
    if (m_placed && isVisible())
        platform::FormStorage(m_storageFolder).saveGeometry(objectName(), geometry());
}

void SidePictureWindow::hideEvent(QHideEvent *event)
{
    // Only hides made by the program (hide or close) are saved. Spontaneous hides from the window
    // system, such as minimizing, are not.
    if (m_placed && !event->spontaneous())
        platform::FormStorage(m_storageFolder).saveGeometry(objectName(), geometry());
    QWidget::hideEvent(event);
}

bool SidePictureWindow::showPicture(const QString &path, QString *error)
{
    // When loading fails, the view's error text is returned through `error` and no fit is done.
    if (!m_view->load(path, error))
        return false;
    m_view->fit();
    return true;
}

void SidePictureWindow::closeEvent(QCloseEvent *event)
{
    // Only a close coming from the window system, that is from the user, is reported; a close()
    // call from the program emits nothing.
    if (event->spontaneous())
        Q_EMIT closedByUser();
    QWidget::closeEvent(event);
}

} // namespace ecat::browser
