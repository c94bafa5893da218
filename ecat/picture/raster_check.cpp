#include "picture/raster_check.h"

#include <QtEndian>

namespace ecat::picture {

namespace {

constexpr qint64 kLargestSide = 1 << 20;
const QString kCutShort = QStringLiteral("the picture file is cut short");

quint32 u32At(const QByteArray &data, qsizetype offset) { return qFromLittleEndian<quint32>(data.constData() + offset); }
quint16 u16At(const QByteArray &data, qsizetype offset) { return qFromLittleEndian<quint16>(data.constData() + offset); }

// Uncompressed BMP pixels fill whole rows of 4-byte units from the pixel offset on; compressed
// ones take the image size the header states.
QString bmpError(const QByteArray &data)
{
    if (data.size() < 26)
        return kCutShort;
    const quint32 pixelOffset = u32At(data, 10);
    const quint32 headerSize = u32At(data, 14);
    qint64 width = 0, height = 0;
    quint32 bits = 0, compression = 0, imageSize = 0;
    if (headerSize == 12) {
        width = u16At(data, 18);
        height = u16At(data, 20);
        bits = u16At(data, 24);
    } else if (headerSize >= 40 && data.size() >= 38) {
        width = qint32(u32At(data, 18));
        height = qint32(u32At(data, 22));
        bits = u16At(data, 28);
        compression = u32At(data, 30);
        imageSize = u32At(data, 34);
    } else {
        return QString(); // a header Qt judges by itself
    }
    width = qAbs(width);
    height = qAbs(height);
    if (width > kLargestSide || height > kLargestSide)
        return QString(); // refused by the size check before anything is read
    qint64 needed = pixelOffset;
    constexpr quint32 kRgb = 0, kBitFields = 3, kAlphaBitFields = 6;
    if (compression == kRgb || compression == kBitFields || compression == kAlphaBitFields)
        needed += (width * bits + 31) / 32 * 4 * height;
    else
        needed += imageSize;
    return data.size() < needed ? kCutShort : QString();
}

// A JPEG ends with the end-of-image marker after its last scan; entropy-coded data never holds
// that marker, so a file cut inside a scan has none after the scan's start.
QString jpegError(const QByteArray &data)
{
    const qsizetype lastScan = data.lastIndexOf(QByteArrayLiteral("\xFF\xDA"));
    const qsizetype lastEnd = data.lastIndexOf(QByteArrayLiteral("\xFF\xD9"));
    if (lastScan < 0 || lastEnd < lastScan)
        return kCutShort;
    return QString();
}

} // namespace

QString cutRasterFileError(const QByteArray &data)
{
    if (data.startsWith("BM"))
        return bmpError(data);
    if (data.startsWith("\xFF\xD8\xFF"))
        return jpegError(data);
    return QString();
}

} // namespace ecat::picture
