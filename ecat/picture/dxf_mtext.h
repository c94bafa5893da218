#pragma once

#include <QString>
#include <QStringView>

class QFont;
class QPainter;
class QPointF;

// Stacked fractions and tolerances of DXF multiline texts. The reader keeps a stack inside the
// text's plain string between private-use marks; the painter draws it small, one part over the
// other.
namespace ecat::picture {

// The marks of one stack from the content of an MTEXT "\S…;" switch: the upper and lower part
// split at the first '/' (over a bar), '#' (a diagonal fraction) or '^' (a tolerance, no bar).
// Content without any of them is the text as it is.
QString dxfStack(QStringView content);

// The line with every stack written inline as "upper/lower", for reading the text.
QString dxfFlatStacks(QStringView line);

// Character columns a line takes, a stack counted by its longer part at its smaller size.
int dxfTextColumns(QStringView line);

// The advance of a line in the font's pixels, and the line drawn with its baseline's start at
// `start` (y down, the painter's pen colour). `cap` is the font's cap height in its pixels.
double dxfLineAdvance(QStringView line, const QFont &font);
void drawDxfLine(QPainter &painter, QPointF start, QStringView line, const QFont &font, double cap);

} // namespace ecat::picture
