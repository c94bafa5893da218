/*
 * Appends pen strokes to an existing EMF or WMF and keeps its records byte for byte. Each function
 * checks the file's structure, walks the records to the end record and works out how natural
 * pixels map onto the file's own coordinates. It then builds the stroke records with `Bytes` and
 * splices them in just before the end record, wrapped in a save and restore of the device context.
 * Last, it patches the header fields that the new records change.
 */
#include "picture/metafile_records.h"

#include "picture/metafile_record_bytes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ecat::picture {

using namespace record_bytes;

QByteArray addStrokesToEmf(const QByteArray &emf, QSize naturalSize, const QList<PenStroke> &strokes, QString *error)
{
    if (!checkEmfStructure(emf, error))
        return {};
    // Find the end record; everything before it is kept byte for byte.
    qsizetype at = 0;
    qsizetype eof = -1;
    // Records are walked by the size field at offset 4. If no end record is met, `eof` stays -1
    // and the bounds check below refuses the file.
    while (at + 8 <= emf.size()) {
        const quint32 size = readU32(emf, at + 4);
        if (readU32(emf, at) == kEmrEof) {
            eof = at;
            break;
        }
        at += size;
    }
    // The header's bounds are signed 32-bit values; widening them to 64 bits keeps the differences
    // below from overflowing.
    const qint64 boundsLeft = qint32(readU32(emf, 8)), boundsTop = qint32(readU32(emf, 12));
    const qint64 boundsRight = qint32(readU32(emf, 16)), boundsBottom = qint32(readU32(emf, 20));
    if (eof < 0 || naturalSize.isEmpty() || boundsRight <= boundsLeft || boundsBottom <= boundsTop) {
        setError(error, QStringLiteral("the EMF file has no usable bounds"));
        return {};
    }
    // Natural pixels map onto the reference device's pixels of the picture's bounds; the
    // strokes are drawn there with the device's own coordinates.
    const double sx = double(boundsRight - boundsLeft) / qMax(1, naturalSize.width() - 1);
    const double sy = double(boundsBottom - boundsTop) / qMax(1, naturalSize.height() - 1);
    // Every value written must fit the record's 32-bit field; bounds far beyond the picture's
    // size would otherwise overflow.
    bool fits = true;
    // An out-of-range result returns 0 and clears `fits`, so the loop can finish and the error is
    // reported once, after all strokes.
    auto toDevice = [&](qint64 origin, double value) {
        const double mapped = double(origin) + std::round(value);
        if (!(mapped >= double(std::numeric_limits<qint32>::min()) && mapped <= double(std::numeric_limits<qint32>::max()))) {
            fits = false;
            return qint32(0);
        }
        return qint32(mapped);
    };
    // Handle 0 stands for the file itself; the header counts it.
    const quint32 handle = qMax<quint32>(1, readU16(emf, 56));
    if (handle >= 0xFFFF) {
        setError(error, QStringLiteral("the EMF file has no free object handle"));
        return {};
    }
    QByteArray added;
    quint32 records = 0;
    auto add = [&](quint32 type, const QByteArray &body) {
        Bytes r;
        r.u32(type).u32(quint32(8 + body.size())).raw(body);
        added.append(r.data());
        ++records;
    };
    // MM_TEXT, zero origins and an identity world transform make logical units equal device
    // pixels, whatever the file set before.
    add(EmrSaveDc, {});
    add(EmrSetMapMode, Bytes().u32(1 /* MM_TEXT */).data());
    add(EmrSetWindowOrgEx, Bytes().i32(0).i32(0).data());
    add(EmrSetViewportOrgEx, Bytes().i32(0).i32(0).data());
    add(EmrModifyWorldTransform, Bytes().f32(1).f32(0).f32(0).f32(1).f32(0).f32(0).u32(1 /* MWT_IDENTITY */).data());
    for (const PenStroke &stroke : strokes) {
        if (stroke.points.size() < 2)
            continue;
        // The width scales by the horizontal factor: width 3 with sx = 10 gives a 30-unit pen.
        const qint32 width = qMax<qint32>(1, toDevice(0, stroke.width * sx));
        add(EmrCreatePen, Bytes().u32(handle).u32(0).i32(width).i32(0).u32(colourRef(stroke.colour)).data());
        add(EmrSelectObject, Bytes().u32(handle).data());
        QList<QPoint> mapped;
        for (const QPoint &p : stroke.points)
            mapped << QPoint(toDevice(boundsLeft, p.x() * sx), toDevice(boundsTop, p.y() * sy));
        // The polyline body starts with the bounding rectangle, then the count, then the points.
        const QRect r = boundsOf(mapped);
        Bytes b;
        b.i32(r.left()).i32(r.top()).i32(r.right()).i32(r.bottom()).u32(quint32(mapped.size()));
        for (const QPoint &p : mapped)
            b.i32(p.x()).i32(p.y());
        add(EmrPolyline, b.data());
        // The stock pen is selected first, so the created pen is no longer selected when it is
        // deleted.
        add(EmrSelectObject, Bytes().u32(kStockBlackPen).data());
        add(EmrDeleteObject, Bytes().u32(handle).data());
    }
    if (!fits) {
        setError(error, QStringLiteral("the EMF file's bounds are too large for the strokes"));
        return {};
    }
    add(EmrRestoreDc, Bytes().i32(-1).data());
    // The end record is copied by its own size field, so any bytes after it are dropped.
    QByteArray result = emf.left(eof) + added + emf.mid(eof, readU32(emf, eof + 4));
    // Offset 48 holds the file size, 52 the record count and 56 the handle count, now one larger
    // to take in the pen's handle.
    qToLittleEndian<quint32>(quint32(result.size()), result.data() + 48);
    qToLittleEndian<quint32>(readU32(emf, 52) + records, result.data() + 52);
    qToLittleEndian<quint16>(quint16(handle + 1), result.data() + 56);
    return result;
}

