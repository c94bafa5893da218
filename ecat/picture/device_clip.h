#pragma once

#include <QPainter>
#include <QPaintDevice>
#include <optional>

namespace ecat::picture {

// Clips an unclipped painter to its whole device. No pixel changes, but Qt's raster engine
// draws unsmoothed hairlines with its direct pixel writer only under a rectangular clip the
// painter was given; without one every pixel goes through the general span filler, several
// times slower on drawings of many long lines.
// Gives the clip set, in device pixels, or nothing when the painter was clipped already.
inline std::optional<QRect> clipToDevice(QPainter &painter)
{
    const QPaintDevice *device = painter.device();
    if (painter.hasClipping() || !device || device->width() <= 0 || device->height() <= 0)
        return std::nullopt;
    const QTransform kept = painter.worldTransform();
    painter.setWorldTransform(QTransform());
    painter.setClipRect(QRect(0, 0, device->width(), device->height()));
    painter.setWorldTransform(kept);
    return QRect(0, 0, device->width(), device->height());
}

} // namespace ecat::picture
