/*
 * Builds an EMF in memory: each shape or text call appends complete records to m_records, and
 * finish() puts the 88-byte header in front once their total size and count are known. Each shape
 * or text call creates its own pen, brush or font, selects it, writes the drawing record, selects
 * a stock object back and deletes the temporary one before returning. m_nextHandle hands out
 * handle numbers and steps back when the newest is deleted, while m_handles keeps the highest
 * count reached, which the header needs.
 */
#include "picture/metafile_records.h"

#include "picture/metafile_record_bytes.h"

namespace ecat::picture {

using namespace record_bytes;

EmfWriter::EmfWriter(QSize size) : m_size(size) {}

// Every record is its type, then its size including these eight bytes, then the body; m_count
// counts them for the header.
void EmfWriter::record(quint32 type, const QByteArray &body)
{
    Bytes r;
    r.u32(type).u32(quint32(8 + body.size())).raw(body);
    m_records.append(r.data());
    ++m_count;
}

// The pen is created but not selected: callers select it and later remove it. A pen made while
// m_nextHandle is 3 gets handle 3 and leaves m_handles at least 4.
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
    // Only the newest handle is given back, so a pen created and deleted within one call lets the
    // next call reuse its number; deleting an older handle leaves a gap that is not reused.
    if (handle + 1 == m_nextHandle)
        --m_nextHandle;
}

void EmfWriter::polyline(const QList<QPoint> &points, QColor colour, int width)
{
    // Fewer than two points draw nothing and emit no records, not even the pen.
    if (points.size() < 2)
        return;
    const quint32 pen = createPen(colour, width);
    select(pen);
    const QRect r = boundsOf(points);
    Bytes b;
    // The bounds come first, then the point count, then each point as two 16-bit coordinates.
    b.i32(r.left()).i32(r.top()).i32(r.right()).i32(r.bottom()).u32(quint32(points.size()));
    for (const QPoint &p : points)
        b.i16(qint16(p.x())).i16(qint16(p.y()));
    record(EmrPolyline16, b.padTo(4).data());
    // The stock pen is selected before deletion so the deleted handle is no longer the selected
    // pen.
    select(kStockBlackPen);
    remove(pen);
}

void EmfWriter::ellipse(const QRect &box, QColor colour, int width)
{
    const quint32 pen = createPen(colour, width);
    select(pen);
    // The null brush keeps the inside unfilled, so only the outline in the given pen is drawn.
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

// The temporary font is made like a pen handle; its height is negative so it gives the character
// height, and its weight is 700 for bold and 400 otherwise.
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
    // AlignHCenter is tested first, so a value with both centre and right bits counts as centred.
    const quint32 align = horizontal & Qt::AlignHCenter ? 6 /* TA_CENTER */ : horizontal & Qt::AlignRight ? 2 /* TA_RIGHT */ : 0;
    record(EmrSetTextAlign, Bytes().u32(align /* with TA_TOP */).data());
    const QString shown = text.left(255);
    const quint32 chars = quint32(shown.size());
    // The string starts 76 bytes into the record: the 8-byte record header plus the 68 bytes of
    // fields written below before it.
    const quint32 stringOffset = 76;
    // The UTF-16 length is rounded up to whole four-byte words: 3 characters take 6 bytes and are
    // given 8.
    const quint32 stringBytes = (chars * 2 + 3) / 4 * 4;
    // Advances are used only when there is one for each shown character; otherwise the width is
    // guessed as pixelHeight per character.
    const bool measured = advances.size() >= qsizetype(chars);
    int boundsWidth = pixelHeight * int(chars);
    if (measured) {
        boundsWidth = 0;
        for (quint32 i = 0; i < chars; ++i)
            boundsWidth += advances[i];
    }
    // The bounds rectangle is moved left by the whole or half width for right or centred text:
    // centring "AB" at x = 100 with advances 7 and 9 gives a width of 16 and a left edge of 92.
    const int boundsLeft = topLeft.x() - (align == 6 ? boundsWidth / 2 : align == 2 ? boundsWidth : 0);
    Bytes t;
    t.i32(boundsLeft).i32(topLeft.y()).i32(boundsLeft + boundsWidth).i32(topLeft.y() + pixelHeight);
    t.u32(1 /* GM_COMPATIBLE */).f32(0).f32(0);
    t.i32(topLeft.x()).i32(topLeft.y()).u32(chars).u32(stringOffset).u32(0);
    // The advance array's offset follows the padded string.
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
    // A negative hatch means a solid brush, and the hatch field then holds 0.
    const quint32 style = hatch < 0 ? 0 /* BS_SOLID */ : 2 /* BS_HATCHED */;
    record(EmrCreateBrushIndirect, Bytes().u32(handle).u32(style).u32(colourRef(colour)).u32(quint32(qMax(0, hatch))).data());
    return handle;
}

