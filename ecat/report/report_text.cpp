#include "report/report_text.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPaintDevice>
#include <QTextLayout>
#include <QTextOption>
#include <cmath>
#include <memory>

namespace ecat::report {

namespace {

// A device of 72 dots per inch: a font of n points on it is n pixels high, so a font scaled by
// 76.8 / 72 measures in page units.
const QPaintDevice *measuringDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(qRound(72 / 0.0254));
        image.setDotsPerMeterY(qRound(72 / 0.0254));
        return image;
    }();
    return &device;
}

} // namespace

QString reportFontFamily() { return QStringLiteral("Liberation Sans"); }

QFont reportFont(const TextStyle &style, const QPaintDevice *device)
{
    QFont font(style.family.isEmpty() ? reportFontFamily() : style.family);
    font.setStyleHint(QFont::SansSerif);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    font.setHintingPreference(QFont::PreferNoHinting);
    // Under a painter in page units a font's pixel size counts in units: n units are
    // n × 72 / dpi points of the device.
    const double unitsHigh = style.pointSize * kUnitsPerInch / 72.0;
    const double dpi = (device ? device : measuringDevice())->logicalDpiY();
    font.setPointSizeF(qMax(0.5, unitsHigh * 72.0 / dpi));
    return font;
}

namespace {

// Fonts and the widths of texts already measured, per style: a long report measures the same
// texts again and again (a book is laid out once to number its pages and once to write them),
// and shaping a text costs a thousand times a look-up.
struct MeasuringFont {
    QFont font;
    QFontMetricsF metrics;
    QHash<QString, double> widths;
    QHash<QString, QStringList> wraps; // by width + "|" + paragraph
};

MeasuringFont &measuringFont(const TextStyle &style)
{
    thread_local QHash<QString, std::shared_ptr<MeasuringFont>> fonts;
    const QString key = style.family + QLatin1Char('/') + QString::number(style.pointSize) + QLatin1Char('/')
                        + QLatin1Char(style.bold ? 'b' : '-') + QLatin1Char(style.italic ? 'i' : '-');
    std::shared_ptr<MeasuringFont> &found = fonts[key];
    if (!found) {
        const QFont font = reportFont(style);
        found = std::make_shared<MeasuringFont>(MeasuringFont{font, QFontMetricsF(font, measuringDevice()), {}, {}});
    }
    return *found;
}

constexpr qsizetype kMostRememberedWidths = 500'000;

double measuredWidth(MeasuringFont &font, const QString &line)
{
    const auto known = font.widths.constFind(line);
    if (known != font.widths.constEnd())
        return *known;
    if (font.widths.size() >= kMostRememberedWidths) {
        font.widths.clear();
        font.wraps.clear();
    }
    const double width = font.metrics.horizontalAdvance(line);
    font.widths.insert(line, width);
    return width;
}

} // namespace

WrappedText wrapText(const QString &text, const TextStyle &style, double width)
{
    MeasuringFont &measuring = measuringFont(style);
    const QFont &font = measuring.font;
    const QFontMetricsF &metrics = measuring.metrics;
    WrappedText wrapped;
    wrapped.lineHeight = metrics.height();
    QStringList paragraphs;
    if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))) {
        QString prepared = text;
        prepared.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        prepared.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        paragraphs = prepared.split(QLatin1Char('\n'));
    } else {
        paragraphs << text; // shares the text's characters
    }
    for (const QString &paragraph : paragraphs) {
        if (!style.wordWrap || paragraph.isEmpty() || measuredWidth(measuring, paragraph) <= width) {
            wrapped.lines << paragraph;
            continue;
        }
        const QString wrapKey = QString::number(width) + QLatin1Char('|') + paragraph;
        const auto known = measuring.wraps.constFind(wrapKey);
        if (known != measuring.wraps.constEnd()) {
            wrapped.lines << *known;
            continue;
        }
        const qsizetype first = wrapped.lines.size();
        QTextLayout layout(paragraph, font, const_cast<QPaintDevice *>(measuringDevice()));
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        option.setUseDesignMetrics(true);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(qMax(1.0, width));
            QString piece = paragraph.mid(line.textStart(), line.textLength());
            while (piece.endsWith(QLatin1Char(' ')))
                piece.chop(1);
            wrapped.lines << piece;
        }
        layout.endLayout();
        measuring.wraps.insert(wrapKey, wrapped.lines.mid(first));
    }
    return wrapped;
}

double textWidth(const QString &line, const TextStyle &style)
{
    return measuredWidth(measuringFont(style), line);
}

} // namespace ecat::report
