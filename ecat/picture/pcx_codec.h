#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// PCX pictures: 1, 4 and 8 bits per pixel with their palettes and 24-bit planar pictures,
// run-length coded.
namespace ecat::picture {

// The largest picture a reader accepts; a header that claims more is refused before any
// memory is taken for the pixels.
inline constexpr int kLargestPictureSide = 30000;
inline constexpr qint64 kLargestPicturePixels = 200'000'000;

// Decodes a PCX file: Format_Indexed8 for 1, 4 and 8 bits, Format_RGB32 for 24 and 32 bits.
// A damaged or hostile file gives a null image and `error` set; it never crashes and never
// reads past the data.
QImage decodePcx(const QByteArray &data, QString *error = nullptr);

// Encodes an image as PCX: 8 bits with a 256-colour palette when the image is indexed or
// grayscale, else 24-bit planar. Used for the demo and for tests. A null image, or one with a
// side over 65535 pixels, gives no bytes.
QByteArray encodePcx(const QImage &image);

} // namespace ecat::picture
