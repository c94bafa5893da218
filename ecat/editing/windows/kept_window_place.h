#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

class QWidget;

namespace ecat::editing {

// Where a window goes whose place is kept: its kept top left (of the frame) when the window
// would touch the screen there, else `fallback`; in both cases moved so that the whole window,
// frame included, lies on the available screen area.
QPoint keptWindowPlace(const std::optional<QPoint> &kept, QSize size, const QMargins &frame, const QRect &available,
                       QPoint fallback);

// Moves a window to its place kept in the form storage of `storageFolder` (or to `fallback`),
// wholly on its screen. The frame the window manager will add is taken to be the one `owner`'s
// window has.
void placeKeptWindow(QWidget *window, const QWidget *owner, const QString &storageFolder, QPoint fallback);
// Keeps the window's place: the frame's top left, as move() takes it back, so it does not creep.
void keepWindowPlace(const QWidget *window, const QString &storageFolder);

} // namespace ecat::editing
