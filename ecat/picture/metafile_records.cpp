#include "picture/metafile_records.h"

#include <QStringEncoder>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace ecat::picture {

namespace {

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

class Bytes {
public:
    Bytes &u8(quint8 v) { m_data.append(char(v)); return *this; }
    Bytes &u16(quint16 v) { char b[2]; qToLittleEndian(v, b); m_data.append(b, 2); return *this; }
    Bytes &i16(qint16 v) { return u16(quint16(v)); }
    Bytes &u32(quint32 v) { char b[4]; qToLittleEndian(v, b); m_data.append(b, 4); return *this; }
    Bytes &i32(qint32 v) { return u32(quint32(v)); }
    Bytes &f32(float v) { quint32 bits; std::memcpy(&bits, &v, 4); return u32(bits); }
    Bytes &raw(const QByteArray &b) { m_data.append(b); return *this; }
    Bytes &padTo(int multiple) { while (m_data.size() % multiple) m_data.append('\0'); return *this; }
    const QByteArray &data() const { return m_data; }

private:
    QByteArray m_data;
};

quint32 colourRef(QColor c) { return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16); }

QRect boundsOf(const QList<QPoint> &points)
{
    QRect r;
    for (const QPoint &p : points)
        r |= QRect(p, QSize(1, 1));
    return r;
}

