/*
 * Builds record bytes for the metafile writers and checks. Bytes appends little-endian fields
 * through chained calls. The free helpers turn colours, point lists and face names into the fixed
 * layouts that those records hold. setError and the WMF header offset serve the structure checks.
 */
#pragma once

#include "picture/metafile_records.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QtEndian>
#include <cstring>

// What the EMF and WMF writers, the structure checks and the strokes share: the record numbers
// they write and a little-endian byte builder. Only the record layer's own files include it.
namespace ecat::picture::record_bytes {

// EMF record types used here.
enum : quint32 {
    EmrPolyline16 = 87, EmrPolyline = 4, EmrCreatePen = 38, EmrSelectObject = 37, EmrDeleteObject = 40,
    EmrEllipse = 42, EmrRectangle = 43, EmrExtCreateFontIndirectW = 82, EmrExtTextOutW = 84, EmrSetTextColor = 24,
    EmrSetBkMode = 18, EmrSetTextAlign = 22, EmrSaveDc = 33, EmrRestoreDc = 34, EmrSetMapMode = 17,
    EmrSetWindowOrgEx = 10, EmrSetViewportOrgEx = 12, EmrModifyWorldTransform = 36,
    EmrCreateBrushIndirect = 39, EmrPie = 47, EmrChord = 46, EmrSetBkColor = 25, EmrSetWorldTransform = 35,
    EmrIntersectClipRect = 30,
};
constexpr quint32 kStockWhiteBrush = 0x80000000;
constexpr quint32 kStockNullPen = 0x80000008;
constexpr quint32 kStockNullBrush = 0x80000005;
constexpr quint32 kStockBlackPen = 0x80000007;

// WMF functions used here.
enum : quint16 {
    MetaEof = 0x0000, MetaSaveDc = 0x001E, MetaRestoreDc = 0x0127, MetaSelectObject = 0x012D, MetaDeleteObject = 0x01F0,
    MetaCreatePenIndirect = 0x02FA, MetaCreateBrushIndirect = 0x02FC, MetaCreateFontIndirect = 0x02FB,
    MetaPolyline = 0x0325, MetaEllipse = 0x0418, MetaRectangle = 0x041B, MetaTextOut = 0x0521, MetaSetTextColor = 0x0209,
    MetaSetBkMode = 0x0102, MetaSetWindowOrg = 0x020B, MetaSetWindowExt = 0x020C, MetaSetTextAlign = 0x012E,
    MetaSetBkColor = 0x0201, MetaPie = 0x081A, MetaChord = 0x0830,
};

// Each call appends to one buffer and returns the builder, so a whole record is written as one
// chain and then read through data().
class Bytes {
public:
    Bytes &u8(quint8 v) { m_data.append(char(v)); return *this; }
    Bytes &u16(quint16 v) { char b[2]; qToLittleEndian(v, b); m_data.append(b, 2); return *this; }
    Bytes &i16(qint16 v) { return u16(quint16(v)); }
    Bytes &u32(quint32 v) { char b[4]; qToLittleEndian(v, b); m_data.append(b, 4); return *this; }
    Bytes &i32(qint32 v) { return u32(quint32(v)); }
    // The float's bit pattern is copied out and written as a little-endian 32-bit value.
    Bytes &f32(float v) { quint32 bits; std::memcpy(&bits, &v, 4); return u32(bits); }
    Bytes &raw(const QByteArray &b) { m_data.append(b); return *this; }
    // Appends zero bytes until the size is a multiple. Example: a size of 6 padded to 4 becomes 8.
    Bytes &padTo(int multiple) { while (m_data.size() % multiple) m_data.append('\0'); return *this; }
    const QByteArray &data() const { return m_data; }

private:
    QByteArray m_data;
};

// Red goes in the low byte, then green, then blue. Example: QColor(255, 128, 0) gives 0x000080FF.
inline quint32 colourRef(QColor c) { return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16); }

inline QRect boundsOf(const QList<QPoint> &points)
{
    QRect r;
    // Each point adds a 1-by-1 rectangle, so points (0,0) and (3,2) give QRect(0, 0, 4, 3). An
    // empty list gives a null QRect.
    for (const QPoint &p : points)
        r |= QRect(p, QSize(1, 1));
    return r;
}

inline QByteArray faceName(const QString &name, bool wide)
{
    QByteArray bytes;
    if (wide) {
        // At most 31 characters are written as UTF-16 little-endian units. The result is
        // zero-padded to 64 bytes, so at least one zero unit ends the name.
        for (QChar c : name.left(31))
            bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        bytes.resize(64, '\0');
    } else {
        // Characters outside Latin-1 do not survive this conversion. At most 31 bytes are kept,
        // zero-padded to 32.
        bytes = name.left(31).toLatin1();
        bytes.resize(32, '\0');
    }
    return bytes;
}

inline void setError(QString *error, const QString &text)
{
    // A null pointer means the caller wants no message.
    if (error)
        *error = text;
}

// Offset of the META header (after the placeable header when there is one).
inline qsizetype wmfHeaderOffset(const QByteArray &data) { return readU32(data, 0) == kWmfPlaceableKey ? 22 : 0; }

} // namespace ecat::picture::record_bytes
