#include "picture/metafile.h"

#include "picture/metafile_records.h"

#include <QPainter>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QSvgRenderer>
#include <QtEndian>
#include <cmath>
#include <cstdlib>

extern "C" {
#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/svg.h>
}

namespace ecat::picture {

namespace {

constexpr double kPixelsPerInch = 96.0;

class SvgPicture : public Picture {
public:
    SvgPicture(PictureFormat format, QByteArray svg, QSize natural)
        : m_format(format), m_svg(std::move(svg)), m_natural(natural), m_renderer(std::make_unique<QSvgRenderer>(m_svg))
    {
    }
    bool valid() const { return m_renderer->isValid(); }
    PictureFormat format() const override { return m_format; }
    QSize naturalSize() const override { return m_natural; }
    void render(QPainter &painter, const QRectF &target) const override { m_renderer->render(&painter, target); }

private:
    PictureFormat m_format;
    QByteArray m_svg;
    QSize m_natural;
    std::unique_ptr<QSvgRenderer> m_renderer;
};

void fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

bool sane(QSize size)
{
    return size.isValid() && size.width() > 0 && size.height() > 0 && size.width() <= kLargestMetafileSide
        && size.height() <= kLargestMetafileSide;
}

// The code page of a WMF's texts, from the character set of the fonts it creates: libwmf
// copies the bytes of a text into its SVG as they are, in no declared encoding.
const char *wmfTextCodePage(const QByteArray &wmf)
{
    constexpr quint16 kCreateFontIndirect = 0x02FB;
    const auto *p = reinterpret_cast<const uchar *>(wmf.constData());
    const qsizetype size = wmf.size();
    qsizetype at = qFromLittleEndian<quint32>(p) == 0x9AC6CDD7u ? 22 : 0; // after the placeable header
    if (size - at < 18)
        return "windows-1252";
    at += qsizetype(qFromLittleEndian<quint16>(p + at + 2)) * 2; // the header's size in words
    while (size - at >= 6) {
        const qint64 words = qFromLittleEndian<quint32>(p + at);
        const quint16 function = qFromLittleEndian<quint16>(p + at + 4);
        if (words < 3 || words * 2 > size - at)
            break;
        // LOGFONT: five 16-bit fields, italic, underline, strike-out, then the character set.
        if (function == kCreateFontIndirect && words * 2 >= 6 + 14) {
            switch (p[at + 6 + 13]) {
            case 204: return "windows-1251"; // Russian
            case 238: return "windows-1250"; // Eastern European
            case 161: return "windows-1253"; // Greek
            default: break;
            }
        }
        at += qsizetype(words) * 2;
    }
    return "windows-1252";
}

// libwmf's SVG as XML that readers take: its texts made UTF-8 and every lone '&' escaped.
QByteArray cleanWmfSvg(QByteArray svg, const char *codePage)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    [[maybe_unused]] const QString decoded = utf8(svg); // only to learn whether the bytes are UTF-8
    if (utf8.hasError()) {
        QStringDecoder decode(codePage);
        if (decode.isValid())
            svg = QString(decode(svg)).toUtf8();
    }
    static const QRegularExpression loneAmpersand(QStringLiteral("&(?!(amp|lt|gt|quot|apos|#[0-9]+|#x[0-9a-fA-F]+);)"));
    QString text = QString::fromUtf8(svg);
    text.replace(loneAmpersand, QStringLiteral("&amp;"));
    return text.toUtf8();
}

} // namespace

bool isEmf(const QByteArray &data)
{
    return data.size() >= 44 && readU32(data, 0) == kEmrHeader && readU32(data, 40) == kEmfSignature;
}

bool isWmf(const QByteArray &data)
{
    if (data.size() >= 4 && readU32(data, 0) == kWmfPlaceableKey)
        return true;
    return data.size() >= 18 && (readU16(data, 0) == 1 || readU16(data, 0) == 2) && readU16(data, 2) == 9
        && (readU16(data, 4) == 0x0300 || readU16(data, 4) == 0x0100);
}

QSize emfFrameSize(const QByteArray &data)
{
    if (!isEmf(data) || data.size() < 40)
        return {};
    const qint32 left = qint32(readU32(data, 24));
    const qint32 top = qint32(readU32(data, 28));
    const qint32 right = qint32(readU32(data, 32));
    const qint32 bottom = qint32(readU32(data, 36));
    // The frame is inclusive: its last hundredth of a millimetre is the last pixel's.
    const double width = (double(right) - left) / 100.0 / 25.4 * kPixelsPerInch + 1;
    const double height = (double(bottom) - top) / 100.0 / 25.4 * kPixelsPerInch + 1;
    if (!(width >= 1 && height >= 1 && width <= kLargestMetafileSide && height <= kLargestMetafileSide))
        return {};
    return {int(std::lround(width)), int(std::lround(height))};
}

