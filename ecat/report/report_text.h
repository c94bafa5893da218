#pragma once

#include "report/report_model.h"

#include <QFont>
#include <QStringList>

class QPaintDevice;

// Fonts and text measurement of reports. Everything is measured at the layout resolution, so a
// report breaks its lines and pages the same way on screen, on paper and in every file.
namespace ecat::report {

// The family texts without their own take: a Cyrillic sans serif whose widths match the
// system font the report designs were made with; fontconfig falls back to DejaVu Sans.
QString reportFontFamily();

// The font of `style` for drawing on `device` (whose painter works in page units) or, without a
// device, for measuring in page units.
QFont reportFont(const TextStyle &style, const QPaintDevice *device = nullptr);

struct WrappedText {
    QStringList lines;
    double lineHeight = 0;  // units
    double height() const { return lines.size() * lineHeight; }
};

// Breaks `text` into lines no wider than `width` units: at spaces, and inside a word that is
// wider than the box; line breaks in the text are kept. Without word wrap only those breaks
// count.
WrappedText wrapText(const QString &text, const TextStyle &style, double width);

// The width of one line of text in units.
double textWidth(const QString &line, const TextStyle &style);

} // namespace ecat::report
