#include "report/report_painter.h"

#include "report/report_text.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <algorithm>
#include <limits>

namespace ecat::report {

namespace {

QRectF fitted(const QRectF &box, QSizeF size)
{
    if (size.isEmpty())
        return {};
    size.scale(box.size(), Qt::KeepAspectRatio);
    return QRectF(box.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

// Pictures read at painting are taken at no more than this: a PDF written at 1200 dots per inch
// would otherwise embed every drawing at page size × 1200.
constexpr double kPictureDotsPerInch = 200;

QSize pixelsFor(QSizeF target, QSizeF onDevice)
{
    const double most = kPictureDotsPerInch / kUnitsPerInch;
    return QSize(qMax(1, qRound(qMin(onDevice.width(), target.width() * most))),
                 qMax(1, qRound(qMin(onDevice.height(), target.height() * most))));
}

void paintPicture(QPainter &painter, const PictureItem &picture)
{
    const bool deferred = picture.image.isNull() && picture.source;
    const QRectF target = fitted(picture.box, deferred ? QSizeF(picture.source->size()) : QSizeF(picture.image.size()));
    if (target.isEmpty())
        return;
    if (!deferred) {
        painter.drawImage(target, picture.image);
        return;
    }
    const QImage image = picture.source->image(pixelsFor(target.size(), painter.transform().mapRect(target).size()));
    if (!image.isNull())
        painter.drawImage(target, image);
}

// The width of a line in the painter's font; centred values repeat (quantities, characteristics,
// captions), so widths are remembered per style.
double deviceWidth(const TextStyle &style, const QFontMetricsF &metrics, const QString &line)
{
    thread_local QHash<QString, double> widths;
    thread_local double dpi = 0;
    if (widths.size() > 100'000 || dpi != metrics.fontDpi()) {
        widths.clear();
        dpi = metrics.fontDpi();
    }
    const QString key = style.family + QLatin1Char('/') + QString::number(style.pointSize) + QLatin1Char(style.bold ? 'b' : '-')
                        + QLatin1Char(style.italic ? 'i' : '-') + QLatin1Char('/') + line;
    const auto known = widths.constFind(key);
    if (known != widths.constEnd())
        return *known;
    const double width = metrics.horizontalAdvance(line);
    widths.insert(key, width);
    return width;
}

void paintText(QPainter &painter, const PlacedText &text)
{
    WrappedText wrapped{text.lines, text.lineHeight};
    if (wrapped.lineHeight <= 0)
        wrapped = wrapText(text.text, text.style, text.box.width());
    const Qt::Alignment align = text.style.alignment;
    double top = text.box.top();
    if (align & Qt::AlignBottom)
        top = text.box.bottom() - wrapped.height();
    else if (align & Qt::AlignVCenter)
        top = text.box.top() + (text.box.height() - wrapped.height()) / 2;
    const Qt::Alignment horizontal = align & (Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify);
    const int flags = int(horizontal ? horizontal : Qt::AlignLeft) | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip;
    // Empty texts change no state: a PDF writes every change of font, pen and clip.
    if (std::all_of(wrapped.lines.begin(), wrapped.lines.end(), [](const QString &l) { return l.isEmpty(); }))
        return;
    // Only a text cut at its box's foot is clipped; the layout made every other one fit.
    const bool cut = top < text.box.top() - 0.01 || top + wrapped.height() > text.box.bottom() + 0.01;
    if (cut) {
        painter.save();
        // A little room at the sides: a device may draw a glyph a fraction wider than measured.
        painter.setClipRect(text.box.adjusted(-2, 0, 2, 0), Qt::IntersectClip);
    }
    painter.setFont(reportFont(text.style, painter.device()));
    painter.setPen(text.style.colour);
    // A line set from its left edge, or centred, is drawn at its baseline: the same glyphs at the
    // same place, without laying the line out once more.
    const bool centred = (flags & Qt::AlignHCenter) != 0;
    const bool atBaseline = (flags & (Qt::AlignRight | Qt::AlignJustify)) == 0 && !text.style.underline;
    const QFontMetricsF metrics(painter.font(), painter.device());
    for (int i = 0; i < wrapped.lines.size(); ++i) {
        const QRectF line(text.box.left(), top + i * wrapped.lineHeight, text.box.width(), wrapped.lineHeight);
        if (line.top() >= text.box.bottom())
            break;
        const QString &shown = wrapped.lines[i];
        if (shown.isEmpty())
            continue;
        if (!atBaseline) {
            painter.drawText(line, flags, shown);
            continue;
        }
        const double left = centred ? line.left() + (line.width() - deviceWidth(text.style, metrics, shown)) / 2 : line.left();
        painter.drawText(QPointF(left, line.top() + metrics.ascent()), shown);
    }
    if (cut)
        painter.restore();
}

} // namespace

QSize printedPixels(const QRectF &box, QSize shape)
{
    const QRectF target = fitted(box, QSizeF(shape));
    if (target.isEmpty())
        return {};
    const double huge = std::numeric_limits<double>::max();
    return pixelsFor(target.size(), QSizeF(huge, huge));
}

void paintPage(QPainter &painter, const Page &page)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(QRectF(0, 0, page.setup.pageWidth(), page.setup.pageHeight()), Qt::white);
    for (const PlacedBand &band : page.bands) {
        for (const PictureItem &picture : band.pictures)
            paintPicture(painter, picture);
        for (const LineItem &line : band.lines) {
            QPen pen(line.colour, line.width);
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            painter.drawLine(line.line);
        }
        for (const PlacedText &text : band.texts)
            paintText(painter, text);
    }
    painter.restore();
}

} // namespace ecat::report
