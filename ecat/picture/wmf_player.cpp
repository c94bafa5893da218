/*
 * Reads a WMF byte stream record by record and replays it onto a QPainter through a MetafileDc,
 * which holds the drawing state, object table, mapping and clip. wmfFrame works out the picture's
 * frame first: from a placeable header's bounds, else from the first window extent, else by
 * playing the file into a QPicture and measuring what it draws. playWmf turns that frame into a
 * transform onto the target and calls play, which walks the records after the header and hands
 * each to playRecord. playRecord reads parameters by byte offset (they start at 6, after the
 * 4-byte size in words and the 2-byte function) and dispatches on the function's low byte.
 */
#include "picture/wmf_player.h"

#include "picture/metafile_dib.h"

#include <QPicture>
#include <QPolygonF>
#include <cmath>

extern "C" {
#include <uwmf.h>
}

namespace ecat::picture::metafile {

namespace {

// The first four bytes of a placeable file, which then has 22 bytes of bounds and units per inch
// before the standard header.
constexpr quint32 kPlaceableKey = 0x9AC6CDD7;
// Used to turn a window extent given in twips into a natural size at 96 pixels per inch.
constexpr double kTwipsPerInch = 1440;

// The standard header's second word is its own size in 16-bit words, so with the usual 9 words the
// first record lies at 18 in a plain file and at 22 + 18 = 40 in a placeable one.
qsizetype headerEnd(const RecordView &file)
{
    const qsizetype start = file.u32(0) == kPlaceableKey ? 22 : 0;
    return start + qsizetype(file.u16(start + 2)) * 2;
}

// For a point at offset 6, x is read from 8 and y from 6.
QPointF pointAt(const RecordView &r, qint64 at) { return QPointF(r.i16(at + 2), r.i16(at)); } // y, then x

// Rectangles are stored bottom, right, top, left.
QRectF rectAt(const RecordView &r, qint64 at)
{
    // Normalising keeps width and height positive even when the stored corners are swapped.
    return QRectF(QPointF(r.i16(at + 6), r.i16(at + 4)), QPointF(r.i16(at + 2), r.i16(at))).normalized();
}

// Each point is x then y, 4 bytes in all; a negative count or points running past the record give
// an empty polygon, which callers take as a bad record.
QPolygonF pointsAt(const RecordView &r, qint64 at, qint64 count)
{
    if (count < 0 || !r.has(at, count * 4))
        return {};
    QPolygonF points;
    points.reserve(qsizetype(count));
    for (qint64 i = 0; i < count; ++i)
        points << QPointF(r.i16(at + i * 4), r.i16(at + i * 4 + 2));
    return points;
}

// An empty polygon yields an empty path; `closed` adds the edge back to the first point.
QPainterPath polylinePath(const QPolygonF &points, bool closed)
{
    QPainterPath path;
    if (points.isEmpty())
        return path;
    path.moveTo(points.first());
    for (qsizetype i = 1; i < points.size(); ++i)
        path.lineTo(points[i]);
    if (closed)
        path.closeSubpath();
    return path;
}

// A region object: scans of left/right pairs between a top and a bottom.
QPainterPath regionAt(const RecordView &r)
{
    QPainterPath path;
    // Winding fill makes overlapping scan rectangles add up instead of cancelling each other out.
    path.setFillRule(Qt::WindingFill);
    // After the chain, type and object count (8 bytes) and the region's size: the scan count,
    // the longest scan, the bounds, then the scans.
    const qint64 scans = r.i16(6 + 10);
    qint64 at = 6 + 22;
    // A region of very many scans stands as its bounds, which keeps clipping with it quick.
    if (scans > 1000) {
        // The bounds are stored left, top, right, bottom at offsets 20 to 26.
        path.addRect(QRectF(QPointF(r.i16(6 + 14), r.i16(6 + 16)), QPointF(r.i16(6 + 18), r.i16(6 + 20))).normalized());
        return path;
    }
    // Each scan is a count word, top, bottom, `count` x values and a trailing count word, so a
    // scan with 2 values takes 6 + 4 + 2 = 12 bytes.
    for (qint64 i = 0; i < scans && r.has(at, 6); ++i) {
        const qint64 count = r.u16(at);
        const double top = r.i16(at + 2), bottom = r.i16(at + 4);
        // The first scan that does not fit ends the region, keeping the scans read before it.
        if (!r.has(at + 6, count * 2 + 2))
            break;
        // Values are taken in left/right pairs; with an odd count the last value is ignored.
        for (qint64 k = 0; k + 1 < count; k += 2)
            path.addRect(QRectF(QPointF(r.i16(at + 6 + k * 2), top), QPointF(r.i16(at + 8 + k * 2), bottom)).normalized());
        at += 6 + count * 2 + 2;
    }
    return path;
}

// Follows the LOGFONT layout: the word at 12 (orientation) and bytes 20 to 23 are skipped, and the
// face name is up to 32 bytes from 24, ending at the first zero.
FontSpec fontAt(const RecordView &r)
{
    FontSpec f;
    f.height = r.i16(6);
    f.width = r.i16(8);
    f.escapement = r.i16(10);
    f.weight = r.i16(14);
    f.italic = r.u8(16);
    f.underline = r.u8(17);
    f.strikeOut = r.u8(18);
    f.charset = r.u8(19);
    QByteArray face;
    for (qint64 at = 24; at < 24 + 32 && r.has(at, 1) && r.u8(at); ++at)
        face.append(char(r.u8(at)));
    // An empty face name leaves FontSpec's own default face.
    if (!face.isEmpty())
        f.face = decodeText(face, f.charset);
    return f;
}

void textOut(MetafileDc &dc, QPointF at, QByteArrayView bytes, const QList<double> &dx, quint32 options,
             const std::optional<QRectF> &rect)
{
    // The bytes are decoded with the character set of the font currently selected, so the font
    // must be selected before the text record.
    dc.drawText(at, decodeText(bytes.toByteArray(), dc.state().font.charset), dx, options, rect);
}

// New objects take the lowest free slot, so the indices in later SELECTOBJECT and DELETEOBJECT
// records name the same slots.
void putObject(MetafileDc &dc, GdiObject object) { dc.putObject(dc.firstFreeSlot(), std::move(object)); }

void blt(MetafileDc &dc, const RecordView &r, quint16 function)
{
    const quint32 rop = r.u32(6);
    const quint32 words = r.u32(0);
    // Without a bitmap the record is one word longer than its parameters say and paints with
    // the brush.
    const bool bare = words == quint32((function >> 8) + 3);
    QRectF dest, source;
    qint64 dibAt = 0;
    switch (function & 0xFF) {
    case U_WMR_DIBBITBLT & 0xFF: {
        // In the bare form the destination fields sit 2 bytes further on than in the form with a
        // bitmap.
        const qint64 shift = bare ? 2 : 0;
        const double h = r.i16(14 + shift), w = r.i16(16 + shift);
        dest = QRectF(r.i16(20 + shift), r.i16(18 + shift), w, h);
        source = QRectF(r.i16(12), r.i16(10), w, h);
        // The packed bitmap follows the last parameter.
        dibAt = 22;
        break;
    }
    case U_WMR_DIBSTRETCHBLT & 0xFF: {
        const qint64 shift = bare ? 2 : 0;
        source = QRectF(r.i16(16), r.i16(14), r.i16(12), r.i16(10));
        dest = QRectF(r.i16(24 + shift), r.i16(22 + shift), r.i16(20 + shift), r.i16(18 + shift));
        dibAt = 26;
        break;
    }
    default: return;
    }
    // A bare record paints only PATCOPY, BLACKNESS or WHITENESS; any other raster operation draws
    // nothing.
    if (bare) {
        QPainterPath area;
        area.addRect(dest.normalized());
        if (rop == U_PATCOPY)
            dc.fillWith(area, dc.state().brush);
        else if (rop == U_BLACKNESS || rop == U_WHITENESS) {
            BrushSpec b;
            b.colour = rop == U_BLACKNESS ? Qt::black : Qt::white;
            dc.fillWith(area, b);
        }
        return;
    }
    const QImage image = decodePackedDib(r.bytes(dibAt, r.size - dibAt));
    // The source's origin is the bitmap's lower left corner.
    source.moveTop(image.height() - source.top() - source.height());
    dc.drawImage(dest, image, source, rop);
}

void playRecord(MetafileDc &dc, const RecordView &r)
{
    // A reference, so every setter below changes the current state directly.
    DcState &s = dc.state();
    const quint16 function = r.u16(4);
    // The two DIB blt constants are masked in their cases because they carry more than the low
    // byte.
    switch (function & 0xFF) {
    case U_WMR_SETBKCOLOR:
        // An invalid colour reference keeps the previous background colour.
        if (validColourRef(r.u32(6)))
            s.bkColour = colourRef(r.u32(6));
        break;
    case U_WMR_SETBKMODE: s.opaque = r.u16(6) == U_OPAQUE; break;
    case U_WMR_SETMAPMODE:
        // A played WMF maps its window onto the picture's frame whatever mode it names; only
        // the isotropic one keeps its aspect.
        dc.setMapMode(r.u16(6) == MmIsotropic ? MmIsotropic : MmAnisotropic);
        break;
    case U_WMR_SETROP2: s.rop2 = r.u16(6); break;
    case U_WMR_SETPOLYFILLMODE: s.winding = r.u16(6) == U_WINDING; break;
    case U_WMR_SETTEXTCOLOR:
        if (validColourRef(r.u32(6)))
            s.textColour = colourRef(r.u32(6));
        break;
    case U_WMR_SETWINDOWORG: dc.setWindowOrg(pointAt(r, 6)); break;
    case U_WMR_SETWINDOWEXT: dc.setWindowExt(QSizeF(r.i16(8), r.i16(6))); break;
    case U_WMR_SETVIEWPORTORG: dc.setViewportOrg(pointAt(r, 6)); break;
    case U_WMR_SETVIEWPORTEXT: dc.setViewportExt(QSizeF(r.i16(8), r.i16(6))); break;
    // Offset records add to the origin already in the state.
    case U_WMR_OFFSETWINDOWORG: dc.setWindowOrg(s.windowOrg + pointAt(r, 6)); break;
    case U_WMR_OFFSETVIEWPORTORG: dc.setViewportOrg(s.viewportOrg + pointAt(r, 6)); break;
    case U_WMR_SCALEWINDOWEXT: dc.scaleWindowExt(r.i16(12), r.i16(10), r.i16(8), r.i16(6)); break;
    case U_WMR_SCALEVIEWPORTEXT: dc.scaleViewportExt(r.i16(12), r.i16(10), r.i16(8), r.i16(6)); break;
    case U_WMR_LINETO: dc.lineTo(pointAt(r, 6)); break;
    case U_WMR_MOVETO: dc.moveTo(pointAt(r, 6)); break;
    case U_WMR_EXCLUDECLIPRECT: dc.excludeClipRect(rectAt(r, 6)); break;
    case U_WMR_INTERSECTCLIPRECT: dc.intersectClipRect(rectAt(r, 6)); break;
    case U_WMR_ARC:
    case U_WMR_PIE:
    case U_WMR_CHORD: {
        // Kind 0 is an arc, which is stroked only; a chord (1) and a pie (2) are also filled.
        const int kind = (function & 0xFF) == U_WMR_ARC ? 0 : (function & 0xFF) == U_WMR_CHORD ? 1 : 2;
        // The end point is stored before the start point.
        const QPointF end = pointAt(r, 6), start = pointAt(r, 10);
        dc.shape(dc.arcPath(rectAt(r, 14), start, end, kind), kind != 0, true);
        break;
    }
    case U_WMR_ELLIPSE: {
        QPainterPath path;
        path.addEllipse(rectAt(r, 6));
        dc.shape(path, true, true);
        break;
    }
    case U_WMR_RECTANGLE: {
        QPainterPath path;
        path.addRect(rectAt(r, 6));
        dc.shape(path, true, true);
        break;
    }
    case U_WMR_ROUNDRECT: {
        QPainterPath path;
        // The record gives the corner ellipse's width and height; halving them gives radii, and
        // abs accepts negative values.
        path.addRoundedRect(rectAt(r, 10), std::abs(r.i16(8)) / 2.0, std::abs(r.i16(6)) / 2.0);
        dc.shape(path, true, true);
        break;
    }
    case U_WMR_PATBLT: {
        // The raster operation comes first at 6, then height, width, y and x.
        const QRectF area(r.i16(16), r.i16(14), r.i16(12), r.i16(10));
        QPainterPath path;
        path.addRect(area.normalized());
        const quint32 rop = r.u32(6);
        if (rop == U_PATCOPY)
            dc.fillWith(path, s.brush);
        else if (rop == U_BLACKNESS || rop == U_WHITENESS) {
            BrushSpec b;
            b.colour = rop == U_BLACKNESS ? Qt::black : Qt::white;
            dc.fillWith(path, b);
        }
        break;
    }
    case U_WMR_SAVEDC: dc.save(); break;
    // The saved-state argument is passed on signed, so negative values reach restore unchanged.
    case U_WMR_RESTOREDC: dc.restore(r.i16(6)); break;
    case U_WMR_SETPIXEL: dc.setPixel(pointAt(r, 10), colourRef(r.u32(6))); break;
    case U_WMR_OFFSETCLIPRGN: dc.offsetClip(pointAt(r, 6)); break;
    case U_WMR_TEXTOUT: {
        // A negative length counts as 0; the string is padded to even length, so length 5 gives 6
        // bytes and the point at 14.
        const qint64 length = std::max<qint16>(r.i16(6), 0);
        const qint64 padded = (length + 1) / 2 * 2;
        // The string and the 4-byte point must both lie in the record, else the record is skipped.
        if (!r.has(8, padded + 4))
            break;
        textOut(dc, pointAt(r, 8 + padded), r.bytes(8, length), {}, 0, std::nullopt);
        break;
    }
    case U_WMR_EXTTEXTOUT: {
        const QPointF at = pointAt(r, 6);
        const qint64 length = std::max<qint16>(r.i16(10), 0);
        const quint16 options = r.u16(12);
        qint64 stringAt = 14;
        std::optional<QRectF> rect;
        // The rectangle is present only with the opaque or clipped flag, and pushes the string 8
        // bytes on.
        if (options & (U_ETO_OPAQUE | U_ETO_CLIPPED)) {
            rect = QRectF(QPointF(r.i16(14), r.i16(16)), QPointF(r.i16(18), r.i16(20))).normalized();
            stringAt += 8;
        }
        if (!r.has(stringAt, length))
            break;
        // The spacing list follows the string padded to even length; when it does not fit, the
        // text is drawn without one.
        const qint64 dxAt = stringAt + (length + 1) / 2 * 2;
        QList<double> dx;
        if (r.has(dxAt, length * 2))
            for (qint64 i = 0; i < length; ++i)
                dx << r.i16(dxAt + i * 2);
        textOut(dc, at, r.bytes(stringAt, length), dx, options, rect);
        break;
    }
    case U_WMR_POLYGON:
        // The point count is signed, so a negative one gives an empty polygon.
        dc.shape(polylinePath(pointsAt(r, 8, r.i16(6)), true), true, true);
        break;
    case U_WMR_POLYLINE: dc.shape(polylinePath(pointsAt(r, 8, r.i16(6)), false), false, true); break;
    case U_WMR_POLYPOLYGON: {
        // A list of per-polygon point counts comes first, then all the points, 4 bytes each.
        const qint64 polys = r.u16(6);
        if (!r.has(8, polys * 2))
            break;
        qint64 at = 8 + polys * 2;
        QPainterPath path;
        for (qint64 i = 0; i < polys; ++i) {
            const qint64 n = r.u16(8 + i * 2);
            const QPolygonF p = pointsAt(r, at, n);
            // The first polygon whose points do not fit ends the list; a polygon of zero points
            // adds nothing and the loop goes on.
            if (p.isEmpty() && n > 0)
                break;
            path.addPath(polylinePath(p, true));
            at += n * 4;
        }
        dc.shape(path, true, true);
        break;
    }
    case U_WMR_FILLREGION:
    case U_WMR_PAINTREGION:
    case U_WMR_FRAMEREGION: {
        // The region and, for fill and frame, the brush are looked up by object index; a missing
        // or wrongly typed object skips the record.
        const GdiObject *region = dc.object(r.u16(6));
        const auto *rg = region ? std::get_if<Region>(region) : nullptr;
        if (!rg)
            break;
        BrushSpec brush = s.brush;
        if ((function & 0xFF) != U_WMR_PAINTREGION) {
            const GdiObject *b = dc.object(r.u16(8));
            if (const auto *spec = b ? std::get_if<BrushSpec>(b) : nullptr)
                brush = *spec;
            else
                break;
        }
        // The pen is swapped for a default one in the brush's colour and put back after stroking,
        // so the state's pen is unchanged afterwards.
        if ((function & 0xFF) == U_WMR_FRAMEREGION) {
            const PenSpec kept = s.pen;
            s.pen = PenSpec{};
            s.pen.colour = brush.colour;
            dc.strokeOnly(rg->path);
            s.pen = kept;
        } else {
            dc.fillWith(rg->path, brush);
        }
        break;
    }
    case U_WMR_SELECTCLIPREGION: {
        const GdiObject *region = dc.object(r.u16(6));
        if (const auto *rg = region ? std::get_if<Region>(region) : nullptr) {
            // The region is mapped to device coordinates before it becomes the clip; a missing
            // region passes null instead.
            const QPainterPath device = dc.toDevice(rg->path);
            dc.setClipRegion(&device, 5);
        } else {
            dc.setClipRegion(nullptr, 5);
        }
        break;
    }
    case U_WMR_SELECTOBJECT: dc.selectObject(r.u16(6)); break;
    case U_WMR_SETTEXTALIGN: s.textAlign = r.u16(6); break;
    case U_WMR_SETDIBTODEV: {
        const QImage image = decodePackedDib(r.bytes(24, r.size - 24));
        const double w = r.i16(18), h = r.i16(16);
        // The source's top is flipped from the bitmap's lower left origin, as in blt.
        const QRectF source(r.i16(14), image.height() - r.i16(12) - h, w, h);
        dc.drawImage(QRectF(r.i16(22), r.i16(20), w, h), image, source, U_SRCCOPY);
        break;
    }
    case U_WMR_DIBBITBLT & 0xFF:
    case U_WMR_DIBSTRETCHBLT & 0xFF: blt(dc, r, function); break;
    case U_WMR_STRETCHDIB: {
        const QImage image = decodePackedDib(r.bytes(28, r.size - 28));
        const double sh = r.i16(12);
        const QRectF source(r.i16(18), image.height() - r.i16(16) - sh, r.i16(14), sh);
        const QRectF dest(r.i16(26), r.i16(24), r.i16(22), r.i16(20));
        dc.drawImage(dest, image, source, r.u32(6));
        break;
    }
    case U_WMR_DIBCREATEPATTERNBRUSH: {
        BrushSpec brush;
        brush.style = BsDibPatternPt;
        brush.colour = Qt::black;
        // Files write a packed bitmap here whichever style they name; a 1-bit one paints in the
        // text and background colours.
        brush.pattern = decodePackedMonochromeDib(r.bytes(10, r.size - 10));
        // A monochrome decode is tried first; if it fails, the full-colour decode is tried, and if
        // that also fails the brush paints grey.
        brush.monochrome = !brush.pattern.isNull();
        if (!brush.monochrome)
            brush.pattern = decodePackedDib(r.bytes(10, r.size - 10));
        if (brush.pattern.isNull())
            brush.colour = Qt::gray;
        putObject(dc, brush);
        break;
    }
    case U_WMR_CREATEPATTERNBRUSH: {
        BrushSpec brush;
        brush.colour = Qt::gray; // an old device-dependent bitmap: its average tone
        putObject(dc, brush);
        break;
    }
    case U_WMR_CREATEPENINDIRECT: {
        PenSpec pen;
        const quint16 style = r.u16(6);
        pen.style = style & 0x0F;
        pen.width = r.i16(8);
        // A width of zero or less makes a cosmetic pen.
        pen.cosmetic = pen.width <= 0;
        pen.colour = colourRef(r.u32(12));
        // The end cap sits in bits 0x0F00 and the join in bits 0xF000; other values keep PenSpec's
        // defaults.
        switch (style & 0xF00) {
        case 0x100: pen.cap = Qt::SquareCap; break;
        case 0x200: pen.cap = Qt::FlatCap; break;
        default: break;
        }
        switch (style & 0xF000) {
        case 0x1000: pen.join = Qt::BevelJoin; break;
        case 0x2000: pen.join = Qt::MiterJoin; break;
        default: break;
        }
        putObject(dc, pen);
        break;
    }
    case U_WMR_CREATEFONTINDIRECT: putObject(dc, fontAt(r)); break;
    case U_WMR_CREATEBRUSHINDIRECT: {
        BrushSpec brush;
        brush.style = r.u16(6);
        brush.colour = colourRef(r.u32(8));
        brush.hatch = r.u16(12);
        // Any other style falls back to solid.
        if (brush.style != BsSolid && brush.style != BsNull && brush.style != BsHatched)
            brush.style = BsSolid;
        putObject(dc, brush);
        break;
    }
    case U_WMR_CREATEREGION: putObject(dc, Region{regionAt(r)}); break;
    case U_WMR_CREATEPALETTE:
    case U_WMR_CREATEBITMAPINDIRECT:
    // These take a slot without drawing, so later object indices stay aligned.
    case U_WMR_CREATEBITMAP: putObject(dc, OtherObject{}); break;
    case U_WMR_DELETEOBJECT: dc.deleteObject(r.u16(6)); break;
    default: break;
    }
}

QList<TextRun> play(const QByteArray &wmf, const QRectF &frame, QPainter &painter, const QTransform &deviceToTarget)
{
    const RecordView file{wmf.constData(), wmf.size()};
    const qsizetype start = file.u32(0) == kPlaceableKey ? 22 : 0;
    // Device units are the frame's logical units; the window maps onto the whole frame until
    // the file sets a viewport of its own.
    MetafileDc dc(painter, deviceToTarget, QSizeF(1, 1), file.u16(start + 10));
    // With window and viewport both equal to the frame, the mapping starts as the identity.
    dc.setMapMode(MmAnisotropic);
    dc.setWindowOrg(frame.topLeft());
    dc.setWindowExt(frame.size());
    dc.setViewportOrg(frame.topLeft());
    dc.setViewportExt(frame.size());
    qsizetype at = headerEnd(file);
    // The walk also stops once the device context reports itself stopped.
    while (at + 6 <= wmf.size() && !dc.stopped()) {
        const size_t size = U_WMRRECSAFE_get(wmf.constData() + at, wmf.constData() + wmf.size());
        // A zero size from the library's checked read ends the walk.
        if (size == 0)
            break;
        const RecordView record{wmf.constData() + at, qsizetype(size)};
        at += qsizetype(size);
        if (record.u16(4) == 0) // end of file
            break;
        playRecord(dc, record);
    }
    // The text runs are what the device context collected while drawing.
    return dc.textRuns();
}

} // namespace

WmfFrame wmfFrame(const QByteArray &wmf)
{
    const RecordView file{wmf.constData(), wmf.size()};
    WmfFrame frame;
    if (file.u32(0) == kPlaceableKey) {
        const double left = file.i16(6), top = file.i16(8), right = file.i16(10), bottom = file.i16(12);
        // Bounds are at 6 to 12 and units per inch at 14; with 1440 units per inch a width of 2880
        // gives 2880 * 96 / 1440 = 192 pixels.
        const double inch = file.u16(14);
        frame.logical = QRectF(QPointF(left, top), QPointF(right, bottom)).normalized();
        frame.device = frame.logical;
        // Zero units per inch leaves the natural size empty.
        if (inch > 0)
            frame.natural = QSize(int(frame.logical.width() * 96 / inch), int(frame.logical.height() * 96 / inch));
        return frame;
    }
    // Without bounds: the window the file sets, in twips; without a window, what the records
    // draw in their own units, which are then the device's pixels.
    QPointF origin;
    qsizetype at = headerEnd(file);
    // The origin from the last SETWINDOWORG before the first SETWINDOWEXT is used, and that first
    // extent ends the search.
    while (at + 6 <= wmf.size()) {
        const size_t size = U_WMRRECSAFE_get(wmf.constData() + at, wmf.constData() + wmf.size());
        if (size == 0 || file.u16(at + 4) == 0)
            break;
        const RecordView r{wmf.constData() + at, qsizetype(size)};
        if ((r.u16(4) & 0xFF) == U_WMR_SETWINDOWORG)
            origin = pointAt(r, 6);
        if ((r.u16(4) & 0xFF) == U_WMR_SETWINDOWEXT) {
            frame.device = frame.logical = QRectF(origin, QSizeF(r.i16(8), r.i16(6))).normalized();
            // An extent of 1440 by 720 twips gives a natural size of 96 by 48.
            frame.natural = QSize(int(frame.logical.width() * 96 / kTwipsPerInch),
                                  int(frame.logical.height() * 96 / kTwipsPerInch));
            return frame;
        }
        at += qsizetype(size);
    }
    // With a unit device frame and an identity transform, the QPicture records the drawing in the
    // records' own units.
    frame.device = QRectF(0, 0, 1, 1);
    QPicture measure;
    {
        // The painter lives in its own scope so it ends before the bounding rectangle is read.
        QPainter painter(&measure);
        play(wmf, frame.device, painter, QTransform());
    }
    frame.logical = measure.boundingRect();
    frame.natural = frame.logical.size().toSize();
    return frame;
}

QList<TextRun> playWmf(const QByteArray &wmf, const WmfFrame &frame, QPainter &painter, const QRectF &target)
{
    // An empty frame draws nothing and returns no texts.
    if (frame.logical.isEmpty())
        return {};
    const double sx = target.width() / frame.logical.width(), sy = target.height() / frame.logical.height();
    // With a logical rectangle of (0, 0, 200, 100) and a target of (10, 10, 400, 200), sx and sy
    // are 2 and the logical origin lands at (10, 10).
    const QTransform deviceToTarget(sx, 0, 0, sy, target.x() - frame.logical.x() * sx, target.y() - frame.logical.y() * sy);
    return play(wmf, frame.device, painter, deviceToTarget);
}

} // namespace ecat::picture::metafile
