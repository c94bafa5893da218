#include "picture/picture.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <gtest/gtest.h>

using namespace ecat::picture;

namespace {

// A 60 × 40 picture, white with a black left half, so a turned or damaged read shows.
QImage halfBlack()
{
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter(&image).fillRect(0, 0, 30, 40, Qt::black);
    return image;
}

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return bytes;
}

// The JPEG with an EXIF segment right after its start marker whose orientation tag is 6: "turn a
// quarter to the right to show". (Qt's writer turns the pixels instead of writing the tag.)
QByteArray withExifOrientation6(const QByteArray &jpeg)
{
    const QByteArray tiff = QByteArrayLiteral("II*\0\x08\0\0\0"            // little-endian, first IFD at 8
                                              "\x01\0"                          // one entry
                                              "\x12\x01\x03\0\x01\0\0\0\x06\0\0\0" // Orientation, SHORT, 1, 6
                                              "\0\0\0\0");                     // no next IFD
    const QByteArray payload = QByteArrayLiteral("Exif\0\0") + tiff;
    QByteArray segment = QByteArrayLiteral("\xFF\xE1");
    segment.append(char((payload.size() + 2) >> 8)).append(char((payload.size() + 2) & 0xFF)).append(payload);
    return jpeg.left(2) + segment + jpeg.mid(2);
}

} // namespace

TEST(RasterReading, AFileCutShortIsRefusedNotShownHalfBlack)
{
    const QByteArray bmp = encoded(halfBlack(), "BMP");
    const QByteArray jpeg = encoded(halfBlack(), "JPEG");
    const QByteArray png = encoded(halfBlack(), "PNG");
    const struct { const char *name; QByteArray bytes; } cut[] = {
        {"bmp.bmp", bmp.left(500)},
        {"bmp.bmp", bmp.left(bmp.size() - 1)},
        {"jpeg.jpg", jpeg.left(jpeg.size() / 2)},
        {"jpeg.jpg", jpeg.left(jpeg.size() - 2)}, // only the end marker is missing
        {"png.png", png.left(png.size() / 2)},
    };
    for (const auto &c : cut) {
        SCOPED_TRACE(c.name);
        SCOPED_TRACE(c.bytes.size());
        const LoadedPicture loaded = loadPictureData(c.bytes, QString::fromLatin1(c.name));
        EXPECT_FALSE(loaded);
        EXPECT_FALSE(loaded.error.isEmpty());
    }
    // The whole files, and a JPEG with bytes after its end, still read.
    for (const QByteArray &whole : {bmp, jpeg, png, QByteArray(jpeg + QByteArray(16, 0))}) {
        const LoadedPicture loaded = loadPictureData(whole);
        ASSERT_TRUE(loaded) << loaded.error.toStdString();
        EXPECT_EQ(loaded.picture->naturalSize(), QSize(60, 40));
    }
}

TEST(RasterReading, AnExifOrientationDoesNotTurnThePicture)
{
    // The file says "turn a quarter to the right"; its pixels are 60 × 40 with black on the left.
    const QByteArray jpeg = withExifOrientation6(encoded(halfBlack(), "JPEG"));
    {
        QBuffer buffer;
        buffer.setData(jpeg);
        QImageReader turning(&buffer);
        turning.setAutoTransform(true);
        ASSERT_EQ(turning.read().size(), QSize(40, 60)) << "the orientation tag was not written";
    }
    const LoadedPicture loaded = loadPictureData(jpeg, QStringLiteral("turned.jpg"));
    ASSERT_TRUE(loaded) << loaded.error.toStdString();
    EXPECT_EQ(loaded.picture->naturalSize(), QSize(60, 40));
    const QImage image = loaded.picture->toImage();
    EXPECT_LT(qGray(image.pixel(5, 20)), 60);
    EXPECT_GT(qGray(image.pixel(55, 20)), 200);
}
