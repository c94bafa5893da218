#pragma once

// Building metafile records byte by byte, for tests and the fuzzers' seed corpus: records our
// writers do not write (monochrome pattern brushes, EMF+), spliced into files they do write.

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace ecat::test {

// Little-endian fields appended one after another.
class LeBytes {
public:
    LeBytes &u8(quint8 v) { m_data.append(char(v)); return *this; }
    LeBytes &u16(quint16 v) { char b[2]; qToLittleEndian(v, b); m_data.append(b, 2); return *this; }
    LeBytes &i16(qint16 v) { return u16(quint16(v)); }
    LeBytes &u32(quint32 v) { char b[4]; qToLittleEndian(v, b); m_data.append(b, 4); return *this; }
    LeBytes &i32(qint32 v) { return u32(quint32(v)); }
    LeBytes &f32(float v) { quint32 bits; std::memcpy(&bits, &v, 4); return u32(bits); }
    LeBytes &rect(const QRectF &r) { return f32(float(r.x())).f32(float(r.y())).f32(float(r.width())).f32(float(r.height())); }
    LeBytes &utf16(const QString &s)
    {
        for (QChar c : s)
            u16(c.unicode());
        return *this;
    }
    LeBytes &raw(const QByteArray &b) { m_data.append(b); return *this; }
    LeBytes &pad4() { while (m_data.size() % 4) m_data.append('\0'); return *this; }
    const QByteArray &data() const { return m_data; }
    operator QByteArray() const { return m_data; }

private:
    QByteArray m_data;
};

inline quint32 colourRef(QColor c) { return quint32(c.red()) | quint32(c.green()) << 8 | quint32(c.blue()) << 16; }
inline quint32 argb(QColor c) { return c.rgba(); }

inline QByteArray emfRecord(quint32 type, const QByteArray &body)
{
    QByteArray padded = body;
    while (padded.size() % 4)
        padded.append('\0');
    return LeBytes().u32(type).u32(quint32(8 + padded.size())).raw(padded);
}

// Replaces the first record of `type` (or, with `before`, puts the new records in front of it)
// and mends the header's size and record count.
inline QByteArray spliceEmf(const QByteArray &emf, quint32 type, const QByteArray &records, bool before = false)
{
    QByteArray out;
    qsizetype at = 0;
    bool done = false;
    while (at + 8 <= emf.size()) {
        const quint32 t = qFromLittleEndian<quint32>(emf.constData() + at);
        const quint32 size = qFromLittleEndian<quint32>(emf.constData() + at + 4);
        if (!done && t == type) {
            out += records;
            if (before)
                out += emf.mid(at, size);
            done = true;
        } else {
            out += emf.mid(at, size);
        }
        at += size;
    }
    quint32 count = 0;
    for (qsizetype i = 0; i + 8 <= out.size(); i += qFromLittleEndian<quint32>(out.constData() + i + 4), ++count)
        if (qFromLittleEndian<quint32>(out.constData() + i + 4) < 8)
            break;
    qToLittleEndian<quint32>(quint32(out.size()), out.data() + 48);
    qToLittleEndian<quint32>(count, out.data() + 52);
    return out;
}

// The body of the first EMF record of `type` (after its type and size).
inline QByteArray emfRecordBody(const QByteArray &emf, quint32 type)
{
    for (qsizetype at = 0; at + 8 <= emf.size();) {
        const quint32 size = qFromLittleEndian<quint32>(emf.constData() + at + 4);
        if (qFromLittleEndian<quint32>(emf.constData() + at) == type)
            return emf.mid(at + 8, qsizetype(size) - 8);
        if (size < 8)
            break;
        at += size;
    }
    return {};
}

inline QByteArray wmfRecord(quint16 function, const QByteArray &params)
{
    QByteArray padded = params;
    if (padded.size() % 2)
        padded.append('\0');
    return LeBytes().u32(quint32(3 + padded.size() / 2)).u16(function).raw(padded);
}

// Replaces the first record of `function` in a placeable WMF (or puts the new records in front
// of it) and mends the header's size and largest record.
inline QByteArray spliceWmf(const QByteArray &wmf, quint16 function, const QByteArray &records, bool before = false)
{
    constexpr int kMeta = 22;
    QByteArray out = wmf.left(kMeta + 18);
    quint32 largest = qFromLittleEndian<quint32>(wmf.constData() + kMeta + 12);
    for (qsizetype i = 0; i + 6 <= records.size();) {
        const quint32 words = qFromLittleEndian<quint32>(records.constData() + i);
        largest = std::max(largest, words);
        i += qsizetype(words) * 2;
    }
    bool done = false;
    for (qsizetype at = kMeta + 18; at + 6 <= wmf.size();) {
        const quint32 words = qFromLittleEndian<quint32>(wmf.constData() + at);
        if (!done && qFromLittleEndian<quint16>(wmf.constData() + at + 4) == function) {
            out += records;
            if (before)
                out += wmf.mid(at, qsizetype(words) * 2);
            done = true;
        } else {
            out += wmf.mid(at, qsizetype(words) * 2);
        }
        if (words < 3)
            break;
        at += qsizetype(words) * 2;
    }
    qToLittleEndian<quint32>(quint32((out.size() - kMeta) / 2), out.data() + kMeta + 6);
    qToLittleEndian<quint32>(largest, out.data() + kMeta + 12);
    return out;
}

// An 8 × 8 1-bit bitmap (header, a colour table of two blacks, as monochrome brushes are often
// written, then the rows from the bottom up); `rows` from the top, bit 7 the leftmost pixel.
inline QByteArray monochromeDib(const quint8 (&rows)[8])
{
    LeBytes b;
    b.u32(40).i32(8).i32(8).u16(1).u16(1).u32(0).u32(32).i32(0).i32(0).u32(2).u32(0);
    b.u32(0).u32(0);
    for (int y = 7; y >= 0; --y)
        b.u8(rows[y]).u8(0).u8(0).u8(0);
    return b;
}

// One EMF+ record: type (0x4000 + number), flags, size and data size.
inline QByteArray emfPlusRecord(quint16 type, quint16 flags, const QByteArray &data)
{
    return LeBytes().u16(type).u16(flags).u32(quint32(12 + data.size())).u32(quint32(data.size())).raw(data);
}

// An EMR_COMMENT holding EMF+ records.
inline QByteArray emfPlusComment(const QByteArray &records)
{
    return emfRecord(70, LeBytes().u32(quint32(4 + records.size())).u32(0x2B464D45).raw(records));
}

// EMF+ records, one builder per record kind the tests and the seed corpus use. Coordinates are
// floats; object ids 0..63.
namespace emfplus {

constexpr quint32 kVersion = 0xDBC01002;

inline QByteArray header() { return emfPlusRecord(0x4001, 1, LeBytes().u32(kVersion).u32(1).u32(96).u32(96)); }
inline QByteArray endOfFile() { return emfPlusRecord(0x4002, 0, {}); }
inline QByteArray getDc() { return emfPlusRecord(0x4004, 0, {}); }

inline QByteArray object(int type, int id, const QByteArray &data)
{
    return emfPlusRecord(0x4008, quint16(type << 8 | id), data);
}
inline QByteArray solidBrushData(QColor colour) { return LeBytes().u32(kVersion).u32(0).u32(argb(colour)); }
inline QByteArray solidBrush(int id, QColor colour) { return object(1, id, solidBrushData(colour)); }
// A pen `width` wide in a GDI+ unit (0 world, 2 pixel, 3 point …).
inline QByteArray pen(int id, QColor colour, float width, int unit = 0)
{
    return object(2, id, LeBytes().u32(kVersion).u32(0).u32(0).u32(quint32(unit)).f32(width).raw(solidBrushData(colour)));
}
inline QByteArray pathData(const QList<QPointF> &points, bool closed)
{
    LeBytes b;
    b.u32(kVersion).u32(quint32(points.size())).u32(0);
    for (const QPointF &p : points)
        b.f32(float(p.x())).f32(float(p.y()));
    for (qsizetype i = 0; i < points.size(); ++i)
        b.u8(quint8((i == 0 ? 0 : 1) | (closed && i + 1 == points.size() ? 0x80 : 0)));
    return b.pad4();
}
inline QByteArray path(int id, const QList<QPointF> &points, bool closed) { return object(3, id, pathData(points, closed)); }
// An object in two records, each marked as continued and giving the whole size, as GDI+
// writes large objects.
inline QByteArray objectInPieces(int type, int id, const QByteArray &data)
{
    const qsizetype half = data.size() / 2;
    const quint16 flags = quint16(0x8000 | type << 8 | id);
    const quint32 total = quint32(data.size());
    return emfPlusRecord(0x4008, flags, LeBytes().u32(total).raw(data.left(half)))
        + emfPlusRecord(0x4008, flags, LeBytes().u32(total).raw(data.mid(half)));
}
// A font `em` pixels large.
inline QByteArray font(int id, float em, const QString &family)
{
    return object(6, id, LeBytes().u32(kVersion).f32(em).u32(2).i32(0).u32(0).u32(quint32(family.size())).utf16(family).pad4());
}
// A string format: 0 near, 1 centre, 2 far, across and down.
inline QByteArray stringFormat(int id, int align, int lineAlign)
{
    return object(7, id, LeBytes().u32(kVersion).u32(0).u32(0).u32(quint32(align)).u32(quint32(lineAlign)).u32(0).u32(0)
                             .f32(0).i32(0).f32(0).f32(0).f32(1).i32(0).i32(0).i32(0));
}
// A 32-bit ARGB bitmap, rows from the top.
inline QByteArray bitmap(int id, int width, int height, const QList<QRgb> &pixels)
{
    LeBytes b;
    b.u32(kVersion).u32(1).i32(width).i32(height).i32(width * 4).u32(0x0026200A).u32(0);
    for (QRgb p : pixels)
        b.u32(p);
    return object(5, id, b);
}
// An embedded EMF.
inline QByteArray metafileImage(int id, const QByteArray &emf)
{
    return object(5, id, LeBytes().u32(kVersion).u32(2).u32(3).u32(quint32(emf.size())).raw(emf).pad4());
}

inline QByteArray fillRects(QColor colour, const QList<QRectF> &rects)
{
    LeBytes b;
    b.u32(argb(colour)).u32(quint32(rects.size()));
    for (const QRectF &r : rects)
        b.rect(r);
    return emfPlusRecord(0x400A, 0x8000, b);
}
inline QByteArray drawRects(int pen, const QList<QRectF> &rects)
{
    LeBytes b;
    b.u32(quint32(rects.size()));
    for (const QRectF &r : rects)
        b.rect(r);
    return emfPlusRecord(0x400B, quint16(pen), b);
}
inline QByteArray drawLines(int pen, const QList<QPointF> &points)
{
    LeBytes b;
    b.u32(quint32(points.size()));
    for (const QPointF &p : points)
        b.f32(float(p.x())).f32(float(p.y()));
    return emfPlusRecord(0x400D, quint16(pen), b);
}
inline QByteArray fillPolygon(QColor colour, const QList<QPointF> &points)
{
    LeBytes b;
    b.u32(argb(colour)).u32(quint32(points.size()));
    for (const QPointF &p : points)
        b.f32(float(p.x())).f32(float(p.y()));
    return emfPlusRecord(0x400C, 0x8000, b);
}
inline QByteArray drawEllipse(int pen, const QRectF &box) { return emfPlusRecord(0x400F, quint16(pen), LeBytes().rect(box)); }
inline QByteArray fillEllipse(QColor colour, const QRectF &box) { return emfPlusRecord(0x400E, 0x8000, LeBytes().u32(argb(colour)).rect(box)); }
inline QByteArray fillPath(int path, int brush) { return emfPlusRecord(0x4014, quint16(path), LeBytes().u32(quint32(brush))); }
inline QByteArray drawPath(int path, int pen) { return emfPlusRecord(0x4015, quint16(path), LeBytes().u32(quint32(pen))); }
inline QByteArray drawString(int font, QColor colour, int format, const QString &text, const QRectF &layout)
{
    return emfPlusRecord(0x401C, quint16(0x8000 | font),
                         LeBytes().u32(argb(colour)).u32(quint32(format)).u32(quint32(text.size())).rect(layout).utf16(text).pad4());
}
inline QByteArray drawImage(int image, const QRectF &source, const QRectF &dest)
{
    return emfPlusRecord(0x401A, quint16(image), LeBytes().u32(0).i32(2).rect(source).rect(dest));
}
inline QByteArray setWorldTransform(qreal m11, qreal m12, qreal m21, qreal m22, qreal dx, qreal dy)
{
    return emfPlusRecord(0x402A, 0, LeBytes().f32(float(m11)).f32(float(m12)).f32(float(m21)).f32(float(m22)).f32(float(dx)).f32(float(dy)));
}
// After the world transform (`after`), or before it.
inline QByteArray multiplyWorldTransform(qreal m11, qreal m12, qreal m21, qreal m22, qreal dx, qreal dy, bool after)
{
    return emfPlusRecord(0x402C, after ? 0x2000 : 0,
                         LeBytes().f32(float(m11)).f32(float(m12)).f32(float(m21)).f32(float(m22)).f32(float(dx)).f32(float(dy)));
}
inline QByteArray setPageTransform(int unit, float scale) { return emfPlusRecord(0x4030, quint16(unit), LeBytes().f32(scale)); }
// Combine modes: 0 replace, 1 intersect, 4 exclude.
inline QByteArray setClipRect(const QRectF &r, int mode = 0) { return emfPlusRecord(0x4032, quint16(mode << 8), LeBytes().rect(r)); }
inline QByteArray setClipPath(int path, int mode = 0) { return emfPlusRecord(0x4033, quint16(mode << 8 | path), {}); }
inline QByteArray save(quint32 index) { return emfPlusRecord(0x4025, 0, LeBytes().u32(index)); }
inline QByteArray restore(quint32 index) { return emfPlusRecord(0x4026, 0, LeBytes().u32(index)); }

} // namespace emfplus

} // namespace ecat::test
