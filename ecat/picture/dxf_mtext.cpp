/*
 * Encodes MTEXT stacked fractions and tolerances into a plain string with private-use marks, then
 * measures and draws lines that hold them. dxfStack writes the marks, and forEachPiece is the one
 * parser that splits a line back into plain runs and stacks. The flat text, the column count, the
 * advance and the drawing all go through forEachPiece, so they agree on what a stack is. stackBox
 * lays out a stack for both dxfLineAdvance and drawDxfLine, so the measured width matches the
 * drawn one.
 */
#include "picture/dxf_mtext.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QPointF>

#include <algorithm>
#include <cmath>

namespace ecat::picture {

namespace {

// A stack is kOpen + kind, the upper part, kSplit, the lower part, kClose.
constexpr char16_t kOpen = 0xE000; // + 0 '/', 1 '#', 2 '^'
constexpr char16_t kSplit = 0xE003;
constexpr char16_t kClose = 0xE004;
constexpr double kStackScale = 0.7; // the parts' height against the text's
constexpr double kGap = 0.15;       // between the middle of the caps and each part, in cap heights

// A kind of -1 marks plain text.
struct Piece {
    QStringView text;  // plain text, or empty for a stack
    int kind = -1;     // 0 bar, 1 diagonal, 2 tolerance
    QStringView upper, lower;
};

// Exactly three codes open a stack: kOpen up to kOpen + 2.
bool isOpen(QChar c) { return c.unicode() >= kOpen && c.unicode() < kOpen + 3; }

// Calls `f` for each plain run and stack of the line; stray marks are left out.
template <typename F>
void forEachPiece(QStringView line, const F &f)
{
    // plain is where the current plain run started.
    qsizetype plain = 0;
    qsizetype i = 0;
    const qsizetype n = line.size();
    auto flush = [&](qsizetype end) {
        if (end > plain)
            f(Piece{line.mid(plain, end - plain)});
    };
    while (i < n) {
        const QChar c = line[i];
        if (!isOpen(c) && c.unicode() != kSplit && c.unicode() != kClose) {
            ++i;
            continue;
        }
        // A mark ends the plain run, and the mark itself is never passed to f.
        flush(i);
        plain = i + 1;
        // A split or close mark with no open before it is dropped.
        if (!isOpen(c)) {
            ++i;
            continue;
        }
        // An open without a later split and close is dropped, and the text after it stays plain:
        // "x", open, "y" gives the runs "x" and "y".
        const qsizetype split = line.indexOf(QChar(kSplit), i + 1);
        const qsizetype close = split < 0 ? -1 : line.indexOf(QChar(kClose), split + 1);
        if (close < 0) {
            ++i;
            continue;
        }
        f(Piece{{}, c.unicode() - kOpen, line.mid(i + 1, split - i - 1), line.mid(split + 1, close - split - 1)});
        i = close + 1;
        plain = i;
    }
    flush(n);
}

// Works for fonts sized in pixels or in points: 20 pixels become 14, with 1 as the floor.
QFont smaller(const QFont &font)
{
    QFont f = font;
    if (font.pixelSize() > 0)
        f.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * kStackScale))));
    else
        f.setPointSizeF(std::max(1.0, font.pointSizeF() * kStackScale));
    return f;
}

// Layout of a stack in the font's pixels from its left end.
struct StackBox {
    double upperX = 0, lowerX = 0, width = 0;
    double slash = 0; // width of the diagonal
};

// A diagonal stack sets the upper part, the slash and the lower part side by side. For example,
// with cap 10, upper 6 and lower 8, pad is 1, slash 5, upperX 1, lowerX 12 and width 21. A bar
// stack centres both parts over the wider one (upperX 2, lowerX 1, width 10). A tolerance aligns
// both parts left.
StackBox stackBox(const Piece &p, const QFontMetricsF &small, double cap)
{
    StackBox b;
    const double pad = 0.1 * cap;
    const double u = small.horizontalAdvance(p.upper.toString()), l = small.horizontalAdvance(p.lower.toString());
    if (p.kind == 1) {
        b.slash = 0.5 * cap;
        b.upperX = pad;
        b.lowerX = pad + u + b.slash;
        b.width = 2 * pad + u + b.slash + l;
    } else {
        const double w = std::max(u, l);
        b.upperX = pad + (p.kind == 0 ? (w - u) / 2 : 0);
        b.lowerX = pad + (p.kind == 0 ? (w - l) / 2 : 0);
        b.width = 2 * pad + w;
    }
    return b;
}

} // namespace