std::shared_ptr<const Picture> readEmf(const QByteArray &data, QString *error)
{
    QString structure;
    if (!checkEmfStructure(data, &structure)) {
        fail(error, structure);
        return nullptr;
    }
    const QSize natural = emfFrameSize(data);
    if (!sane(natural)) {
        fail(error, QStringLiteral("EMF frame size out of range"));
        return nullptr;
    }
    generatorOptions options{};
    // A namespace prefix makes the converter write clip paths that no SVG reader takes.
    options.nameSpace = nullptr;
    options.verbose = false;
    options.emfplus = true;
    options.svgDelimiter = true;
    options.imgWidth = natural.width();
    options.imgHeight = natural.height();
    char *out = nullptr;
    size_t outLength = 0;
    // The converter only reads its input; its C interface just lacks the const.
    const int ok = emf2svg(const_cast<char *>(data.constData()), size_t(data.size()), &out, &outLength, &options);
    QByteArray svg = out ? QByteArray(out, qsizetype(outLength)) : QByteArray();
    std::free(out);
    if (!ok || svg.isEmpty()) {
        fail(error, QStringLiteral("the EMF drawing could not be converted"));
        return nullptr;
    }
    auto picture = std::make_shared<SvgPicture>(PictureFormat::Emf, std::move(svg), natural);
    if (!picture->valid()) {
        fail(error, QStringLiteral("the EMF drawing could not be converted"));
        return nullptr;
    }
    return picture;
}

std::shared_ptr<const Picture> readWmf(const QByteArray &data, QString *error)
{
    QString structure;
    if (!checkWmfStructure(data, &structure)) {
        fail(error, structure);
        return nullptr;
    }
    wmfAPI_Options options{};
    options.function = wmf_svg_function;
    wmfAPI *api = nullptr;
    const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    if (wmf_api_create(&api, flags, &options) != wmf_E_None || !api) {
        fail(error, QStringLiteral("the WMF reader could not start"));
        if (api)
            wmf_api_destroy(api);
        return nullptr;
    }
    QByteArray svg;
    QSize natural;
    // libwmf reads the memory it is given and never writes to it.
    bool ok = wmf_mem_open(api, reinterpret_cast<unsigned char *>(const_cast<char *>(data.constData())), long(data.size()))
        == wmf_E_None;
    wmfD_Rect bbox{};
    if (ok)
        ok = wmf_scan(api, 0, &bbox) == wmf_E_None;
    unsigned int width = 0;
    unsigned int height = 0;
    if (ok)
        ok = wmf_display_size(api, &width, &height, kPixelsPerInch, kPixelsPerInch) == wmf_E_None;
    natural = QSize(int(width), int(height));
    if (ok && sane(natural)) {
        wmf_svg_t *device = WMF_SVG_GetData(api);
        device->out = wmf_stream_create(api, nullptr);
        device->Description = const_cast<char *>("ecat");
        device->bbox = bbox;
        device->width = width;
        device->height = height;
        ok = wmf_play(api, 0, &bbox) == wmf_E_None;
        char *memory = nullptr;
        unsigned long length = 0;
        wmf_stream_destroy(api, device->out, &memory, &length);
        if (memory) {
            svg = QByteArray(memory, qsizetype(length));
            wmf_free(api, memory);
        }
    } else if (ok) {
        ok = false;
    }
    wmf_api_destroy(api);
    // A WMF polyline is never filled, but SVG fills a polyline unless told not to, and the
    // converter does not say so: a closed outline would come out as a black area.
    svg.replace("<polyline ", "<polyline fill=\"none\" ");
    svg = cleanWmfSvg(std::move(svg), wmfTextCodePage(data));
    if (!ok || svg.isEmpty()) {
        fail(error, QStringLiteral("the WMF drawing could not be read"));
        return nullptr;
    }
    auto picture = std::make_shared<SvgPicture>(PictureFormat::Wmf, std::move(svg), natural);
    if (!picture->valid()) {
        fail(error, QStringLiteral("the WMF drawing could not be read"));
        return nullptr;
    }
    return picture;
}

} // namespace ecat::picture
