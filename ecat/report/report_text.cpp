#include "report/report_text.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QTextLayout>
#include <QTextOption>
#include <cmath>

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

WrappedText wrapText(const QString &text, const TextStyle &style, double width)
{
    const QFont font = reportFont(style);
    QFontMetricsF metrics(font, measuringDevice());
    WrappedText wrapped;
    wrapped.lineHeight = metrics.height();
    QString prepared = text;
    prepared.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    prepared.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList paragraphs = prepared.split(QLatin1Char('\n'));
    for (const QString &paragraph : paragraphs) {
        if (!style.wordWrap || paragraph.isEmpty() || metrics.horizontalAdvance(paragraph) <= width) {
            wrapped.lines << paragraph;
            continue;
        }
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
    }
    return wrapped;
}

double textWidth(const QString &line, const TextStyle &style)
{
    return QFontMetricsF(reportFont(style), measuringDevice()).horizontalAdvance(line);
}

} // namespace ecat::report
