/*
 * Draws text records. Byte strings are decoded through a code page picked from a charset number. A
 * QFont is sized from m_state.font through the logical-to-target transform. Each run is placed by
 * the alignment flags and optional per-character advances, and its target position is appended to
 * m_textRuns. The clip is applied before any fill or glyph, and the current position moves on when
 * the alignment asks for it.
 */
#include "picture/metafile_dc.h"

#include "picture/finite_transform.h"

#include <QFontMetricsF>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>

namespace ecat::picture::metafile {

namespace {

// Fonts beyond this many target pixels are not drawn: no real drawing needs them and Qt
// would render each glyph as a huge path.
constexpr double kLargestGlyph = 8000;

// Length of the transformed unit vector of each axis. A scale of 2 turned by 90 degrees still
// gives 2.
double scaleX(const QTransform &t) { return std::hypot(t.m11(), t.m12()); }
double scaleY(const QTransform &t) { return std::hypot(t.m21(), t.m22()); }

} // namespace

const char *codePageOfCharset(int charset)
{
    switch (charset) {
    case 77: return "macintosh";
    case 128: return "Shift_JIS";
    case 129: return "windows-949";
    case 134: return "GBK";
    case 136: return "Big5";
    case 161: return "windows-1253";
    case 162: return "windows-1254";
    case 163: return "windows-1258";
    case 177: return "windows-1255";
    case 178: return "windows-1256";
    case 186: return "windows-1257";
    case 204: return "windows-1251";
    case 222: return "windows-874";
    case 238: return "windows-1250";
    case 255: return "IBM437";
    // Any charset without its own entry falls back to this page.
    default: return "windows-1252";
    }
}

QString decodeText(const QByteArray &bytes, int charset)
{
    if (charset == 2) // symbol fonts: the bytes are glyph numbers
        return QString::fromLatin1(bytes);
    QStringDecoder decoder(codePageOfCharset(charset));
    // A code page name the decoder does not know falls back to taking each byte as one Latin-1
    // code point.
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

void MetafileDc::drawText(QPointF reference, const QString &text, const QList<double> &dx, quint32 options,
                          const std::optional<QRectF> &rect)
{
    const QTransform t = logicalToTarget();
    // A transform with non-finite terms stops here, before anything is filled or recorded.
    if (m_stopped || !finite(t))
        return;
    constexpr quint32 kEtoOpaque = 0x2, kEtoClipped = 0x4;
    applyClip();
    if (rect && (options & kEtoOpaque)) {
        setPainterTransform(t);
        m_painter.fillRect(rect->normalized(), m_state.bkColour);
    }
    const bool updateCp = m_state.textAlign & TaUpdateCp;
    const QPointF origin = updateCp ? m_state.current : reference;
    const QPointF at = t.map(origin);
    // The run is recorded even when it is empty or is later skipped as too small or too large to
    // draw.
    m_textRuns.append({text, at});
    if (text.isEmpty())
        return;
    const FontSpec &f = m_state.font;
    const double sx = scaleX(t), sy = scaleY(t);
    // A height of 0 is taken as 16 logical units. A negative height's magnitude is used as the
    // glyph height.
    const double logicalHeight = f.height == 0 ? 16.0 : std::abs(double(f.height));
    double pixels = logicalHeight * sy;
    // Written as a negated range test so that a NaN is rejected too.
    if (!(pixels >= 0.5 && pixels <= kLargestGlyph))
        return;
    QFont font(f.face.isEmpty() ? QStringLiteral("Arial") : f.face);
    font.setPixelSize(std::max(1, int(std::lround(pixels))));
    if (f.height > 0) {
        // A positive height is the cell's: ascent and descent together.
        const QFontMetricsF cell(font);
        const double h = cell.ascent() + cell.descent();
        if (h > 0)
            font.setPixelSize(std::max(1, int(std::lround(pixels * pixels / h))));
    }
    font.setWeight(QFont::Weight(std::clamp(f.weight == 0 ? 400 : f.weight, 1, 1000)));
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setStrikeOut(f.strikeOut);
    if (f.width != 0) {
        const QFontMetricsF plain(font);
        const double wanted = std::abs(double(f.width)) * sx;
        if (plain.averageCharWidth() > 0)
            font.setStretch(std::clamp(int(std::lround(100 * wanted / plain.averageCharWidth())), 1, 4000));
    }
    const QFontMetricsF metrics(font);
    double advance = 0;
    // Explicit advances are used only when there is at least one per character. offsets holds
    // their running sums in target pixels.
    bool spaced = dx.size() >= text.size();
    QList<double> offsets;
    if (spaced) {
        double x = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            offsets << x;
            x += dx[i] * sx;
        }
        advance = x;
    } else {
        advance = metrics.horizontalAdvance(text);
    }
    const quint32 horizontal = m_state.textAlign & 6;
    const quint32 vertical = m_state.textAlign & 24;
    // Example: centred text 100 pixels wide starts at -50.
    double x0 = horizontal == TaCenter ? -advance / 2 : horizontal == TaRight ? -advance : 0;
    // For top alignment, which is neither baseline nor bottom, the baseline moves down by the
    // ascent so the text hangs below the reference point.
    double baseline = vertical == TaBaseline ? 0 : vertical == TaBottom ? -metrics.descent() : metrics.ascent();
    // Text stays upright whichever way the mapping turns the axes; only the escapement turns it.
    QTransform local;
    // The transform keeps only the target point and the escapement: the mapping's scale is already
    // in the pixel size, and its flips are left out.
    local.translate(at.x(), at.y());
    local.rotate(-f.escapement / 10.0);
    m_painter.setWorldTransform(local * m_base);
    if (rect && (options & kEtoClipped)) {
        m_painter.save();
        // The rectangle is in logical units, so it is clipped under t. save and restore keep that
        // clip to this one call.
        m_painter.setWorldTransform(t * m_base);
        m_painter.setClipRect(rect->normalized(), Qt::IntersectClip);
        m_painter.setWorldTransform(local * m_base);
    }
    if (m_state.opaque)
        m_painter.fillRect(QRectF(x0, baseline - metrics.ascent(), advance, metrics.ascent() + metrics.descent()),
                           m_state.bkColour);
    m_painter.setFont(font);
    m_painter.setPen(m_state.textColour);
    m_painter.setBackgroundMode(Qt::TransparentMode); // the opaque box is ours, drawn above
    // Per-character spacing is followed only where it differs from the font's own.
    if (spaced && std::abs(advance - metrics.horizontalAdvance(text)) > std::max(2.0, advance * 0.05)) {
        for (qsizetype i = 0; i < text.size(); ++i)
            m_painter.drawText(QPointF(x0 + offsets[i], baseline), QString(text[i]));
    } else {
        m_painter.drawText(QPointF(x0, baseline), text);
    }
    if (rect && (options & kEtoClipped))
        m_painter.restore();
    if (updateCp && sx > 0)
        m_state.current.rx() += advance / sx * (t.m11() < 0 ? -1 : 1);
}

} // namespace ecat::picture::metafile
