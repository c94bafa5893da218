#pragma once

#include <QByteArray>
#include <QImage>

// Device-independent bitmaps inside metafile records.
namespace ecat::picture::metafile {

// Pictures beyond these bounds are not decoded: a record can claim any size.
inline constexpr qint64 kLargestDibSide = 30000;
inline constexpr qint64 kLargestDibPixels = 25'000'000;

// A bitmap from its BITMAPINFO (header and colour table) and its separate pixel bits.
// 1, 4, 8, 16, 24 and 32 bits a pixel, uncompressed, bit fields, RLE4/RLE8, JPEG and PNG.
// Null when damaged, too large or of a kind not read. With `alpha`, 32-bit pixels keep their
// (premultiplied) alpha; otherwise the fourth byte is ignored, as GDI does.
QImage decodeDib(QByteArrayView info, QByteArrayView bits, bool alpha = false);

// A packed bitmap: the header, the colour table and the bits one after another.
QImage decodePackedDib(QByteArrayView packed);

// A 1-bit bitmap as its bits, whatever its colour table says: 0 black, 1 white. Null for
// other depths.
QImage decodeMonochromeDib(QByteArrayView info, QByteArrayView bits);
QImage decodePackedMonochromeDib(QByteArrayView packed);

} // namespace ecat::picture::metafile
