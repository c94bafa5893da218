/*
 * WmfWriter builds a placeable WMF in memory. The constructor sets the window to the given size,
 * and each drawing method creates its pen, brush or font, selects it, writes the drawing record
 * and deletes the objects again, so the live object count returns to where it was. record appends
 * each record and keeps the largest size; newObject and remove track live and peak object counts.
 * finish adds the end record and prepends the placeable header with its checksum and the standard
 * header built from those counts.
 */
#include "picture/metafile_records.h"

#include "picture/metafile_record_bytes.h"

#include <QStringEncoder>
#include <algorithm>

namespace ecat::picture {

using namespace record_bytes;

WmfWriter::WmfWriter(QSize size) : m_size(size)
{
    Bytes org;
    org.i16(0).i16(0);
    record(MetaSetWindowOrg, org.data());
    Bytes ext;
    // Extents are stored y first, so height comes before width.
    ext.i16(qint16(size.height())).i16(qint16(size.width()));
    record(MetaSetWindowExt, ext.data());
}

void WmfWriter::record(quint16 function, const QByteArray &params)
{
    // Three header words plus the parameters rounded up to words: 5 parameter bytes give 3 + 3 = 6
    // words, padded to 12 bytes.
    const quint32 words = quint32(3 + (params.size() + 1) / 2);
    Bytes r;
    r.u32(words).u16(function).raw(params).padTo(2);
    m_records.append(r.data());
    m_largestRecord = qMax(m_largestRecord, words);
}

int WmfWriter::createPen(QColor colour, int width)
{
    // Style 0, then the width, an unused second word and the colour reference.
    record(MetaCreatePenIndirect, Bytes().u16(0).i16(qint16(width)).i16(0).u32(colourRef(colour)).data());
    return newObject();
}

int WmfWriter::newObject()
{
    // Using the live count as the index matches a reader's lowest-free-slot assignment only while
    // objects are removed in reverse order of creation, as every method here does.
    const int index = m_objects++;
    m_peakObjects = qMax(m_peakObjects, m_objects);
    return index;
}

void WmfWriter::select(int index) { record(MetaSelectObject, Bytes().u16(quint16(index)).data()); }

void WmfWriter::remove(int index)
{
    record(MetaDeleteObject, Bytes().u16(quint16(index)).data());
    // Lowering the count frees that index for the next object.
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
    // A null brush leaves the ellipse as an outline only.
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
    // If every character is below 256 the text goes out as Latin-1 with the ANSI character set;
    // otherwise as windows-1251 with the Russian set, or as Latin-1 when that codec is not
    // available.
    const bool latin = std::all_of(shown.begin(), shown.end(), [](QChar c) { return c.unicode() < 256; });
    QStringEncoder cp1251("windows-1251");
    const QByteArray bytes = latin || !cp1251.isValid() ? shown.toLatin1() : QByteArray(cp1251.encode(shown));
    constexpr quint8 kAnsiCharset = 0, kRussianCharset = 204;
    Bytes f;
    // A negative height asks for that character height in pixels.
    f.i16(qint16(-pixelHeight)).i16(0).i16(0).i16(0).i16(bold ? 700 : 400);
    f.u8(0).u8(0).u8(0).u8(latin ? kAnsiCharset : kRussianCharset).u8(0).u8(0).u8(0).u8(0)
        .raw(faceName(QStringLiteral("Arial"), false));
    record(MetaCreateFontIndirect, f.data());
    const int font = newObject();
    select(font);
    record(MetaSetTextColor, Bytes().u32(colourRef(colour)).data());
    // Background mode 2 is opaque and 1 transparent, chosen by the flag opaqueText sets.
    record(MetaSetBkMode, Bytes().u16(m_opaqueText ? 2 : 1).data());
    const quint16 align = horizontal & Qt::AlignHCenter ? 6 /* TA_CENTER */ : horizontal & Qt::AlignRight ? 2 /* TA_RIGHT */ : 0;
    if (align)
        record(MetaSetTextAlign, Bytes().u16(align).data());
    Bytes t;
    // TEXTOUT stores the length, the bytes padded to even length, then y and x.
    t.i16(qint16(bytes.size())).raw(bytes).padTo(2).i16(qint16(topLeft.y())).i16(qint16(topLeft.x()));
    record(MetaTextOut, t.data());
    // Alignment goes back to left so later texts are not shifted.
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
    // A negative hatch means a solid brush; the hatch word is then written as 0.
    const quint16 style = hatch < 0 ? 0 /* BS_SOLID */ : 2 /* BS_HATCHED */;
    record(MetaCreateBrushIndirect, Bytes().u16(style).u32(colourRef(colour)).u16(quint16(qMax(0, hatch))).data());
    return newObject();
}

void WmfWriter::filledRectangle(const QRect &box, QColor colour, int hatch)
{
    // A null pen leaves only the brush fill.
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
    // The flag only lasts for this one text call.
    m_opaqueText = true;
    this->text(topLeft, text, pixelHeight, false, colour);
    m_opaqueText = false;
}

QByteArray WmfWriter::finish()
{
    QByteArray records = m_records;
    records.append(Bytes().u32(3).u16(MetaEof).data());
    Bytes placeable;
    // Key, zero handle, bounds from (0, 0) to the size, 96 units per inch and a reserved zero; the
    // checksum is the XOR of these first ten words.
    placeable.u32(kWmfPlaceableKey).u16(0).i16(0).i16(0).i16(qint16(m_size.width())).i16(qint16(m_size.height())).u16(96).u32(0);
    quint16 checksum = 0;
    for (int i = 0; i < 10; ++i)
        checksum ^= readU16(placeable.data(), i * 2);
    placeable.u16(checksum);
    Bytes header;
    // Type 1, a 9-word header, version 0x0300, total size in words, peak object count plus one,
    // largest record of at least the 3-word end record, and no parameters.
    header.u16(1).u16(9).u16(0x0300).u32(quint32(9 + records.size() / 2)).u16(quint16(m_peakObjects + 1))
        .u32(qMax<quint32>(m_largestRecord, 3)).u16(0);
    return placeable.data() + header.data() + records;
}

} // namespace ecat::picture
