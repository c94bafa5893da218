#pragma once

#include <QByteArray>
#include <QImage>

namespace ecat::report {

// Encodes an image as a GIF89a file: the colours are reduced to a palette of at most 256
// (exactly when the image has no more), the pixels compressed with LZW. Empty for a null image.
QByteArray encodeGif(const QImage &image);

} // namespace ecat::report
