/*
 * Recognises EMF and WMF data by their leading bytes, checks the record structure and the natural
 * size, and wraps the bytes in a Picture whose render passes them to the matching player. The
 * natural size is worked out once when the file is read and kept with the data, so every render
 * uses the same frame.
 */
#include "picture/metafile.h"

#include "picture/metafile_records.h"

#include "picture/emf_player.h"
#include "picture/wmf_player.h"

#include <QPainter>
#include <cmath>

namespace ecat::picture {

namespace {

// Frame sizes are converted to pixels at this resolution.
constexpr double kPixelsPerInch = 96.0;

class EmfPicture : public Picture {
public:
    EmfPicture(QByteArray data, QSize natural) : m_data(std::move(data)), m_natural(natural) {}
    PictureFormat format() const override { return PictureFormat::Emf; }
    QSize naturalSize() const override { return m_natural; }
    void render(QPainter &painter, const QRectF &target) const override
    {
        // Each render plays the whole file again from its bytes; nothing drawn is cached.
        metafile::playEmf(m_data, m_natural, painter, target);
    }

private:
    QByteArray m_data;
    QSize m_natural;
};

class WmfPicture : public Picture {
public:
    WmfPicture(QByteArray data, metafile::WmfFrame frame) : m_data(std::move(data)), m_frame(frame) {}
    PictureFormat format() const override { return PictureFormat::Wmf; }
    QSize naturalSize() const override { return m_frame.natural; }
    void render(QPainter &painter, const QRectF &target) const override
    {
        metafile::playWmf(m_data, m_frame, painter, target);
    }

private:
    QByteArray m_data;
    metafile::WmfFrame m_frame;
};

void fail(QString *error, const QString &text)
{
    // A null error pointer is allowed and just drops the message.
    if (error)
        *error = text;
}

bool sane(QSize size)
{
    // Zero, negative or oversized sides are refused, so no picture is created with an empty or
    // huge natural size.
    return size.isValid() && size.width() > 0 && size.height() > 0 && size.width() <= kLargestMetafileSide
        && size.height() <= kLargestMetafileSide;
}

} // namespace

bool isEmf(const QByteArray &data)
{
    // The header record's type sits at offset 0 and the signature at 40, so fewer than 44 bytes
    // can hold neither.
    return data.size() >= 44 && readU32(data, 0) == kEmrHeader && readU32(data, 40) == kEmfSignature;
}

bool isWmf(const QByteArray &data)
{
    // A placeable key in the first four bytes is enough; otherwise the plain header's fields at
    // offsets 0, 2 and 4 must each have one of the listed values.
    if (data.size() >= 4 && readU32(data, 0) == kWmfPlaceableKey)
        return true;
    return data.size() >= 18 && (readU16(data, 0) == 1 || readU16(data, 0) == 2) && readU16(data, 2) == 9
        && (readU16(data, 4) == 0x0300 || readU16(data, 4) == 0x0100);
}

QSize emfFrameSize(const QByteArray &data)
{
    if (!isEmf(data) || data.size() < 40)
        return {};
    // The frame's four edges are signed 32-bit values starting at offset 24.
    const qint32 left = qint32(readU32(data, 24));
    const qint32 top = qint32(readU32(data, 28));
    const qint32 right = qint32(readU32(data, 32));
    const qint32 bottom = qint32(readU32(data, 36));
    // The frame is inclusive: its last hundredth of a millimetre is the last pixel's.
    const double width = (double(right) - left) / 100.0 / 25.4 * kPixelsPerInch + 1;
    // A frame from 0 to 2540 hundredths of a millimetre gives 2540 / 100 / 25.4 × 96 = 96, plus 1
    // for the inclusive edge, so 97 pixels.
    const double height = (double(bottom) - top) / 100.0 / 25.4 * kPixelsPerInch + 1;
    // A reversed frame gives a size below 1 and is refused like an oversized one.
    if (!(width >= 1 && height >= 1 && width <= kLargestMetafileSide && height <= kLargestMetafileSide))
        return {};
    return {int(std::lround(width)), int(std::lround(height))};
}

std::shared_ptr<const Picture> readEmf(const QByteArray &data, QString *error)
{
    QString structure;
    // Structure is checked before the frame is read, so a damaged file reports the structure error
    // rather than a size error.
    if (!checkEmfStructure(data, &structure)) {
        fail(error, structure);
        return nullptr;
    }
    const QSize natural = emfFrameSize(data);
    if (!sane(natural)) {
        fail(error, QStringLiteral("EMF frame size out of range"));
        return nullptr;
    }
    return std::make_shared<EmfPicture>(data, natural);
}

std::shared_ptr<const Picture> readWmf(const QByteArray &data, QString *error)
{
    QString structure;
    if (!checkWmfStructure(data, &structure)) {
        fail(error, structure);
        return nullptr;
    }
    const metafile::WmfFrame frame = metafile::wmfFrame(data);
    if (!sane(frame.natural)) {
        fail(error, QStringLiteral("WMF picture size out of range"));
        return nullptr;
    }
    return std::make_shared<WmfPicture>(data, frame);
}

} // namespace ecat::picture