QByteArray addStrokesToWmf(const QByteArray &wmf, QSize naturalSize, const QList<PenStroke> &strokes, QString *error)
{
    if (!checkWmfStructure(wmf, error))
        return {};
    const qsizetype header = wmfHeaderOffset(wmf);
    // Logical coordinates of the picture: the placeable bounds, else the file's window.
    QRect logical;
    // The placeable bounds are signed 16-bit values whose right and bottom are exclusive, hence
    // the minus one.
    if (header) {
        logical = QRect(QPoint(qint16(readU16(wmf, 6)), qint16(readU16(wmf, 8))),
                        QPoint(qint16(readU16(wmf, 10)) - 1, qint16(readU16(wmf, 12)) - 1));
    }
    qsizetype at = header + 18;
    qsizetype eof = -1;
    QPoint origin;
    QSize extent;
    // Sizes count 16-bit words. SetWindowOrg and SetWindowExt store y before x, and the last ones
    // seen win.
    while (at + 6 <= wmf.size()) {
        const quint32 words = readU32(wmf, at);
        const quint16 function = readU16(wmf, at + 4);
        if (function == MetaEof) {
            eof = at;
            break;
        }
        if (function == MetaSetWindowOrg)
            origin = QPoint(qint16(readU16(wmf, at + 8)), qint16(readU16(wmf, at + 6)));
        if (function == MetaSetWindowExt)
            extent = QSize(qint16(readU16(wmf, at + 8)), qint16(readU16(wmf, at + 6)));
        at += qsizetype(words) * 2;
    }
    if (!header && extent.isValid() && !extent.isEmpty())
        logical = QRect(origin, extent);
    if (eof < 0 || logical.isEmpty() || naturalSize.isEmpty()) {
        setError(error, QStringLiteral("the WMF file has no usable bounds"));
        return {};
    }
    // Here the full width is the divisor: a window 2000 wide with a natural width of 1000 gives sx
    // = 2.
    const double sx = double(logical.width()) / naturalSize.width();
    const double sy = double(logical.height()) / naturalSize.height();
    // Points off the picture are held at the edge of the 16-bit coordinate range.
    auto toLogical = [](int origin, double value) {
        return qint16(std::clamp(double(origin) + std::round(value), -32768.0, 32767.0));
    };
    QByteArray added;
    // The header's largest-record field, in words, must grow to cover the new records.
    quint32 largest = readU32(wmf, header + 12);
    auto add = [&](quint16 function, const QByteArray &params) {
        // Three header words plus the parameters rounded up to whole words: 5 parameter bytes give
        // 6 words.
        const quint32 words = quint32(3 + (params.size() + 1) / 2);
        Bytes r;
        r.u32(words).u16(function).raw(params).padTo(2);
        added.append(r.data());
        largest = qMax(largest, words);
    };
    // Objects take the lowest free slot; with everything else deleted that is the file's
    // object count, which the header allows for.
    const quint16 slot = readU16(wmf, header + 10);
    if (slot == 0xFFFF) {
        setError(error, QStringLiteral("the WMF file has no free object slot"));
        return {};
    }
    add(MetaSaveDc, {});
    for (const PenStroke &stroke : strokes) {
        if (stroke.points.size() < 2)
            continue;
        // Pen style 0, the width as a point whose y is 0, then the colour.
        add(MetaCreatePenIndirect, Bytes().u16(0).i16(qMax<qint16>(1, toLogical(0, stroke.width * sx))).i16(0).u32(colourRef(stroke.colour)).data());
        add(MetaSelectObject, Bytes().u16(slot).data());
        Bytes b;
        b.i16(qint16(stroke.points.size()));
        for (const QPoint &p : stroke.points)
            b.i16(toLogical(logical.left(), p.x() * sx)).i16(toLogical(logical.top(), p.y() * sy));
        add(MetaPolyline, b.data());
        add(MetaDeleteObject, Bytes().u16(slot).data());
    }
    add(MetaRestoreDc, Bytes().i16(-1).data());
    QByteArray result = wmf.left(eof) + added + wmf.mid(eof);
    // The header stores the file size in words, then at offset 10 the object count, raised to
    // cover the slot, and at 12 the largest record.
    qToLittleEndian<quint32>(quint32((result.size() - header) / 2), result.data() + header + 6);
    qToLittleEndian<quint16>(quint16(slot + 1), result.data() + header + 10);
    qToLittleEndian<quint32>(largest, result.data() + header + 12);
    return result;
}

} // namespace ecat::picture