QByteArray faceName(const QString &name, bool wide)
{
    QByteArray bytes;
    if (wide) {
        for (QChar c : name.left(31))
            bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        bytes.resize(64, '\0');
    } else {
        bytes = name.left(31).toLatin1();
        bytes.resize(32, '\0');
    }
    return bytes;
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

bool checkEmfStructure(const QByteArray &data, QString *error)
{
    if (data.size() < 88 || readU32(data, 0) != kEmrHeader || readU32(data, 40) != kEmfSignature) {
        setError(error, QStringLiteral("not an EMF file"));
        return false;
    }
    // The header record must hold the header's fields: they are read and, for strokes, rewritten.
    if (readU32(data, 4) < 88) {
        setError(error, QStringLiteral("damaged EMF header"));
        return false;
    }
    qsizetype at = 0;
    quint32 last = 0;
    while (at < data.size()) {
        if (at + 8 > data.size()) {
            setError(error, QStringLiteral("truncated EMF record"));
            return false;
        }
        const quint32 type = readU32(data, at);
        const quint32 size = readU32(data, at + 4);
        if (size < 8 || size % 4 != 0 || qint64(size) > data.size() - at || (at == 0 && type != kEmrHeader)) {
            setError(error, QStringLiteral("damaged EMF record"));
            return false;
        }
        last = type;
        at += size;
        if (type == kEmrEof)
            break;
    }
    if (last != kEmrEof) {
        setError(error, QStringLiteral("EMF file without its end record"));
        return false;
    }
    return true;
}

namespace {

// Offset of the META header (after the placeable header when there is one).
qsizetype wmfHeaderOffset(const QByteArray &data) { return readU32(data, 0) == kWmfPlaceableKey ? 22 : 0; }

} // namespace

bool checkWmfStructure(const QByteArray &data, QString *error)
{
    const qsizetype header = wmfHeaderOffset(data);
    if (data.size() < header + 18 || readU16(data, header + 2) != 9) {
        setError(error, QStringLiteral("not a WMF file"));
        return false;
    }
    if (header) {
        const qint16 left = qint16(readU16(data, 6)), top = qint16(readU16(data, 8));
        const qint16 right = qint16(readU16(data, 10)), bottom = qint16(readU16(data, 12));
        if (right <= left || bottom <= top || readU16(data, 14) == 0) {
            setError(error, QStringLiteral("damaged WMF header"));
            return false;
        }
    }
    // The WMF library sizes its buffers by these fields, so none may claim more than the file
    // holds: the whole size and the largest record in words here, the number of objects (each
    // needs a record that creates it) after the records are counted.
    const qint64 fileWords = (data.size() - header) / 2;
    const quint32 sizeWords = readU32(data, header + 6);
    const quint16 objects = readU16(data, header + 10);
    const quint32 largestRecord = readU32(data, header + 12);
    // Some writers count the placeable header's 11 words in the size too.
    const bool countsPlaceable = header && sizeWords == fileWords + header / 2;
    if ((sizeWords > fileWords && !countsPlaceable) || largestRecord < 3 || largestRecord > fileWords) {
        setError(error, QStringLiteral("WMF header claims more than the file holds"));
        return false;
    }
    qsizetype at = header + 18;
    qint64 records = 0;
    bool ended = false;
    while (at < data.size()) {
        if (at + 6 > data.size())
            break;
        const quint32 words = readU32(data, at);
        const quint16 function = readU16(data, at + 4);
        if (words < 3 || qint64(words) * 2 > data.size() - at || words > largestRecord) {
            setError(error, QStringLiteral("damaged WMF record"));
            return false;
        }
        ++records;
        at += qsizetype(words) * 2;
        if (function == MetaEof) {
            ended = true;
            break;
        }
    }
    if (!ended) {
        setError(error, QStringLiteral("WMF file without its end record"));
        return false;
    }
    if (objects > records) {
        setError(error, QStringLiteral("WMF header claims more objects than the file has records"));
        return false;
    }
    return true;
}

// ---- EMF writer ----

EmfWriter::EmfWriter(QSize size) : m_size(size) {}

void EmfWriter::record(quint32 type, const QByteArray &body)
{
    Bytes r;
    r.u32(type).u32(quint32(8 + body.size())).raw(body);
    m_records.append(r.data());
    ++m_count;
}

quint32 EmfWriter::createPen(QColor colour, int width)
{
    const quint32 handle = m_nextHandle++;
    m_handles = qMax(m_handles, m_nextHandle);
    Bytes b;
    b.u32(handle).u32(0 /* PS_SOLID */).i32(width).i32(0).u32(colourRef(colour));
    record(EmrCreatePen, b.data());
    return handle;
}

void EmfWriter::select(quint32 handle) { record(EmrSelectObject, Bytes().u32(handle).data()); }

void EmfWriter::remove(quint32 handle)
{
    record(EmrDeleteObject, Bytes().u32(handle).data());
    if (handle + 1 == m_nextHandle)
        --m_nextHandle;
}

void EmfWriter::polyline(const QList<QPoint> &points, QColor colour, int width)
{
    if (points.size() < 2)
        return;
    const quint32 pen = createPen(colour, width);
    select(pen);
    const QRect r = boundsOf(points);
    Bytes b;
    b.i32(r.left()).i32(r.top()).i32(r.right()).i32(r.bottom()).u32(quint32(points.size()));
    for (const QPoint &p : points)
        b.i16(qint16(p.x())).i16(qint16(p.y()));
    record(EmrPolyline16, b.padTo(4).data());
    select(kStockBlackPen);
    remove(pen);
}

void EmfWriter::ellipse(const QRect &box, QColor colour, int width)
{
    const quint32 pen = createPen(colour, width);
    select(pen);
    select(kStockNullBrush);
    record(EmrEllipse, Bytes().i32(box.left()).i32(box.top()).i32(box.right()).i32(box.bottom()).data());
    select(kStockBlackPen);
    remove(pen);
}

void EmfWriter::rectangle(const QRect &box, QColor colour, int width)
{
    const quint32 pen = createPen(colour, width);
    select(pen);
    select(kStockNullBrush);
    record(EmrRectangle, Bytes().i32(box.left()).i32(box.top()).i32(box.right()).i32(box.bottom()).data());
    select(kStockBlackPen);
    remove(pen);
}

void EmfWriter::text(QPoint topLeft, const QString &text, int pixelHeight, bool bold, QColor colour)
{
    this->text(topLeft, text, pixelHeight, bold, colour, Qt::AlignLeft);
}

void EmfWriter::text(QPoint anchor, const QString &text, int pixelHeight, bool bold, QColor colour, Qt::Alignment horizontal,
                     const QList<int> &advances)
{
    const QPoint topLeft = anchor;
    const quint32 font = m_nextHandle++;
    m_handles = qMax(m_handles, m_nextHandle);
    Bytes f;
    f.u32(font).i32(-pixelHeight).i32(0).i32(0).i32(0).i32(bold ? 700 : 400);
    f.u8(0).u8(0).u8(0).u8(1 /* DEFAULT_CHARSET */).u8(0).u8(0).u8(0).u8(0).raw(faceName(QStringLiteral("Arial"), true));
    record(EmrExtCreateFontIndirectW, f.data());
    select(font);
    record(EmrSetTextColor, Bytes().u32(colourRef(colour)).data());
    record(EmrSetBkMode, Bytes().u32(m_opaqueText ? 2 /* OPAQUE */ : 1 /* TRANSPARENT */).data());
    const quint32 align = horizontal & Qt::AlignHCenter ? 6 /* TA_CENTER */ : horizontal & Qt::AlignRight ? 2 /* TA_RIGHT */ : 0;
    record(EmrSetTextAlign, Bytes().u32(align /* with TA_TOP */).data());
    const QString shown = text.left(255);
    const quint32 chars = quint32(shown.size());
    const quint32 stringOffset = 76;
    const quint32 stringBytes = (chars * 2 + 3) / 4 * 4;
    const bool measured = advances.size() >= qsizetype(chars);
    int boundsWidth = pixelHeight * int(chars);
    if (measured) {
        boundsWidth = 0;
        for (quint32 i = 0; i < chars; ++i)
            boundsWidth += advances[i];
    }
    const int boundsLeft = topLeft.x() - (align == 6 ? boundsWidth / 2 : align == 2 ? boundsWidth : 0);
    Bytes t;
    t.i32(boundsLeft).i32(topLeft.y()).i32(boundsLeft + boundsWidth).i32(topLeft.y() + pixelHeight);
    t.u32(1 /* GM_COMPATIBLE */).f32(0).f32(0);
    t.i32(topLeft.x()).i32(topLeft.y()).u32(chars).u32(stringOffset).u32(0);
    t.i32(0).i32(0).i32(-1).i32(-1).u32(stringOffset + stringBytes);
    for (QChar c : shown)
        t.u16(c.unicode());
    t.padTo(4);
    for (quint32 i = 0; i < chars; ++i)
        t.u32(quint32(measured ? qMax(0, advances[i]) : pixelHeight * 6 / 10));
    record(EmrExtTextOutW, t.data());
    select(kStockBlackPen);
    remove(font);
}

quint32 EmfWriter::createStyledPen(QColor colour, int width, quint32 style)
{
    const quint32 handle = m_nextHandle++;
    m_handles = qMax(m_handles, m_nextHandle);
    record(EmrCreatePen, Bytes().u32(handle).u32(style).i32(width).i32(0).u32(colourRef(colour)).data());
    return handle;
}

quint32 EmfWriter::createBrush(QColor colour, int hatch)
{
    const quint32 handle = m_nextHandle++;
    m_handles = qMax(m_handles, m_nextHandle);
    const quint32 style = hatch < 0 ? 0 /* BS_SOLID */ : 2 /* BS_HATCHED */;
    record(EmrCreateBrushIndirect, Bytes().u32(handle).u32(style).u32(colourRef(colour)).u32(quint32(qMax(0, hatch))).data());
    return handle;
}

void EmfWriter::filledRectangle(const QRect &box, QColor colour, int hatch)
{
    const quint32 brush = createBrush(colour, hatch);
    select(brush);
    select(kStockNullPen);
    record(EmrRectangle, Bytes().i32(box.left()).i32(box.top()).i32(box.right()).i32(box.bottom()).data());
    select(kStockBlackPen);
    select(kStockWhiteBrush);
    remove(brush);
}

void EmfWriter::styledPolyline(const QList<QPoint> &points, QColor colour, int width, int penStyle)
{
    if (points.size() < 2)
        return;
    const quint32 pen = createStyledPen(colour, width, quint32(penStyle));
    select(pen);
    const QRect r = boundsOf(points);
    Bytes b;
    b.i32(r.left()).i32(r.top()).i32(r.right()).i32(r.bottom()).u32(quint32(points.size()));
    for (const QPoint &p : points)
        b.i32(p.x()).i32(p.y());
    record(EmrPolyline, b.data());
    select(kStockBlackPen);
    remove(pen);
}

void EmfWriter::pie(const QRect &box, QPoint start, QPoint end, QColor colour, bool chord)
{
    const quint32 brush = createBrush(colour, -1);
    select(brush);
    record(chord ? EmrChord : EmrPie, Bytes().i32(box.left()).i32(box.top()).i32(box.right()).i32(box.bottom())
                                          .i32(start.x()).i32(start.y()).i32(end.x()).i32(end.y()).data());
    select(kStockWhiteBrush);
    remove(brush);
}

void EmfWriter::opaqueText(QPoint topLeft, const QString &text, int pixelHeight, QColor colour, QColor background)
{
    record(EmrSetBkColor, Bytes().u32(colourRef(background)).data());
    m_opaqueText = true;
    this->text(topLeft, text, pixelHeight, false, colour);
    m_opaqueText = false;
}

void EmfWriter::setWorldTransform(const QTransform &t)
{
    record(EmrSetWorldTransform, Bytes().f32(float(t.m11())).f32(float(t.m12())).f32(float(t.m21())).f32(float(t.m22()))
                                     .f32(float(t.dx())).f32(float(t.dy())).data());
}

void EmfWriter::intersectClip(const QRect &box)
{
    record(EmrIntersectClipRect, Bytes().i32(box.left()).i32(box.top()).i32(box.right() + 1).i32(box.bottom() + 1).data());
}

void EmfWriter::saveState() { record(EmrSaveDc, {}); }

void EmfWriter::restoreState() { record(EmrRestoreDc, Bytes().i32(-1).data()); }

QByteArray EmfWriter::finish()
{
    record(kEmrEof, Bytes().u32(0).u32(16).u32(20).data());
    // Frame in hundredths of a millimetre at 96 pixels per inch; a reference device of
    // 96 pixels per inch too, so logical units are pixels.
    const qint32 frameRight = qint32(qRound64((m_size.width() - 1) * 2540.0 / 96.0));
    const qint32 frameBottom = qint32(qRound64((m_size.height() - 1) * 2540.0 / 96.0));
    Bytes h;
    h.u32(kEmrHeader).u32(88);
    h.i32(0).i32(0).i32(m_size.width() - 1).i32(m_size.height() - 1);
    h.i32(0).i32(0).i32(frameRight).i32(frameBottom);
    h.u32(kEmfSignature).u32(0x10000).u32(quint32(88 + m_records.size())).u32(m_count + 1);
    h.u16(quint16(m_handles)).u16(0).u32(0).u32(0).u32(0);
    h.i32(1920).i32(1080).i32(508).i32(286); // 1920 × 1080 pixels on 508 × 286 mm: 96 per inch
    return h.data() + m_records;
}

// ---- WMF writer ----

WmfWriter::WmfWriter(QSize size) : m_size(size)
{
    Bytes org;
    org.i16(0).i16(0);
    record(MetaSetWindowOrg, org.data());
    Bytes ext;
    ext.i16(qint16(size.height())).i16(qint16(size.width()));
    record(MetaSetWindowExt, ext.data());
}

void WmfWriter::record(quint16 function, const QByteArray &params)
{
    const quint32 words = quint32(3 + (params.size() + 1) / 2);
    Bytes r;
    r.u32(words).u16(function).raw(params).padTo(2);
    m_records.append(r.data());
    m_largestRecord = qMax(m_largestRecord, words);
}

int WmfWriter::createPen(QColor colour, int width)
{
    record(MetaCreatePenIndirect, Bytes().u16(0).i16(qint16(width)).i16(0).u32(colourRef(colour)).data());
    return newObject();
}

int WmfWriter::newObject()
{
    const int index = m_objects++;
    m_peakObjects = qMax(m_peakObjects, m_objects);
    return index;
}

void WmfWriter::select(int index) { record(MetaSelectObject, Bytes().u16(quint16(index)).data()); }

void WmfWriter::remove(int index)
{
    record(MetaDeleteObject, Bytes().u16(quint16(index)).data());
    --m_objects;
}

void WmfWriter::polyline(const QList<QPoint> &points, QColor colour, int width)
{
    if (points.size() < 2)
        return;
    const int pen = createPen(colour, width);
    select(pen);
    Bytes b;
    b.i16(qint16(points.size()));
    for (const QPoint &p : points)
        b.i16(qint16(p.x())).i16(qint16(p.y()));
    record(MetaPolyline, b.data());
    remove(pen);
}

void WmfWriter::ellipse(const QRect &box, QColor colour, int width)
{
    const int pen = createPen(colour, width);
    select(pen);
    record(MetaCreateBrushIndirect, Bytes().u16(1 /* BS_NULL */).u32(0).u16(0).data());
    const int brush = newObject();
    select(brush);
    record(MetaEllipse, Bytes().i16(qint16(box.bottom())).i16(qint16(box.right())).i16(qint16(box.top())).i16(qint16(box.left())).data());
    remove(brush);
    remove(pen);
}

void WmfWriter::rectangle(const QRect &box, QColor colour, int width)
{
    const int pen = createPen(colour, width);
    select(pen);
    record(MetaCreateBrushIndirect, Bytes().u16(1 /* BS_NULL */).u32(0).u16(0).data());
    const int brush = newObject();
    select(brush);
    record(MetaRectangle, Bytes().i16(qint16(box.bottom())).i16(qint16(box.right())).i16(qint16(box.top())).i16(qint16(box.left())).data());
    remove(brush);
    remove(pen);
}

void WmfWriter::text(QPoint topLeft, const QString &text, int pixelHeight, bool bold, QColor colour)
{
    this->text(topLeft, text, pixelHeight, bold, colour, Qt::AlignLeft);
}

void WmfWriter::text(QPoint anchor, const QString &text, int pixelHeight, bool bold, QColor colour, Qt::Alignment horizontal)
{
    const QPoint topLeft = anchor;
    // WMF texts are bytes in the code page of their font's character set: Latin texts in the
    // ANSI one, others (Russian above all) in 1251 with the Russian character set.
    const QString shown = text.left(255);
    const bool latin = std::all_of(shown.begin(), shown.end(), [](QChar c) { return c.unicode() < 256; });
    QStringEncoder cp1251("windows-1251");
    const QByteArray bytes = latin || !cp1251.isValid() ? shown.toLatin1() : QByteArray(cp1251.encode(shown));
    constexpr quint8 kAnsiCharset = 0, kRussianCharset = 204;
    Bytes f;
    f.i16(qint16(-pixelHeight)).i16(0).i16(0).i16(0).i16(bold ? 700 : 400);
    f.u8(0).u8(0).u8(0).u8(latin ? kAnsiCharset : kRussianCharset).u8(0).u8(0).u8(0).u8(0)
        .raw(faceName(QStringLiteral("Arial"), false));
    record(MetaCreateFontIndirect, f.data());
    const int font = newObject();
    select(font);
    record(MetaSetTextColor, Bytes().u32(colourRef(colour)).data());
    record(MetaSetBkMode, Bytes().u16(m_opaqueText ? 2 : 1).data());
    const quint16 align = horizontal & Qt::AlignHCenter ? 6 /* TA_CENTER */ : horizontal & Qt::AlignRight ? 2 /* TA_RIGHT */ : 0;
    if (align)
        record(MetaSetTextAlign, Bytes().u16(align).data());
    Bytes t;
    t.i16(qint16(bytes.size())).raw(bytes).padTo(2).i16(qint16(topLeft.y())).i16(qint16(topLeft.x()));
    record(MetaTextOut, t.data());
    if (align)
        record(MetaSetTextAlign, Bytes().u16(0).data());
    remove(font);
}

int WmfWriter::createStyledPen(QColor colour, int width, quint16 style)
{
    record(MetaCreatePenIndirect, Bytes().u16(style).i16(qint16(width)).i16(0).u32(colourRef(colour)).data());
    return newObject();
}

int WmfWriter::createBrush(QColor colour, int hatch)
{
    const quint16 style = hatch < 0 ? 0 /* BS_SOLID */ : 2 /* BS_HATCHED */;
    record(MetaCreateBrushIndirect, Bytes().u16(style).u32(colourRef(colour)).u16(quint16(qMax(0, hatch))).data());
    return newObject();
}

void WmfWriter::filledRectangle(const QRect &box, QColor colour, int hatch)
{
    const int pen = createStyledPen(Qt::black, 0, 5 /* PS_NULL */);
    select(pen);
    const int brush = createBrush(colour, hatch);
    select(brush);
    record(MetaRectangle, Bytes().i16(qint16(box.bottom())).i16(qint16(box.right())).i16(qint16(box.top())).i16(qint16(box.left())).data());
    remove(brush);
    remove(pen);
}

void WmfWriter::styledPolyline(const QList<QPoint> &points, QColor colour, int width, int penStyle)
{
    if (points.size() < 2)
        return;
    const int pen = createStyledPen(colour, width, quint16(penStyle));
    select(pen);
    Bytes b;
    b.i16(qint16(points.size()));
    for (const QPoint &p : points)
        b.i16(qint16(p.x())).i16(qint16(p.y()));
    record(MetaPolyline, b.data());
    remove(pen);
}

void WmfWriter::pie(const QRect &box, QPoint start, QPoint end, QColor colour, bool chord)
{
    const int pen = createPen(Qt::black, 1);
    select(pen);
    const int brush = createBrush(colour, -1);
    select(brush);
    record(chord ? MetaChord : MetaPie, Bytes().i16(qint16(end.y())).i16(qint16(end.x())).i16(qint16(start.y()))
                                           .i16(qint16(start.x())).i16(qint16(box.bottom())).i16(qint16(box.right()))
                                           .i16(qint16(box.top())).i16(qint16(box.left())).data());
    remove(brush);
    remove(pen);
}

void WmfWriter::opaqueText(QPoint topLeft, const QString &text, int pixelHeight, QColor colour, QColor background)
{
    record(MetaSetBkColor, Bytes().u32(colourRef(background)).data());
    m_opaqueText = true;
    this->text(topLeft, text, pixelHeight, false, colour);
    m_opaqueText = false;
}

QByteArray WmfWriter::finish()
{
    QByteArray records = m_records;
    records.append(Bytes().u32(3).u16(MetaEof).data());
    Bytes placeable;
    placeable.u32(kWmfPlaceableKey).u16(0).i16(0).i16(0).i16(qint16(m_size.width())).i16(qint16(m_size.height())).u16(96).u32(0);
    quint16 checksum = 0;
    for (int i = 0; i < 10; ++i)
        checksum ^= readU16(placeable.data(), i * 2);
    placeable.u16(checksum);
    Bytes header;
    header.u16(1).u16(9).u16(0x0300).u32(quint32(9 + records.size() / 2)).u16(quint16(m_peakObjects + 1))
        .u32(qMax<quint32>(m_largestRecord, 3)).u16(0);
    return placeable.data() + header.data() + records;
}

// ---- strokes over existing files ----

QByteArray addStrokesToEmf(const QByteArray &emf, QSize naturalSize, const QList<PenStroke> &strokes, QString *error)
{
    if (!checkEmfStructure(emf, error))
        return {};
    // Find the end record; everything before it is kept byte for byte.
    qsizetype at = 0;
    qsizetype eof = -1;
    while (at + 8 <= emf.size()) {
        const quint32 size = readU32(emf, at + 4);
        if (readU32(emf, at) == kEmrEof) {
            eof = at;
            break;
        }
        at += size;
    }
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
    add(EmrSaveDc, {});
    add(EmrSetMapMode, Bytes().u32(1 /* MM_TEXT */).data());
    add(EmrSetWindowOrgEx, Bytes().i32(0).i32(0).data());
    add(EmrSetViewportOrgEx, Bytes().i32(0).i32(0).data());
    add(EmrModifyWorldTransform, Bytes().f32(1).f32(0).f32(0).f32(1).f32(0).f32(0).u32(1 /* MWT_IDENTITY */).data());
    for (const PenStroke &stroke : strokes) {
        if (stroke.points.size() < 2)
            continue;
        const qint32 width = qMax<qint32>(1, toDevice(0, stroke.width * sx));
        add(EmrCreatePen, Bytes().u32(handle).u32(0).i32(width).i32(0).u32(colourRef(stroke.colour)).data());
        add(EmrSelectObject, Bytes().u32(handle).data());
        QList<QPoint> mapped;
        for (const QPoint &p : stroke.points)
            mapped << QPoint(toDevice(boundsLeft, p.x() * sx), toDevice(boundsTop, p.y() * sy));
        const QRect r = boundsOf(mapped);
        Bytes b;
        b.i32(r.left()).i32(r.top()).i32(r.right()).i32(r.bottom()).u32(quint32(mapped.size()));
        for (const QPoint &p : mapped)
            b.i32(p.x()).i32(p.y());
        add(EmrPolyline, b.data());
        add(EmrSelectObject, Bytes().u32(kStockBlackPen).data());
        add(EmrDeleteObject, Bytes().u32(handle).data());
    }
    if (!fits) {
        setError(error, QStringLiteral("the EMF file's bounds are too large for the strokes"));
        return {};
    }
    add(EmrRestoreDc, Bytes().i32(-1).data());
    QByteArray result = emf.left(eof) + added + emf.mid(eof, readU32(emf, eof + 4));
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
    if (header) {
        logical = QRect(QPoint(qint16(readU16(wmf, 6)), qint16(readU16(wmf, 8))),
                        QPoint(qint16(readU16(wmf, 10)) - 1, qint16(readU16(wmf, 12)) - 1));
    }
    qsizetype at = header + 18;
    qsizetype eof = -1;
    QPoint origin;
    QSize extent;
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
    const double sx = double(logical.width()) / naturalSize.width();
    const double sy = double(logical.height()) / naturalSize.height();
    // Points off the picture are held at the edge of the 16-bit coordinate range.
    auto toLogical = [](int origin, double value) {
        return qint16(std::clamp(double(origin) + std::round(value), -32768.0, 32767.0));
    };
    QByteArray added;
    quint32 largest = readU32(wmf, header + 12);
    auto add = [&](quint16 function, const QByteArray &params) {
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
    qToLittleEndian<quint32>(quint32((result.size() - header) / 2), result.data() + header + 6);
    qToLittleEndian<quint16>(quint16(slot + 1), result.data() + header + 10);
    qToLittleEndian<quint32>(largest, result.data() + header + 12);
    return result;
}

} // namespace ecat::picture
