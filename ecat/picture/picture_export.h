#pragma once

#include "picture/metafile_records.h"
#include "picture/picture.h"

#include <QList>
#include <QString>
#include <optional>

// Writing pictures: the rendering with burnt-in positions, strokes saved over a picture in its
// own format, and storing a chosen picture under a new name.
namespace ecat::picture {

// A position to burn in: leader from (x1, y1) to (x2, y2), the number written at its end.
struct BurntPosition {
    QString number;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// The most pixels a drawing's rendering takes (about 190 MB): a drawing whose natural size is
// larger (an EMF frame of 12,048 × 15,592 pixels) is rendered at the largest size within it.
inline constexpr qint64 kLargestRenderingPixels = 48'000'000;

// The size a picture's rendering has: its natural size, or for a larger drawing that size
// scaled down to kLargestRenderingPixels.
QSize renderingSize(const Picture &picture);

// The picture at its rendering size with every position drawn in: the number in bold with font
// height round(natural height / 30) at x2 (or ending there when x1 ≥ x2) and below y2 (or
// above it when y1 ≥ y2), and a 2-pixel black leader; a smaller rendering scales them with it.
QImage renderWithPositions(const Picture &picture, const QList<BurntPosition> &positions);

// The name of a picture's cached rendering: the file name without its extension + "_1.jpg",
// in the same folder (R12.jpg gives R12_1.jpg).
QString renderingFileName(const QString &picturePath);

// Writes renderWithPositions as JPEG to renderingFileName(picturePath). False with `error`.
bool writeRendering(const QString &picturePath, const QList<BurntPosition> &positions, QString *error);

// Pictures whose files can take strokes: JPEG, BMP, EMF and WMF (by the last three letters).
bool acceptsStrokes(const QString &picturePath);

// Draws the strokes (natural pixels) over the picture and writes it back over its own file in
// its own format. The file is replaced only when the new one was written whole.
bool saveStrokes(const QString &picturePath, const QList<PenStroke> &strokes, QString *error);

// Copies a chosen picture to `targetPath` in its own format: raster pictures are decoded and
// encoded again (so a damaged one is refused), drawings are checked by loading and then copied
// byte for byte.
bool storePictureAs(const QString &sourcePath, const QString &targetPath, QString *error);

} // namespace ecat::picture
