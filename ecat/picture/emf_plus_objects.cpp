/*
 * Decodes EMF+ object records (brushes, pens, paths, regions, images, fonts and string formats)
 * from a RecordView into Qt values, and supplies the arc, spline, rectangle, matrix and point
 * readers that drawing records share. readObject picks a reader by object type: a pen reads its
 * optional fields and then a brush, a brush may read a matrix and an image, and a region walks a
 * tree of nodes whose leaves can be paths. Non-finite floats are replaced with defaults, and fixed
 * limits cap region depth, node and element counts, and bitmap pixels.
 */
#include "picture/emf_plus_objects.h"

#include <QLinearGradient>
#include <cmath>

namespace ecat::picture::metafile::plus {

namespace {

// Region limits: nesting depth of operations, nodes in one whole region, and combined elements of
// two operands before they are joined.
constexpr int kMostRegionDepth = 32;
constexpr int kMostRegionNodes = 200;
constexpr int kMostRegionElements = 20000; // each operation costs with the size of what it joins
// Caps a decoded bitmap, e.g. 5000×5000 pixels.
constexpr qint64 kLargestImagePixels = 25'000'000;

bool finite(QPointF p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

// A coordinate of a relative point: 7 bits in one byte, or 15 bits in two with the high bit set.
bool readPacked(const RecordView &d, qint64 &at, double *value)
{
    if (!d.has(at, 1))
        return false;
    const quint8 first = d.u8(at);
    // One-byte form: bit 6 is the sign, giving -64..63; e.g. 0x3F gives 63 and 0x7F gives 127 -
    // 128 = -1.
    if (!(first & 0x80)) {
        *value = (first & 0x40) ? int(first) - 128 : int(first);
        at += 1;
        return true;
    }
    if (!d.has(at, 2))
        return false;
    // Two-byte form: 15 bits with bit 14 as the sign; e.g. 0x80 0x01 gives 1, and 0xFF 0xFF gives
    // 0x7FFF - 0x8000 = -1.
    int v = ((first & 0x7F) << 8) | d.u8(at + 1);
    if (v & 0x4000)
        v -= 0x8000;
    *value = v;
    at += 2;
    return true;
}

// Points and where they end; empty when they do not fit.
QPolygonF pointsEnding(const RecordView &d, qint64 at, quint32 count, quint16 flags, qint64 *end)
{
    QPolygonF points;
    // Since each point needs at least one byte, a count above the view's size cannot fit;
    // rejecting it also bounds the reserve below.
    if (count == 0 || count > quint32(d.size)) // every point takes at least a byte
        return points;
    points.reserve(qsizetype(count));
    // Relative points are offsets from the previous point, starting at the origin; e.g. offsets
    // (1,2) then (3,-1) give (1,2) and (4,1).
    if (flags & kRelative) {
        QPointF p;
        for (quint32 i = 0; i < count; ++i) {
            double dx = 0, dy = 0;
            if (!readPacked(d, at, &dx) || !readPacked(d, at, &dy))
                return {};
            p += QPointF(dx, dy);
            points << p;
        }
    } else {
        // Compressed points are two 16-bit integers, others two 32-bit floats; the whole block is
        // checked before reading.
        const qint64 each = (flags & kCompressed) ? 4 : 8;
        if (!d.has(at, qint64(count) * each))
            return {};
        for (quint32 i = 0; i < count; ++i, at += each) {
            const QPointF p = each == 4 ? QPointF(d.i16(at), d.i16(at + 2)) : QPointF(d.f32(at), d.f32(at + 4));
            // A non-finite point becomes the origin rather than being dropped, so points stay
            // aligned with their type bytes.
            points << (finite(p) ? p : QPointF());
        }
    }
    if (end)
        *end = at;
    return points;
}

// An EmfPlusPath at `at`.
QPainterPath readPath(const RecordView &d, qint64 at)
{
    QPainterPath path;
    // Path layout: point count at +4, flags at +8, points from +12, then one type byte per point.
    const quint32 count = d.u32(at + 4);
    const quint16 flags = quint16(d.u32(at + 8));
    qint64 typesAt = 0;
    const QPolygonF points = pointsEnding(d, at + 12, count, flags, &typesAt);
    if (points.isEmpty())
        return path;
    QByteArray types;
    // Each run is two bytes: a count in the low 6 bits and the type to repeat; runs are cut so
    // types never pass count, e.g. (0x03, 0x01) adds three type-1 bytes.
    if (flags & 0x1000) { // run-length coded types
        while (quint32(types.size()) < count && d.has(typesAt, 2)) {
            const int run = d.u8(typesAt) & 0x3F;
            types.append(QByteArray(std::min<qsizetype>(run, qsizetype(count) - types.size()), char(d.u8(typesAt + 1))));
            typesAt += 2;
        }
    } else if (d.has(typesAt, count)) {
        types = d.bytes(typesAt, count).toByteArray();
    }
    // Fewer types than points gives an empty path.
    if (quint32(types.size()) < count)
        return path;
    for (quint32 i = 0; i < count; ++i) {
        // The low three bits give the kind: 0 starts a figure, 3 starts a Bézier using three
        // points, others draw lines; the first element is always a move.
        const int type = quint8(types[i]) & 0x07;
        if (type == 0 || path.elementCount() == 0) {
            path.moveTo(points[i]);
        } else if (type == 3 && i + 2 < count) {
            path.cubicTo(points[i], points[i + 1], points[i + 2]);
            i += 2;
        } else {
            path.lineTo(points[i]);
        }
        // After a Bézier, i is its last point, so the close flag is read from that point's type.
        if (quint8(types[i]) & 0x80)
            path.closeSubpath();
    }
    return path;
}

// A rectangle 2e8 wide centred on the origin stands for the unbounded region.
QPainterPath everywhere()
{
    QPainterPath p;
    p.addRect(QRectF(-1e8, -1e8, 2e8, 2e8));
    return p;
}

// A region node and its children; `at` moves past it.
bool readRegionNode(const RecordView &d, qint64 &at, int depth, int &nodes, QPainterPath *out)
{
    // `nodes` is shared by reference across the whole tree, so the limit counts every node, not
    // just one branch.
    if (depth > kMostRegionDepth || ++nodes > kMostRegionNodes || !d.has(at, 4))
        return false;
    const quint32 type = d.u32(at);
    at += 4;
    switch (type) {
    case 0x10000000: // a rectangle
        if (!d.has(at, 16))
            return false;
        // Normalised so a negative width or height still covers its area.
        out->addRect(readRectF(d, at).normalized());
        at += 16;
        return true;
    case 0x10000001: { // a path
        const quint32 length = d.u32(at);
        // A path node is its byte length followed by an EmfPlusPath; the path replaces *out.
        if (!d.has(at + 4, length))
            return false;
        *out = readPath(d, at + 4);
        at += 4 + qint64(length);
        return true;
    }
    case 0x10000002: // empty
        return true;
    case 0x10000003: // everywhere
        *out = everywhere();
        return true;
    default: {
        // Types 1 to 5 combine two child nodes, read left then right, each moving `at` on.
        if (type < 1 || type > 5)
            return false;
        QPainterPath left, right;
        if (!readRegionNode(d, at, depth + 1, nodes, &left) || !readRegionNode(d, at, depth + 1, nodes, &right)
            || left.elementCount() + right.elementCount() > kMostRegionElements)
            return false;
        switch (type) {
        case 1: *out = left.intersected(right); break;
        case 2: *out = left.united(right); break;
        // Exclusive-or, built as the union of both differences.
        case 3: *out = left.subtracted(right).united(right.subtracted(left)); break;
        case 4: *out = left.subtracted(right); break;
        // Type 5 keeps what is in the right operand and not the left.
        default: *out = right.subtracted(left); break;
        }
        return true;
    }
    }
}

QImage readPixels(const RecordView &d, qint64 at, qint64 width, qint64 height, qint64 stride, quint32 format)
{
    // Width and height come from 32-bit values, so their product in qint64 cannot overflow.
    if (width <= 0 || height <= 0 || width * height > kLargestImagePixels || stride <= 0)
        return {};
    QList<QRgb> palette;
    // Bit 16 marks an indexed format: a palette count at +4 and ARGB entries from +8, with pixels
    // after them.
    if (format & 0x00010000) { // indexed: a palette first
        const quint32 entries = d.u32(at + 4);
        if (entries > 256 || !d.has(at + 8, qint64(entries) * 4))
            return {};
        for (quint32 i = 0; i < entries; ++i)
            palette << d.u32(at + 8 + qint64(i) * 4);
        at += 8 + qint64(entries) * 4;
    }
    // Bits per pixel sit in bits 8 to 15, e.g. 0x00030803 gives 8; stride * 8 must reach width *
    // bits so each row holds every pixel.
    const int bits = int((format >> 8) & 0xFF);
    if (stride * 8 < width * bits || !d.has(at, stride * height))
        return {};
    QImage image(int(width), int(height), QImage::Format_ARGB32);
    if (image.isNull())
        return {};
    for (qint64 y = 0; y < height; ++y) {
        const qint64 row = at + y * stride;
        QRgb *out = reinterpret_cast<QRgb *>(image.scanLine(int(y)));
        for (qint64 x = 0; x < width; ++x) {
            QRgb v = 0;
            // An unknown format gives a null image; indices past the palette's end read as 0
            // through QList::value.
            switch (format) {
            // One bit per pixel, most significant bit first; four-bit pixels take the high nibble
            // first.
            case 0x00030101: v = palette.value((d.u8(row + x / 8) >> (7 - x % 8)) & 1); break;
            case 0x00030402: v = palette.value((d.u8(row + x / 2) >> (x % 2 ? 0 : 4)) & 0x0F); break;
            case 0x00030803: v = palette.value(d.u8(row + x)); break;
            case 0x00021005: { // RGB 5-5-5
                const quint16 p = d.u16(row + x * 2);
                // Five-bit channels scale to 0..255, e.g. 31 gives 255 and 16 gives 16 * 255 / 31
                // = 131.
                v = qRgb(((p >> 10) & 31) * 255 / 31, ((p >> 5) & 31) * 255 / 31, (p & 31) * 255 / 31);
                break;
            }
            case 0x00021006: { // RGB 5-6-5
                const quint16 p = d.u16(row + x * 2);
                v = qRgb(((p >> 11) & 31) * 255 / 31, ((p >> 5) & 63) * 255 / 63, (p & 31) * 255 / 31);
                break;
            }
            // 24-bit pixels are stored blue, green, red.
            case 0x00021808: v = qRgb(d.u8(row + x * 3 + 2), d.u8(row + x * 3 + 1), d.u8(row + x * 3)); break;
            // 32-bit RGB is forced opaque, ARGB is taken as is, and premultiplied ARGB is
            // unpremultiplied.
            case 0x00022009: v = d.u32(row + x * 4) | 0xFF000000u; break;
            case 0x0026200A: v = d.u32(row + x * 4); break;
            case 0x000E200B: v = qUnpremultiply(d.u32(row + x * 4)); break;
            default: return {};
            }
            out[x] = v;
        }
    }
    return image;
}

Image readImage(const RecordView &d, qint64 at)
{
    Image image;
    const quint32 type = d.u32(at + 4);
    if (type == 1) { // a bitmap
        // Bitmap header: width, height, stride and pixel format; a type of 1 at +24 marks
        // compressed data, handed to QImage::fromData with the rest of the view.
        const qint64 width = d.i32(at + 8), height = d.i32(at + 12), stride = d.i32(at + 16);
        const quint32 format = d.u32(at + 20);
        const qint64 data = at + 28;
        if (d.u32(at + 24) == 1)
            image.bitmap = QImage::fromData(d.bytes(data, d.size - data));
        else
            image.bitmap = readPixels(d, data, width, height, stride, format);
    } else if (type == 2) { // a metafile
        // A metafile image is its byte length at +12 and raw bytes from +16, kept undecoded.
        const quint32 length = d.u32(at + 12);
        if (d.has(at + 16, length))
            image.metafile = d.bytes(at + 16, length).toByteArray();
    }
    return image;
}

Pen readPen(const RecordView &d)
{
    Pen pen;
    // Pen layout: flags at 8, unit at 12, width at 16, then optional fields from 20 in flag-bit
    // order; a skipped field still moves `at` so later fields line up.
    const quint32 flags = d.u32(8);
    pen.unit = int(d.u32(12));
    pen.width = d.f32(16);
    if (!std::isfinite(pen.width) || pen.width < 0)
        pen.width = 0;
    qint64 at = 20;
    // Both the plain and anchor cap values map to the same Qt cap.
    const auto capOf = [](qint32 cap) {
        switch (cap) {
        case 1: case 0x11: return Qt::SquareCap;
        case 2: case 0x12: return Qt::RoundCap;
        default: return Qt::FlatCap;
        }
    };
    if (flags & 0x0001)
        at += 24; // a transform of the pen's shape
    if (flags & 0x0002) {
        pen.cap = capOf(d.i32(at));
        at += 4;
    }
    if (flags & 0x0004)
        at += 4; // the end cap: drawn like the start
    if (flags & 0x0008) {
        const quint32 join = d.u32(at);
        pen.join = join == 1 ? Qt::BevelJoin : join == 2 ? Qt::RoundJoin : Qt::MiterJoin;
        at += 4;
    }
    if (flags & 0x0010) {
        const double limit = d.f32(at);
        // Miter limits above 100 are cut to 100; a bad value gives 10.
        pen.miterLimit = std::isfinite(limit) && limit > 0 ? std::min(limit, 100.0) : 10;
        at += 4;
    }
    if (flags & 0x0020) {
        pen.lineStyle = int(d.i32(at));
        at += 4;
    }
    if (flags & 0x0040)
        at += 4; // the dashes' caps
    if (flags & 0x0080)
        at += 4; // where the dashes start
    if (flags & 0x0100) {
        const quint32 n = d.u32(at);
        // At most 64 dashes are kept, each clamped to 0.01..1000, with non-finite values as 1.
        if (n <= 64 && d.has(at + 4, qint64(n) * 4))
            for (quint32 i = 0; i < n; ++i) {
                const double v = d.f32(at + 4 + qint64(i) * 4);
                pen.dashes << (std::isfinite(v) ? std::clamp(v, 0.01, 1000.0) : 1.0);
            }
        // `at` moves past the dash list even when it was rejected; the count is capped by the
        // view's size so the offset cannot grow without bound.
        at += 4 + qint64(std::min<quint32>(n, quint32(d.size))) * 4;
    }
    if (flags & 0x0200)
        at += 4; // the alignment
    if (flags & 0x0400)
        at += 4 + qint64(std::min<quint32>(d.u32(at), quint32(d.size))) * 4; // compound lines
    if (flags & 0x0800)
        at += 4 + qint64(std::min<quint32>(d.u32(at), quint32(d.size))); // a custom start cap
    if (flags & 0x1000)
        at += 4 + qint64(std::min<quint32>(d.u32(at), quint32(d.size))); // a custom end cap
    // The pen's brush follows its optional fields; if it cannot be read, the pen keeps its default
    // brush.
    Brush brush;
    if (readBrush(d, at, &brush))
        pen.brush = brush.brush;
    return pen;
}

} // namespace

QColor argb(quint32 value) { return QColor::fromRgba(value); }

// Each piece from point i to i+1 is a cubic whose control points are offset by tension / 3 times
// the neighbours' difference, e.g. tension 0.5 gives k = 1/6. A closed spline wraps indices, an
// open one repeats its end points; a negative or too large `pieces` runs to the end.
QPainterPath cardinalSpline(const QPolygonF &p, double tension, bool closed, qsizetype first, qsizetype pieces)
{
    QPainterPath path;
    const qsizetype n = p.size();
    if (n < 2)
        return path;
    if (!std::isfinite(tension))
        tension = 0.5;
    const double k = tension / 3;
    // Wrapping handles negative indices, e.g. i = -1 with n = 4 gives ((-1 % 4) + 4) % 4 = 3.
    const auto at = [&](qsizetype i) { return closed ? p[(i % n + n) % n] : p[std::clamp<qsizetype>(i, 0, n - 1)]; };
    const qsizetype last = closed ? n : n - 1;
    if (pieces < 0 || first + pieces > last)
        pieces = last - first;
    path.moveTo(at(first));
    for (qsizetype i = first; i < first + pieces; ++i)
        path.cubicTo(at(i) + (at(i + 1) - at(i - 1)) * k, at(i + 1) - (at(i + 2) - at(i)) * k, at(i + 1));
    if (closed)
        path.closeSubpath();
    return path;
}

QPainterPath arcPath(const QRectF &box, double start, double sweep, bool pie)
{
    QPainterPath path;
    // Non-finite angles or an empty box give an empty path; the sweep is held to one full turn.
    if (!std::isfinite(start) || !std::isfinite(sweep) || box.isEmpty())
        return path;
    sweep = std::clamp(sweep, -360.0, 360.0);
    if (pie) {
        path.moveTo(box.center());
        // Angles are negated before QPainterPath::arcTo, which turns positive angles
        // counter-clockwise; a pie runs from the centre and closes back to it.
        path.arcTo(box, -start, -sweep);
        path.closeSubpath();
    } else {
        path.arcMoveTo(box, -start);
        path.arcTo(box, -start, -sweep);
    }
    return path;
}

QRectF readRectF(const RecordView &d, qint64 at)
{
    // x, y, width and height as floats; any non-finite value gives an empty rectangle.
    const QRectF r(d.f32(at), d.f32(at + 4), d.f32(at + 8), d.f32(at + 12));
    if (!std::isfinite(r.x()) || !std::isfinite(r.y()) || !std::isfinite(r.width()) || !std::isfinite(r.height()))
        return {};
    return r;
}

QTransform readMatrix(const RecordView &d, qint64 at)
{
    // Reads m11, m12, m21, m22, dx, dy; any non-finite or huge value gives the identity.
    const QTransform t(d.f32(at), d.f32(at + 4), d.f32(at + 8), d.f32(at + 12), d.f32(at + 16), d.f32(at + 20));
    for (double v : {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()})
        if (!std::isfinite(v) || std::abs(v) > 1e12)
            return QTransform();
    return t;
}

QPolygonF readPoints(const RecordView &d, qint64 at, quint32 count, quint16 flags)
{
    return pointsEnding(d, at, count, flags, nullptr);
}

QList<QRectF> readRects(const RecordView &d, qint64 at, quint32 count, bool compressed)
{
    QList<QRectF> rects;
    // Compressed rectangles are four 16-bit integers: x, y, width, height.
    const qint64 each = compressed ? 8 : 16;
    if (!d.has(at, qint64(count) * each))
        return rects;
    for (quint32 i = 0; i < count; ++i, at += each)
        rects << (compressed ? QRectF(d.i16(at), d.i16(at + 2), d.i16(at + 4), d.i16(at + 6)) : readRectF(d, at));
    return rects;
}

bool readBrush(const RecordView &d, qint64 at, Brush *out)
{
    if (!d.has(at, 12))
        return false;
    // Brush layout: type at +4, its data from +8.
    const quint32 type = d.u32(at + 4);
    const qint64 data = at + 8;
    switch (type) {
    case 0: // solid
        out->brush = QBrush(argb(d.u32(data)));
        return true;
    case 1: { // hatch
        static const Qt::BrushStyle hatches[] = {Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern,
                                                 Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        const quint32 style = d.u32(data);
        // Hatch styles past the six known ones draw as Dense4Pattern; the background colour is
        // kept apart from the brush.
        out->brush = QBrush(argb(d.u32(data + 4)), style < 6 ? hatches[style] : Qt::Dense4Pattern);
        out->background = argb(d.u32(data + 8));
        return true;
    }
    case 2: { // a picture, tiled
        const quint32 flags = d.u32(data);
        qint64 imageAt = data + 8;
        QTransform transform;
        // Flag 0x02 puts a 24-byte matrix before the image.
        if (flags & 0x02) {
            transform = readMatrix(d, imageAt);
            imageAt += 24;
        }
        const Image image = readImage(d, imageAt);
        // An image that yields no bitmap fills with gray.
        if (image.bitmap.isNull()) {
            out->brush = QBrush(Qt::gray);
            return true;
        }
        out->brush = QBrush(image.bitmap);
        out->brush.setTransform(transform);
        return true;
    }
    case 3: { // a path gradient: its centre colour, blended with the first colour round it
        // The gradient is drawn as one averaged colour: the surround count is at +20 and the first
        // surround colour at +24, e.g. red and blue give (127, 0, 127).
        const QColor centre = argb(d.u32(data + 8));
        const QColor edge = d.u32(data + 20) > 0 ? argb(d.u32(data + 24)) : centre;
        out->brush = QBrush(QColor((centre.red() + edge.red()) / 2, (centre.green() + edge.green()) / 2,
                                   (centre.blue() + edge.blue()) / 2, (centre.alpha() + edge.alpha()) / 2));
        return true;
    }
    case 4: { // a linear gradient across its rectangle
        const quint32 flags = d.u32(data);
        const QRectF r = readRectF(d, data + 8);
        // A horizontal gradient across the middle of its rectangle, start colour at +24, end at
        // +28, repeating beyond; flag 0x02 adds a matrix at +40.
        QLinearGradient gradient(r.left(), r.center().y(), r.right(), r.center().y());
        gradient.setColorAt(0, argb(d.u32(data + 24)));
        gradient.setColorAt(1, argb(d.u32(data + 28)));
        gradient.setSpread(QGradient::RepeatSpread);
        out->brush = QBrush(gradient);
        if (flags & 0x02)
            out->brush.setTransform(readMatrix(d, data + 40));
        return true;
    }
    default: return false;
    }
}

// Object types 1 to 7; an unknown type or a brush or region that fails to read gives an empty
// Object.
Object readObject(int type, const RecordView &d)
{
    switch (type) {
    case 1: {
        Brush brush;
        if (readBrush(d, 0, &brush))
            return brush;
        return {};
    }
    case 2: return readPen(d);
    case 3: return readPath(d, 0);
    case 4: {
        Region region;
        // The first region node starts at offset 8.
        qint64 at = 8;
        int nodes = 0;
        if (!readRegionNode(d, at, 0, nodes, &region.path))
            return {};
        return region;
    }
    case 5: return readImage(d, 0);
    case 6: {
        Font font;
        font.emSize = d.f32(4);
        // A bad em size gives 12; the family name is at most 64 UTF-16 units and stops at the
        // data's end.
        if (!std::isfinite(font.emSize) || font.emSize <= 0)
            font.emSize = 12;
        font.unit = int(d.u32(8));
        font.style = int(d.i32(12));
        const quint32 length = std::min<quint32>(d.u32(20), 64);
        for (quint32 i = 0; i < length && d.has(24 + qint64(i) * 2, 2); ++i)
            font.family.append(QChar(d.u16(24 + qint64(i) * 2)));
        return font;
    }
    case 7: {
        StringFormat format;
        format.flags = d.u32(4);
        // Both alignments are held to 0..2.
        format.align = int(std::min<quint32>(d.u32(12), 2));
        format.lineAlign = int(std::min<quint32>(d.u32(16), 2));
        return format;
    }
    default: return {};
    }
}

} // namespace ecat::picture::metafile::plus