void EmfWriter::filledRectangle(const QRect &box, QColor colour, int hatch)
{
    const quint32 brush = createBrush(colour, hatch);
    select(brush);
    // The null pen leaves the rectangle without an outline; afterwards the stock white brush
    // replaces the temporary one before it is deleted.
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
    // Points are written as 32-bit coordinates here, unlike polyline's 16-bit ones.
    for (const QPoint &p : points)
        b.i32(p.x()).i32(p.y());
    record(EmrPolyline, b.data());
    select(kStockBlackPen);
    remove(pen);
}

void EmfWriter::pie(const QRect &box, QPoint start, QPoint end, QColor colour, bool chord)
{
    // Only the fill is made here; the outline uses whichever pen is selected at the time.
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
    // The flag makes text() write opaque background mode, so the glyph cells are filled with the
    // background colour set just above; it is cleared straight after so later text is transparent
    // again.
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
    // QRect's right() and bottom() are the last pixels inside, so one is added to give the edges
    // just past them.
    record(EmrIntersectClipRect, Bytes().i32(box.left()).i32(box.top()).i32(box.right() + 1).i32(box.bottom() + 1).data());
}

void EmfWriter::saveState() { record(EmrSaveDc, {}); }

// −1 names the most recent save.
void EmfWriter::restoreState() { record(EmrRestoreDc, Bytes().i32(-1).data()); }

QByteArray EmfWriter::finish()
{
    // The end record is appended before the header is built so that the byte total and record
    // count below include it.
    record(kEmrEof, Bytes().u32(0).u32(16).u32(20).data());
    // Frame in hundredths of a millimetre at 96 pixels per inch; a reference device of
    // 96 pixels per inch too, so logical units are pixels.
    const qint32 frameRight = qint32(qRound64((m_size.width() - 1) * 2540.0 / 96.0));
    const qint32 frameBottom = qint32(qRound64((m_size.height() - 1) * 2540.0 / 96.0));
    // A 97-pixel-wide picture gets a frame right edge of 96 × 2540 / 96 = 2540, which emfFrameSize
    // turns back into 97 pixels.
    Bytes h;
    h.u32(kEmrHeader).u32(88);
    // The bounds are inclusive pixel coordinates, hence the size minus one.
    h.i32(0).i32(0).i32(m_size.width() - 1).i32(m_size.height() - 1);
    h.i32(0).i32(0).i32(frameRight).i32(frameBottom);
    // The file size counts the header and every record; the record count adds one for the header
    // itself.
    h.u32(kEmfSignature).u32(0x10000).u32(quint32(88 + m_records.size())).u32(m_count + 1);
    // The handle count is the peak kept in m_handles, cut to 16 bits.
    h.u16(quint16(m_handles)).u16(0).u32(0).u32(0).u32(0);
    h.i32(1920).i32(1080).i32(508).i32(286); // 1920 × 1080 pixels on 508 × 286 mm: 96 per inch
    return h.data() + m_records;
}

} // namespace ecat::picture
