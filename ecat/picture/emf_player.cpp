// Longer than our usual file on purpose: one switch over the EMF record types and the readers of
// the record fields its cases use; split, the handling of one record would spread over files.

#include "picture/emf_player.h"

#include "picture/emf_plus_player.h"
#include "picture/metafile_dib.h"

#include <QPolygonF>
#include <cmath>

extern "C" {
#include <uemf.h>
#include <uemf_safe.h>
}

namespace ecat::picture::metafile {

namespace {

// Regions with more rectangles than this are drawn as their bounds by regionAt.
constexpr quint32 kMostRegionRects = 1000;

QRectF rectAt(const RecordView &r, qint64 at)
{
    // A RECTL: left, top, right and bottom as 32-bit integers, taken as given; callers normalize
    // where the corners may be swapped.
    return QRectF(QPointF(r.i32(at), r.i32(at + 4)), QPointF(r.i32(at + 8), r.i32(at + 12)));
}

QPointF pointAt(const RecordView &r, qint64 at) { return QPointF(r.i32(at), r.i32(at + 4)); }

// `count` points from `at`, 32-bit or 16-bit pairs; empty when they do not fit the record.
QPolygonF pointsAt(const RecordView &r, qint64 at, quint32 count, bool small)
{
    // Each point takes 4 bytes as 16-bit pairs or 8 bytes as 32-bit pairs; the count is widened
    // before multiplying, so a huge count fails the size check instead of wrapping (3 small points
    // need 12 bytes).
    const int each = small ? 4 : 8;
    if (!r.has(at, qint64(count) * each))
        return {};
    QPolygonF points;
    points.reserve(qsizetype(count));
    for (quint32 i = 0; i < count; ++i) {
        const qint64 p = at + qint64(i) * each;
        points << (small ? QPointF(r.i16(p), r.i16(p + 2)) : QPointF(r.i32(p), r.i32(p + 4)));
    }
    return points;
}

QPainterPath polylinePath(const QPolygonF &points)
{
    QPainterPath path;
    if (points.isEmpty())
        return path;
    path.moveTo(points.first());
    for (qsizetype i = 1; i < points.size(); ++i)
        path.lineTo(points[i]);
    return path;
}

void addBeziers(QPainterPath &path, const QPolygonF &points, qsizetype from)
{
    // Points are used three at a time from `from` (two controls, then the end); one or two points
    // left over are dropped: 7 points from index 1 give two curves.
    for (qsizetype i = from; i + 2 < points.size(); i += 3)
        path.cubicTo(points[i], points[i + 1], points[i + 2]);
}

QTransform xformAt(const RecordView &r, qint64 at)
{
    // An XFORM: eM11, eM12, eM21, eM22, eDx and eDy as floats, in the order QTransform's
    // constructor takes them.
    return QTransform(r.f32(at), r.f32(at + 4), r.f32(at + 8), r.f32(at + 12), r.f32(at + 16), r.f32(at + 20));
}

// Region data: a header and rectangles, in the units the caller says.
QPainterPath regionAt(const RecordView &r, qint64 at, qint64 length)
{
    QPainterPath path;
    // RGNDATA: a 32-byte header with the rectangle count at +8 and the bounds at +16, then 16
    // bytes for each rectangle; two rectangles need a length of at least 64.
    if (!r.has(at, length) || length < 32)
        return path;
    const quint32 count = r.u32(at + 8);
    if (qint64(count) * 16 > length - 32)
        return path;
    // Overlapping rectangles make one area under the winding rule; a region of very many
    // stands as its bounds, which keeps the clipping operations on it quick.
    path.setFillRule(Qt::WindingFill);
    if (count > kMostRegionRects) {
        path.addRect(rectAt(r, at + 16).normalized());
        return path;
    }
    for (quint32 i = 0; i < count; ++i)
        path.addRect(rectAt(r, at + 32 + qint64(i) * 16).normalized());
    return path;
}

QImage dibAt(const RecordView &r, qint64 offBmi, qint64 cbBmi, qint64 offBits, qint64 cbBits, bool alpha = false)
{
    // Without a bitmap header, or with either part outside the record, the result is a null image.
    if (!cbBmi || !r.has(offBmi, cbBmi) || !r.has(offBits, cbBits))
        return {};
    return decodeDib(r.bytes(offBmi, cbBmi), r.bytes(offBits, cbBits), alpha);
}

BrushSpec brushFromHandle(const MetafileDc &dc, quint32 handle)
{
    // A handle with the high bit set is a stock object: indices 0–4 are the white, grey and black
    // brushes, and any higher index gives a null brush.
    if (handle & 0x80000000u) {
        static const QColor stock[] = {Qt::white, QColor(192, 192, 192), QColor(128, 128, 128), QColor(64, 64, 64), Qt::black};
        BrushSpec b;
        const quint32 index = handle & 0x7FFFFFFF;
        if (index < 5)
            b.colour = stock[index];
        else
            b.style = BsNull;
        return b;
    }
    // An unknown handle, or one naming a pen or font, also gives a null brush.
    if (const GdiObject *o = dc.object(handle))
        if (const auto *b = std::get_if<BrushSpec>(o))
            return *b;
    BrushSpec none;
    none.style = BsNull;
    return none;
}

FontSpec fontAt(const RecordView &r, qint64 at)
{
    FontSpec f;
    // LOGFONTW fields; the orientation at +12 is not read.
    f.height = r.i32(at);
    f.width = r.i32(at + 4);
    f.escapement = r.i32(at + 8);
    f.weight = r.i32(at + 16);
    f.italic = r.u8(at + 20);
    f.underline = r.u8(at + 21);
    f.strikeOut = r.u8(at + 22);
    f.charset = r.u8(at + 23);
    QString face;
    // The face name is up to 32 UTF-16 units from +28 and stops at the first zero; an empty name
    // leaves FontSpec's default face.
    for (int i = 0; i < 32; ++i) {
        const quint16 c = r.u16(at + 28 + i * 2);
        if (!c)
            break;
        face.append(QChar(c));
    }
    if (!face.isEmpty())
        f.face = face;
    return f;
}

void textOut(MetafileDc &dc, const RecordView &r, bool wide)
{
    // EMRTEXT after the bounds, the graphics mode and the two scales.
    constexpr qint64 kText = 36;
    const QPointF reference = pointAt(r, kText);
    const quint32 chars = r.u32(kText + 8);
    const quint32 offString = r.u32(kText + 12);
    const quint32 options = r.u32(kText + 16);
    std::optional<QRectF> rect;
    qint64 offDxAt = kText + 20;
    // The clipping rectangle is present unless ETO_NO_RECT is set, and it moves the dx array
    // offset along by 16 bytes.
    if (!(options & U_ETO_NO_RECT)) {
        rect = rectAt(r, kText + 20);
        offDxAt += 16;
    }
    const quint32 offDx = r.u32(offDxAt);
    // Two bytes per character for the wide record, one for the ANSI one, which is decoded in the
    // selected font's character set.
    const qint64 bytes = qint64(chars) * (wide ? 2 : 1);
    if (!r.has(offString, bytes))
        return;
    QString text;
    if (wide) {
        text.resize(qsizetype(chars));
        for (quint32 i = 0; i < chars; ++i)
            text[i] = QChar(r.u16(offString + qint64(i) * 2));
    } else {
        text = decodeText(r.bytes(offString, bytes).toByteArray(), dc.state().font.charset);
    }
    if (options & U_ETO_GLYPH_INDEX)
        return; // glyph numbers of a font we do not have
    QList<double> dx;
    // With ETO_PDY the array holds x and y advances in pairs, so every second value (each x) is
    // read.
    const int step = (options & U_ETO_PDY) ? 2 : 1;
    // An offset of 0 means no advances, and an array that does not fit the record is dropped
    // whole; dx then stays empty.
    if (offDx && r.has(offDx, qint64(chars) * 4 * step)) {
        dx.reserve(qsizetype(chars));
        for (quint32 i = 0; i < chars; ++i)
            dx << double(r.i32(offDx + qint64(i) * 4 * step));
    }
    dc.drawText(reference, text, dx, options, rect);
}

void smallTextOut(MetafileDc &dc, const RecordView &r)
{
    // EMR_SMALLTEXTOUT: reference point at 8, character count at 16, options at 20, graphics mode
    // and scales up to 36, then the optional rectangle and the characters.
    const QPointF reference = pointAt(r, 8);
    const quint32 chars = r.u32(16);
    const quint32 options = r.u32(20);
    qint64 at = 36;
    std::optional<QRectF> rect;
    if (!(options & U_ETO_NO_RECT)) {
        rect = rectAt(r, at);
        at += 16;
    }
    QString text;
    // ETO_SMALL_CHARS means one byte per character, decoded in the font's character set; otherwise
    // each character is a UTF-16 unit.
    if (options & U_ETO_SMALL_CHARS) {
        if (!r.has(at, chars))
            return;
        text = decodeText(r.bytes(at, chars).toByteArray(), dc.state().font.charset);
    } else {
        if (!r.has(at, qint64(chars) * 2))
            return;
        for (quint32 i = 0; i < chars; ++i)
            text.append(QChar(r.u16(at + qint64(i) * 2)));
    }
    if (!(options & U_ETO_GLYPH_INDEX))
        dc.drawText(reference, text, {}, options, rect);
}

// BitBlt without a source bitmap paints with the brush or a plain colour.
void patternBlt(MetafileDc &dc, const QRectF &dest, quint32 rop)
{
    QPainterPath area;
    area.addRect(dest.normalized());
    BrushSpec brush = dc.state().brush;
    // Only BLACKNESS, WHITENESS and PATCOPY paint; any other raster operation without a source
    // bitmap draws nothing.
    if (rop == U_BLACKNESS) {
        brush = BrushSpec{};
        brush.colour = Qt::black;
    } else if (rop == U_WHITENESS) {
        brush = BrushSpec{};
        brush.colour = Qt::white;
    } else if (rop != U_PATCOPY) {
        return;
    }
    dc.fillWith(area, brush);
}

void playRecord(MetafileDc &dc, quint32 type, const RecordView &r)
{
    // Offsets are from the record's start; the drawing records mostly keep their bounds at 8, a
    // count at 24 and points at 28. Record types not handled here are ignored.
    DcState &s = dc.state();
    switch (type) {
    case U_EMR_POLYBEZIER:
    case U_EMR_POLYBEZIER16: {
        const QPolygonF p = pointsAt(r, 28, r.u32(24), type == U_EMR_POLYBEZIER16);
        if (p.isEmpty())
            break;
        // The first point is the start, each following three make one curve.
        QPainterPath path(p.first());
        addBeziers(path, p, 1);
        dc.shape(path, false, true);
        break;
    }
    case U_EMR_POLYGON:
    case U_EMR_POLYGON16: {
        const QPolygonF p = pointsAt(r, 28, r.u32(24), type == U_EMR_POLYGON16);
        QPainterPath path = polylinePath(p);
        path.closeSubpath();
        dc.shape(path, true, true);
        break;
    }
    case U_EMR_POLYLINE:
    case U_EMR_POLYLINE16:
        dc.shape(polylinePath(pointsAt(r, 28, r.u32(24), type == U_EMR_POLYLINE16)), false, true);
        break;
    case U_EMR_POLYBEZIERTO:
    case U_EMR_POLYBEZIERTO16: {
        const QPolygonF p = pointsAt(r, 28, r.u32(24), type == U_EMR_POLYBEZIERTO16);
        // At least one full curve (three points) is needed.
        if (p.size() < 3)
            break;
        // Inside a path bracket the curves join the open path, starting at the current position
        // when the path is still empty; outside one they are stroked only, never filled.
        if (dc.pathOpen()) {
            if (dc.path().elementCount() == 0)
                dc.path().moveTo(s.current);
            addBeziers(dc.path(), p, 0);
        } else {
            QPainterPath path(s.current);
            addBeziers(path, p, 0);
            dc.strokeOnly(path);
        }
        // The current position becomes the end of the last whole curve: with 7 points, index 5.
        s.current = p[(p.size() / 3) * 3 - 1];
        break;
    }
    case U_EMR_POLYLINETO:
    case U_EMR_POLYLINETO16:
        for (const QPointF &p : pointsAt(r, 28, r.u32(24), type == U_EMR_POLYLINETO16))
            dc.lineTo(p);
        break;
    case U_EMR_POLYPOLYLINE:
    case U_EMR_POLYPOLYGON:
    case U_EMR_POLYPOLYLINE16:
    case U_EMR_POLYPOLYGON16: {
        const bool small = type == U_EMR_POLYPOLYLINE16 || type == U_EMR_POLYPOLYGON16;
        const bool polygon = type == U_EMR_POLYPOLYGON || type == U_EMR_POLYPOLYGON16;
        const quint32 polys = r.u32(24);
        const quint32 total = r.u32(28);
        // The per-polygon counts (4 bytes each) start at 32, and the points follow them.
        if (!r.has(32, qint64(polys) * 4))
            break;
        const QPolygonF all = pointsAt(r, 32 + qint64(polys) * 4, total, small);
        QPainterPath path;
        qint64 used = 0;
        for (quint32 i = 0; i < polys; ++i) {
            const quint32 n = r.u32(32 + qint64(i) * 4);
            // A polygon whose count runs past the points read ends the loop; the polygons before
            // it are still drawn.
            if (used + n > all.size())
                break;
            QPainterPath one = polylinePath(all.mid(qsizetype(used), qsizetype(n)));
            if (polygon)
                one.closeSubpath();
            path.addPath(one);
            used += n;
        }
        dc.shape(path, polygon, true);
        break;
    }
    case U_EMR_SETWINDOWEXTEX: dc.setWindowExt(QSizeF(r.i32(8), r.i32(12))); break;
    case U_EMR_SETWINDOWORGEX: dc.setWindowOrg(pointAt(r, 8)); break;
    case U_EMR_SETVIEWPORTEXTEX: dc.setViewportExt(QSizeF(r.i32(8), r.i32(12))); break;
    case U_EMR_SETVIEWPORTORGEX: dc.setViewportOrg(pointAt(r, 8)); break;
    case U_EMR_SETPIXELV: dc.setPixel(pointAt(r, 8), colourRef(r.u32(16))); break;
    case U_EMR_SETMAPMODE: dc.setMapMode(int(r.u32(8))); break;
    case U_EMR_SETBKMODE: s.opaque = r.u32(8) == U_OPAQUE; break;
    case U_EMR_SETPOLYFILLMODE: s.winding = r.u32(8) == U_WINDING; break;
    case U_EMR_SETROP2: s.rop2 = int(r.u32(8)); break;
    case U_EMR_SETTEXTALIGN: s.textAlign = r.u32(8); break;
    case U_EMR_SETTEXTCOLOR:
        // An invalid COLORREF leaves the colour unchanged; the same holds for the background
        // colour.
        if (validColourRef(r.u32(8)))
            s.textColour = colourRef(r.u32(8));
        break;
    case U_EMR_SETBKCOLOR:
        if (validColourRef(r.u32(8)))
            s.bkColour = colourRef(r.u32(8));
        break;
    case U_EMR_OFFSETCLIPRGN: dc.offsetClip(pointAt(r, 8)); break;
    case U_EMR_MOVETOEX: dc.moveTo(pointAt(r, 8)); break;
    case U_EMR_EXCLUDECLIPRECT: dc.excludeClipRect(rectAt(r, 8)); break;
    case U_EMR_INTERSECTCLIPRECT: dc.intersectClipRect(rectAt(r, 8)); break;
    case U_EMR_SCALEVIEWPORTEXTEX: dc.scaleViewportExt(r.i32(8), r.i32(12), r.i32(16), r.i32(20)); break;
    case U_EMR_SCALEWINDOWEXTEX: dc.scaleWindowExt(r.i32(8), r.i32(12), r.i32(16), r.i32(20)); break;
    case U_EMR_SAVEDC: dc.save(); break;
    case U_EMR_RESTOREDC: dc.restore(r.i32(8)); break;
    case U_EMR_SETWORLDTRANSFORM: s.world = xformAt(r, 8); break;
    case U_EMR_MODIFYWORLDTRANSFORM: {
        const QTransform x = xformAt(r, 8);
        // The mode follows the 24-byte XFORM at 8. With Qt's row vectors, x * world applies x
        // first.
        switch (r.u32(32)) {
        case U_MWT_IDENTITY: s.world = QTransform(); break;
        case U_MWT_LEFTMULTIPLY: s.world = x * s.world; break;
        case U_MWT_RIGHTMULTIPLY: s.world = s.world * x; break;
        case 4: s.world = x; break; // MWT_SET
        default: break;
        }
        break;
    }
    case U_EMR_SELECTOBJECT: {
        const quint32 handle = r.u32(8);
        // A handle with the high bit set names a stock object by its low 31 bits.
        if (handle & 0x80000000u)
            dc.selectStockObject(handle & 0x7FFFFFFF);
        else
            dc.selectObject(handle);
        break;
    }
    case U_EMR_CREATEPEN: {
        PenSpec pen;
        // LOGPEN at 12: the style, the width's x at 16 (its y at 20 is not read) and the colour at
        // 24; the low four bits are the line style, and a width of 0 or less makes the pen
        // cosmetic.
        const quint32 style = r.u32(12);
        pen.style = int(style & 0x0F);
        pen.width = r.i32(16);
        pen.cosmetic = pen.width <= 0;
        pen.colour = colourRef(r.u32(24));
        dc.putObject(r.u32(8), pen);
        break;
    }
    case U_EMR_EXTCREATEPEN: {
        PenSpec pen;
        // EXTLOGPEN at 28: style, width at 32, brush style at 36, colour at 40, entry count at 48,
        // user dashes from 52. The pen is cosmetic unless PS_GEOMETRIC is set, and then its width
        // is 0.
        const quint32 style = r.u32(28);
        pen.style = int(style & 0x0F);
        pen.cosmetic = !(style & U_PS_GEOMETRIC);
        pen.width = pen.cosmetic ? 0 : double(r.u32(32));
        // A pen whose brush is null draws nothing.
        if (r.u32(36) == U_BS_NULL)
            pen.style = PsNull;
        pen.colour = colourRef(r.u32(40));
        // End caps from bits 8–11 and joins from bits 12–15; round is used when neither of the
        // known values is set.
        switch (style & 0xF00) {
        case 0x100: pen.cap = Qt::SquareCap; break;
        case 0x200: pen.cap = Qt::FlatCap; break;
        default: pen.cap = Qt::RoundCap; break;
        }
        switch (style & 0xF000) {
        case 0x1000: pen.join = Qt::BevelJoin; break;
        case 0x2000: pen.join = Qt::MiterJoin; break;
        default: pen.join = Qt::RoundJoin; break;
        }
        const quint32 entries = r.u32(48);
        // User dashes are taken only for PS_USERSTYLE, with at most 64 entries that all fit the
        // record.
        if (pen.style == PsUserStyle && entries <= 64 && r.has(52, qint64(entries) * 4))
            for (quint32 i = 0; i < entries; ++i)
                pen.dashes << double(r.u32(52 + qint64(i) * 4));
        dc.putObject(r.u32(8), pen);
        break;
    }
    case U_EMR_CREATEBRUSHINDIRECT: {
        BrushSpec brush;
        // LOGBRUSH at 12: style, colour, hatch. Any style other than solid, null or hatched
        // becomes solid, keeping the colour.
        brush.style = int(r.u32(12));
        brush.colour = colourRef(r.u32(16));
        brush.hatch = int(r.u32(20));
        if (brush.style != BsSolid && brush.style != BsNull && brush.style != BsHatched)
            brush.style = BsSolid;
        dc.putObject(r.u32(8), brush);
        break;
    }
    case U_EMR_CREATEMONOBRUSH:
    case U_EMR_CREATEDIBPATTERNBRUSHPT: {
        BrushSpec brush;
        brush.style = BsDibPatternPt;
        brush.colour = Qt::black;
        const quint32 offBmi = r.u32(16), cbBmi = r.u32(20), offBits = r.u32(24), cbBits = r.u32(28);
        // A mono brush is decoded as monochrome first; when that fails, or for a DIB pattern
        // brush, the bitmap is decoded in colour and `monochrome` stays false.
        if (type == U_EMR_CREATEMONOBRUSH && cbBmi && r.has(offBmi, cbBmi) && r.has(offBits, cbBits))
            brush.pattern = decodeMonochromeDib(r.bytes(offBmi, cbBmi), r.bytes(offBits, cbBits));
        brush.monochrome = !brush.pattern.isNull();
        if (!brush.monochrome)
            brush.pattern = dibAt(r, offBmi, cbBmi, offBits, cbBits);
        dc.putObject(r.u32(8), brush);
        break;
    }
    case U_EMR_EXTCREATEFONTINDIRECTW: dc.putObject(r.u32(8), fontAt(r, 12)); break;
    case U_EMR_DELETEOBJECT: dc.deleteObject(r.u32(8)); break;
    case U_EMR_ANGLEARC: {
        const QPointF c = pointAt(r, 8);
        // Centre, radius, and start and sweep angles in degrees as floats.
        const double radius = r.u32(16);
        const double start = r.f32(20), sweep = r.f32(24);
        if (!std::isfinite(start) || !std::isfinite(sweep))
            break;
        const QRectF box(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius);
        // Starting from the current position, arcTo joins it to the arc's start with a line; the
        // sweep is held to ten turns either way, and the current position ends at the arc's end.
        QPainterPath path(s.current);
        path.arcTo(box, start, std::clamp(double(sweep), -3600.0, 3600.0));
        dc.shape(path, false, true);
        s.current = path.currentPosition();
        break;
    }
    case U_EMR_ELLIPSE: {
        QPainterPath path;
        path.addEllipse(rectAt(r, 8).normalized());
        dc.shape(path, true, true);
        break;
    }
    case U_EMR_RECTANGLE: {
        QPainterPath path;
        path.addRect(rectAt(r, 8).normalized());
        dc.shape(path, true, true);
        break;
    }
    case U_EMR_ROUNDRECT: {
        QPainterPath path;
        // The corner ellipse's width and height (at 24 and 28) are halved to give the radii.
        path.addRoundedRect(rectAt(r, 8).normalized(), std::abs(r.i32(24)) / 2.0, std::abs(r.i32(28)) / 2.0);
        dc.shape(path, true, true);
        break;
    }
    case U_EMR_ARC:
    case U_EMR_CHORD:
    case U_EMR_PIE: {
        // 0 is an open arc, stroked only; 1 (chord) and 2 (pie) are closed and filled.
        const int kind = type == U_EMR_ARC ? 0 : type == U_EMR_CHORD ? 1 : 2;
        dc.shape(dc.arcPath(rectAt(r, 8), pointAt(r, 24), pointAt(r, 32), kind), kind != 0, true);
        break;
    }
    case U_EMR_ARCTO: {
        const QPainterPath arc = dc.arcPath(rectAt(r, 8), pointAt(r, 24), pointAt(r, 32), 0);
        if (arc.elementCount() == 0)
            break;
        QPainterPath path(s.current);
        // A line from the current position to the arc's start, then the arc, appended to the open
        // path or stroked at once.
        path.connectPath(arc);
        if (dc.pathOpen())
            dc.path().connectPath(path);
        else
            dc.strokeOnly(path);
        s.current = arc.currentPosition();
        break;
    }
    case U_EMR_LINETO: dc.lineTo(pointAt(r, 8)); break;
    case U_EMR_POLYDRAW:
    case U_EMR_POLYDRAW16: {
        const bool small = type == U_EMR_POLYDRAW16;
        const quint32 n = r.u32(24);
        const QPolygonF p = pointsAt(r, 28, n, small);
        // One type byte per point follows the points.
        const qint64 typesAt = 28 + qint64(n) * (small ? 4 : 8);
        if (p.isEmpty() || !r.has(typesAt, n))
            break;
        QPainterPath path(s.current);
        for (quint32 i = 0; i < n; ++i) {
            const quint8 t = r.u8(typesAt + i);
            // PT_MOVETO (6) starts a figure, PT_BEZIERTO (4) takes three points as one curve and
            // PT_LINETO (2) a line; bit 1 closes the figure after the point. A curve without two
            // more points is drawn as a line.
            if ((t & 0x06) == 0x06)
                path.moveTo(p[i]);
            else if ((t & 0x06) == 0x04 && i + 2 < n) {
                path.cubicTo(p[i], p[i + 1], p[i + 2]);
                i += 2;
            } else
                path.lineTo(p[i]);
            if (t & 0x01)
                path.closeSubpath();
        }
        s.current = path.currentPosition();
        dc.shape(path, false, true);
        break;
    }
    case U_EMR_SETARCDIRECTION: s.clockwise = r.u32(8) == U_AD_CLOCKWISE; break;
    case U_EMR_BEGINPATH: dc.beginPath(); break;
    case U_EMR_ENDPATH: dc.endPath(); break;
    case U_EMR_CLOSEFIGURE: dc.closeFigure(); break;
    case U_EMR_FILLPATH: dc.fillPath(); break;
    case U_EMR_STROKEANDFILLPATH: dc.strokeAndFillPath(); break;
    case U_EMR_STROKEPATH: dc.strokePath(); break;
    case U_EMR_SELECTCLIPPATH: dc.selectClipPath(int(r.u32(8))); break;
    case U_EMR_ABORTPATH: dc.abortPath(); break;
    // FILLRGN: region size at 24, brush handle at 28, region at 32; PAINTRGN has no brush handle,
    // so its region starts at 28 and the selected brush fills it.
    case U_EMR_FILLRGN: dc.fillWith(regionAt(r, 32, r.u32(24)), brushFromHandle(dc, r.u32(28))); break;
    case U_EMR_PAINTRGN: dc.fillWith(regionAt(r, 28, r.u32(24)), s.brush); break;
    case U_EMR_FRAMERGN: {
        const BrushSpec brush = brushFromHandle(dc, r.u32(28));
        if (brush.style == BsNull)
            break;
        // The region's outline is stroked with a default pen in the brush's colour, and the
        // selected pen is put back afterwards.
        const PenSpec kept = s.pen;
        s.pen = PenSpec{};
        s.pen.colour = brush.colour;
        dc.strokeOnly(regionAt(r, 40, r.u32(24)));
        s.pen = kept;
        break;
    }
    case U_EMR_EXTSELECTCLIPRGN: {
        const quint32 length = r.u32(8);
        const int mode = int(r.u32(12));
        // A region size of 0 passes no region, which resets the clip.
        if (length == 0) {
            dc.setClipRegion(nullptr, mode);
            break;
        }
        const QPainterPath region = regionAt(r, 16, length); // device units
        dc.setClipRegion(&region, mode);
        break;
    }
    case U_EMR_BITBLT:
    case U_EMR_STRETCHBLT: {
        const QRectF dest(r.i32(24), r.i32(28), r.i32(32), r.i32(36));
        const quint32 rop = r.u32(40);
        // A zero bitmap header size (at 88) means no source bitmap, so the brush or a plain colour
        // paints the destination instead.
        if (r.u32(88) == 0) {
            patternBlt(dc, dest, rop);
            break;
        }
        const QImage image = dibAt(r, r.u32(84), r.u32(88), r.u32(92), r.u32(96));
        // A BitBlt's source is the size of its destination; a StretchBlt gives its own source size
        // at 100 and 104.
        const QSizeF sourceSize = type == U_EMR_STRETCHBLT ? QSizeF(r.i32(100), r.i32(104)) : dest.size();
        dc.drawImage(dest, image, QRectF(QPointF(r.i32(44), r.i32(48)), sourceSize), rop);
        break;
    }
    case U_EMR_STRETCHDIBITS: {
        const QImage image = dibAt(r, r.u32(48), r.u32(52), r.u32(56), r.u32(60));
        const QRectF dest(r.i32(24), r.i32(28), r.i32(72), r.i32(76));
        // The source's origin is the bitmap's lower left corner.
        const double h = r.i32(44);
        // The source's y counts from the bottom: in a bitmap 100 rows high, a source at y 10 and
        // 30 high starts at row 60 from the top.
        const QRectF source(r.i32(32), image.height() - r.i32(36) - h, r.i32(40), h);
        dc.drawImage(dest, image, source, r.u32(68));
        break;
    }
    case U_EMR_SETDIBITSTODEVICE: {
        const QImage image = dibAt(r, r.u32(48), r.u32(52), r.u32(56), r.u32(60));
        const double w = r.i32(40), h = r.i32(44);
        const QRectF source(r.i32(32), image.height() - r.i32(36) - h, w, h);
        // The destination has the source's size, and the bitmap is always copied as it is.
        dc.drawImage(QRectF(r.i32(24), r.i32(28), w, h), image, source, U_SRCCOPY);
        break;
    }
    case U_EMR_ALPHABLEND:
    case U_EMR_TRANSPARENTBLT: {
        // The blend function starts at 40; bit 0 of its last byte (AC_SRC_ALPHA) says the bitmap
        // carries its own alpha.
        const bool alpha = type == U_EMR_ALPHABLEND && (r.u8(43) & 0x01);
        QImage image = dibAt(r, r.u32(84), r.u32(88), r.u32(92), r.u32(96), alpha);
        if (type == U_EMR_TRANSPARENTBLT && !image.isNull()) {
            // Pixels whose RGB matches the colour key at 40 become 0, fully transparent.
            const QColor key = colourRef(r.u32(40));
            image = image.convertToFormat(QImage::Format_ARGB32);
            const QRgb keyRgb = key.rgb();
            for (int y = 0; y < image.height(); ++y) {
                QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
                for (int x = 0; x < image.width(); ++x)
                    if ((line[x] & 0xFFFFFF) == (keyRgb & 0xFFFFFF))
                        line[x] = 0;
            }
        }
        const QRectF dest(r.i32(24), r.i32(28), r.i32(32), r.i32(36));
        dc.drawImage(dest, image, QRectF(r.i32(44), r.i32(48), r.i32(100), r.i32(104)), U_SRCCOPY);
        break;
    }
    case U_EMR_EXTTEXTOUTA: textOut(dc, r, false); break;
    case U_EMR_EXTTEXTOUTW: textOut(dc, r, true); break;
    case U_EMR_SMALLTEXTOUT: smallTextOut(dc, r); break;
    default: break;
    }
}

} // namespace

QList<TextRun> playEmf(const QByteArray &emf, QSize natural, QPainter &painter, const QRectF &target)
{
    const RecordView whole{emf.constData(), emf.size()};
    // The header record's own size, at 4, bounds the header view.
    const RecordView header{emf.constData(), qMin<qsizetype>(emf.size(), qsizetype(whole.u32(4)))};
    // The reference device's resolution; 96 to the inch when the header does not tell.
    QSizeF pixelsPerMm(96 / 25.4, 96 / 25.4);
    // Device size in pixels at 72 and 76, in millimetres at 80 and 84: 1920 pixels over 508 mm is
    // about 3.78 pixels per millimetre.
    if (header.i32(72) > 0 && header.i32(76) > 0 && header.i32(80) > 0 && header.i32(84) > 0)
        pixelsPerMm = QSizeF(double(header.i32(72)) / header.i32(80), double(header.i32(76)) / header.i32(84));
    // The inclusive frame, in hundredths of a millimetre, spans the natural size less one pixel.
    double left = header.i32(24) * pixelsPerMm.width() / 100, top = header.i32(28) * pixelsPerMm.height() / 100;
    double width = (double(header.i32(32)) - header.i32(24)) * pixelsPerMm.width() / 100;
    double height = (double(header.i32(36)) - header.i32(28)) * pixelsPerMm.height() / 100;
    // Some programs write a frame at the origin and draw elsewhere (their bounds say where):
    // the drawing is then shown where it is drawn, the frame giving only the size.
    const QRectF bounds(QPointF(header.i32(8), header.i32(12)), QPointF(header.i32(16), header.i32(20)));
    const QRectF frame(left, top, width, height);
    const QRectF common = bounds.intersected(frame);
    // When the bounds and frame share less than half of the bounds' area, the bounds give both the
    // place and the size.
    if (bounds.width() > 0 && bounds.height() > 0
        && common.width() * common.height() < 0.5 * bounds.width() * bounds.height()) {
        left = bounds.left();
        top = bounds.top();
        width = bounds.width();
        height = bounds.height();
    }
    // A natural width of 101 gives a span of 100; with a frame 100 pixels wide and a 202-wide
    // target, sx = 202 / 101 × 100 / 100 = 2.
    const double spanX = natural.width() > 1 ? natural.width() - 1 : 1;
    const double spanY = natural.height() > 1 ? natural.height() - 1 : 1;
    const double sx = target.width() / natural.width() * spanX / (width > 0 ? width : spanX);
    const double sy = target.height() / natural.height() * spanY / (height > 0 ? height : spanY);
    // Device point (left, top) lands on the target's top-left corner.
    const QTransform deviceToTarget(sx, 0, 0, sy, target.x() - left * sx, target.y() - top * sy);

    // The handle table gets one more slot than the header's count (at 56).
    MetafileDc dc(painter, deviceToTarget, pixelsPerMm, size_t(header.u16(56)) + 1);
    // A file drawn in EMF+ records alone; files holding both are drawn by their EMF records.
    std::optional<EmfPlusPlayer> plus;
    if (drawsOnlyEmfPlus(emf))
        plus.emplace(painter, deviceToTarget, target);
    qsizetype at = 0;
    while (at + 8 <= emf.size() && !dc.stopped()) {
        const quint32 type = whole.u32(at);
        const quint32 size = whole.u32(at + 4);
        // A record shorter than its own 8-byte header, or longer than what is left, ends the
        // playback.
        if (size < 8 || qint64(size) > emf.size() - at)
            break;
        const RecordView record{emf.constData() + at, qsizetype(size)};
        at += size;
        if (type == U_EMR_EOF)
            break;
        // libuemf checks that every count and offset of the record stays inside it.
        if (type >= U_EMR_MIN && type <= U_EMR_MAX && !U_emf_record_safe(record.data))
            continue;
        if (plus) {
            // EMF+ data carried in a comment goes to the EMF+ player; any other record goes to
            // touch() on it before the EMF code plays it.
            if (const RecordView records = emfPlusData(record); records.size > 0) {
                plus->play(records);
                dc.touchClip();
                continue;
            }
            plus->touch();
        }
        playRecord(dc, type, record);
    }
    // Text runs from the EMF records come first, then those of the EMF+ records.
    QList<TextRun> texts = dc.textRuns();
    if (plus)
        texts += plus->textRuns();
    return texts;
}

} // namespace ecat::picture::metafile
