#pragma once

#include <QImage>
#include <QString>

// Pictures the program draws itself: the placeholders beside the program and the zoom cursor.
namespace ecat::resources {

inline const QString kTitlePictureFile = QStringLiteral("ZG.jpg");       // shown with no illustration
inline const QString kNoPositionPictureFile = QStringLiteral("VTV.jpg"); // item without a position

QImage drawTitlePicture(int width = 800, int height = 600);
QImage drawNoPositionPicture(int width = 800, int height = 600);
// 32 × 32 magnifier with a plus sign; the hot spot is the lens centre (kZoomCursorHotSpot).
QImage drawZoomInCursor();
inline constexpr int kZoomCursorHotSpot = 12;

// Writes "ZG.jpg" and "VTV.jpg" into the folder; false with `error` set on failure.
bool writePlaceholderPictures(const QString &folder, QString *error = nullptr);

} // namespace ecat::resources