QString dxfStack(QStringView content)
{
    qsizetype at = -1;
    int kind = 0;
    // The first of '/', '#' or '^' decides the kind: "1#2/3" is diagonal, with upper "1" and lower
    // "2/3".
    for (qsizetype i = 0; i < content.size() && at < 0; ++i) {
        const char16_t c = content[i].unicode();
        if (c == u'/' || c == u'#' || c == u'^') {
            at = i;
            kind = c == u'/' ? 0 : c == u'#' ? 1 : 2;
        }
    }
    if (at < 0)
        return content.toString();
    // Spaces inside stay with it when the text is broken into lines between words.
    QString upper = content.left(at).toString(), lower = content.mid(at + 1).toString();
    upper.replace(QLatin1Char(' '), QChar(0x00A0));
    lower.replace(QLatin1Char(' '), QChar(0x00A0));
    return QChar(char16_t(kOpen + kind)) + upper + QChar(kSplit) + lower + QChar(kClose);
}

// Every stack, whatever its kind, is written with '/'.
QString dxfFlatStacks(QStringView line)
{
    QString out;
    forEachPiece(line, [&](const Piece &p) {
        if (p.kind < 0)
            out += p.text;
        else
            out += p.upper.toString() + QLatin1Char('/') + p.lower.toString();
    });
    return out;
}

// Plain characters count one column each. For example, "ab" with a bar stack "1" over "16" gives 2
// + 2·0.7 + 0.3 = 3.7, rounded up to 4. A diagonal "1" over "16" counts (1 + 2 + 1)·0.7 = 2.8.
int dxfTextColumns(QStringView line)
{
    double columns = 0;
    forEachPiece(line, [&](const Piece &p) {
        if (p.kind < 0)
            columns += double(p.text.size());
        else if (p.kind == 1)
            columns += (double(p.upper.size() + p.lower.size()) + 1) * kStackScale;
        else
            columns += double(std::max(p.upper.size(), p.lower.size())) * kStackScale + 0.3;
    });
    return int(std::ceil(columns));
}

double dxfLineAdvance(QStringView line, const QFont &font)
{
    const QFontMetricsF metrics(font), small(smaller(font));
    const double cap = metrics.capHeight();
    double x = 0;
    forEachPiece(line, [&](const Piece &p) {
        x += p.kind < 0 ? metrics.horizontalAdvance(p.text.toString()) : stackBox(p, small, cap).width;
    });
    return x;
}

void drawDxfLine(QPainter &painter, QPointF start, QStringView line, const QFont &font, double cap)
{
    const QFontMetricsF metrics(font);
    const QFont smallFont = smaller(font);
    const QFontMetricsF small(smallFont);
    const double smallCap = cap * kStackScale;
    double x = start.x();
    const double baseline = start.y();
    // y grows down, so middle lies half a cap above the baseline.
    const double middle = baseline - cap / 2;
    forEachPiece(line, [&](const Piece &p) {
        if (p.kind < 0) {
            painter.setFont(font);
            painter.drawText(QPointF(x, baseline), p.text.toString());
            x += metrics.horizontalAdvance(p.text.toString());
            return;
        }
        const StackBox b = stackBox(p, small, cap);
        painter.setFont(smallFont);
        if (p.kind == 1) {
            // Upper part raised, lower part on the baseline, a stroke between them.
            painter.drawText(QPointF(x + b.upperX, baseline - cap + smallCap), p.upper.toString());
            painter.drawText(QPointF(x + b.lowerX, baseline), p.lower.toString());
            // The stroke fills the slash gap that stackBox leaves before the lower part, with a
            // tenth of it spare on each side.
            const double left = x + b.lowerX - b.slash;
            painter.save();
            painter.setPen(QPen(painter.pen().color(), std::max(0.5, cap * 0.07)));
            painter.drawLine(QPointF(left + 0.1 * b.slash, baseline), QPointF(left + 0.9 * b.slash, baseline - cap));
            painter.restore();
        } else {
            const double gap = kGap * cap;
            // The upper part's baseline sits one gap above the middle, and the lower part's top
            // sits one gap below it.
            painter.drawText(QPointF(x + b.upperX, middle - gap), p.upper.toString());
            painter.drawText(QPointF(x + b.lowerX, middle + gap + smallCap), p.lower.toString());
            if (p.kind == 0) {
                painter.save();
                painter.setPen(QPen(painter.pen().color(), std::max(0.5, cap * 0.07)));
                painter.drawLine(QPointF(x + 0.1 * cap, middle), QPointF(x + b.width - 0.1 * cap, middle));
                painter.restore();
            }
        }
        x += b.width;
    });
    // The full-size font is restored for the caller, since stacks switch to the small one.
    painter.setFont(font);
}

} // namespace ecat::picture
