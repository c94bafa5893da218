#pragma once

#include "autoplace/found_text.h"
#include "autoplace/ocr_reader.h"

#include <QImage>

namespace ecat::autoplace {

// Pixels per callout height at which the words are read.
inline constexpr double kReadingHeight = 30;

// The usual height of the characters of a drawing, in its pixels: the most common height of
// its dark pieces shaped like characters. 0 when it has none.
double characterHeight(const QImage &grey, int threshold);

// The callouts of a raster drawing read by OCR, in its pixels; readings that are not `wanted`
// are tried once more (ocr_reader.h). Empty with `error` set when the recogniser is missing.
QList<FoundText> rasterCallouts(const QImage &image, QString *error = nullptr, const WantedText &wanted = {});

} // namespace ecat::autoplace
