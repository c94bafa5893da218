/*
 * Builds an R12 DXF text file from drawing calls, each group written as its code on one line and
 * its value on the next. Every entity call starts with entity(), which writes the type, the
 * current layer and, unless it is by layer, the current colour. Output goes to the entities
 * buffer, or to the blocks buffer between beginBlock and endBlock. toDxf wraps both in a header,
 * the tables (one line type, layer "0" plus the added layers, one text style), then the blocks and
 * the entities. Layer and colour set by setLayer and setColour hold for every following entity
 * until changed.
 */
#include "picture/dxf_writer.h"

#include <cmath>

namespace ecat::picture {

namespace {

void group(QByteArray &out, int code, const QByteArray &value)
{
    out += QByteArray::number(code);
    out += '\n';
    out += value;
    out += '\n';
}

void group(QByteArray &out, int code, double value)
{
    // -0.0 compares equal to 0, so this assignment turns a negative zero into +0 before it is
    // formatted.
    if (value == 0)
        value = 0; // no "-0"
    // Fifteen significant digits in 'g' form: 0.1 is written "0.1", 2.5 as "2.5", 1e20 as "1e+20".
    group(out, code, QByteArray::number(value, 'g', 15));
}

void groupInt(QByteArray &out, int code, int value)
{
    group(out, code, QByteArray::number(value));
}

// ASCII as it is; everything else as \U+XXXX. Line breaks cannot stand in a value.
QByteArray encoded(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\n' || u == '\r')
            out += ' ';
        else if (u < 0x20)
            continue;
        else if (u < 0x80)
            out += char(u);
        else if (c.isSurrogate())
            out += '?';
        else
            out += "\\U+" + QByteArray::number(u, 16).toUpper().rightJustified(4, '0');
    }
    return out;
}

// x goes under `code`, y under code + 10 and z, always 0, under code + 20: code 11 writes groups
// 11, 21 and 31.
void coords(QByteArray &out, int code, QPointF p)
{
    group(out, code, p.x());
    group(out, code + 10, p.y());
    group(out, code + 20, 0.0);
}

} // namespace

void DxfWriter::addLayer(const QString &name, int colour)
{
    m_layers.append({name, colour});
}

void DxfWriter::entity(const char *type)
{
    // out() is asked on every call, so the entity lands in the block being defined when beginBlock
    // is in force.
    QByteArray &o = out();
    group(o, 0, QByteArray(type));
    group(o, 8, encoded(m_layer));
    // Colour 256 (by layer) is left out, since an entity without group 62 takes its layer's
    // colour.
    if (m_colour != kByLayer)
        groupInt(o, 62, m_colour);
}

void DxfWriter::line(QPointF from, QPointF to)
{
    entity("LINE");
    coords(out(), 10, from);
    coords(out(), 11, to);
}

void DxfWriter::polyline(const QList<QPointF> &points, bool closed, const QList<double> &bulges)
{
    // An R12 polyline: group 66 = 1 says VERTEX entities follow, the 10 point is a zero
    // placeholder, flag 70 bit 1 closes it, and SEQEND ends the sequence. Each VERTEX and the
    // SEQEND are written through entity(), so they carry the current layer and colour.
    entity("POLYLINE");
    QByteArray &o = out();
    groupInt(o, 66, 1);
    coords(o, 10, QPointF());
    groupInt(o, 70, closed ? 1 : 0);
    for (qsizetype i = 0; i < points.size(); ++i) {
        entity("VERTEX");
        coords(o, 10, points[i]);
        // Bulges past the end of the list, and zero ones, are not written, which leaves those
        // segments straight.
        if (i < bulges.size() && bulges[i] != 0)
            group(o, 42, bulges[i]);
    }
    entity("SEQEND");
}

void DxfWriter::circle(QPointF centre, double radius)
{
    entity("CIRCLE");
    coords(out(), 10, centre);
    group(out(), 40, radius);
}

void DxfWriter::arc(QPointF centre, double radius, double startDegrees, double endDegrees)
{
    entity("ARC");
    coords(out(), 10, centre);
    group(out(), 40, radius);
    group(out(), 50, startDegrees);
    group(out(), 51, endDegrees);
}

void DxfWriter::ellipse(QPointF centre, double rx, double ry)
{
    // Radii equal to within a relative 1e-9 give a true circle; with both radii 0 the test is 0 <
    // 0 and fails, so the polyline below is written with every vertex at the centre.
    if (std::abs(rx - ry) < 1e-9 * std::max(std::abs(rx), std::abs(ry))) {
        circle(centre, rx);
        return;
    }
    // 72 straight segments, one every 5 degrees, with no bulges.
    constexpr int steps = 72;
    QList<QPointF> points;
    points.reserve(steps);
    for (int i = 0; i < steps; ++i) {
        const double t = 2 * M_PI * i / steps;
        points.append(centre + QPointF(rx * std::cos(t), ry * std::sin(t)));
    }
    polyline(points, true);
}

void DxfWriter::solid(QPointF p1, QPointF p2, QPointF p3, QPointF p4)
{
    entity("SOLID");
    coords(out(), 10, p1);
    coords(out(), 11, p2);
    coords(out(), 12, p3);
    coords(out(), 13, p4);
}

void DxfWriter::point(QPointF at)
{
    entity("POINT");
    coords(out(), 10, at);
}

void DxfWriter::text(QPointF at, double height, const QString &text, double angleDegrees, HAlign h, VAlign v)
{
    entity("TEXT");
    QByteArray &o = out();
    coords(o, 10, at);
    group(o, 40, height);
    group(o, 1, encoded(text));
    if (angleDegrees != 0)
        group(o, 50, angleDegrees);
    // Groups 72 and 73 are written only when the alignment is not the default; the enum values 0–2
    // and 0–3 are the DXF horizontal and vertical justification codes.
    if (h != HAlign::Left || v != VAlign::Baseline) {
        groupInt(o, 72, int(h));
        coords(o, 11, at); // the alignment point is the one that counts when aligned
        groupInt(o, 73, int(v));
    }
}

void DxfWriter::beginBlock(const QString &name, QPointF base)
{
    // Until endBlock, every entity goes to m_blocks after this header.
    m_inBlock = true;
    QByteArray &o = m_blocks;
    group(o, 0, "BLOCK");
    group(o, 8, "0");
    group(o, 2, encoded(name));
    groupInt(o, 70, 0);
    coords(o, 10, base);
    group(o, 3, encoded(name));
}

void DxfWriter::endBlock()
{
    group(m_blocks, 0, "ENDBLK");
    group(m_blocks, 8, "0");
    m_inBlock = false;
}

void DxfWriter::insert(const QString &block, QPointF at, double sx, double sy, double angleDegrees, int cols,
                       int rows, double colSpacing, double rowSpacing)
{
    entity("INSERT");
    QByteArray &o = out();
    group(o, 2, encoded(block));
    coords(o, 10, at);
    if (sx != 1)
        group(o, 41, sx);
    if (sy != 1)
        group(o, 42, sy);
    if (angleDegrees != 0)
        group(o, 50, angleDegrees);
    // The array groups are written only when the grid is not 1 × 1, and then both spacings are
    // written even when 0.
    if (cols != 1 || rows != 1) {
        groupInt(o, 70, cols);
        groupInt(o, 71, rows);
        group(o, 44, colSpacing);
        group(o, 45, rowSpacing);
    }
}

QByteArray DxfWriter::toDxf() const
{
    QByteArray o;
    // The extra 1024 bytes make room for the fixed sections and tables around the two buffers.
    o.reserve(m_entities.size() + m_blocks.size() + 1024);
    group(o, 0, "SECTION");
    group(o, 2, "HEADER");
    group(o, 9, "$ACADVER");
    group(o, 1, "AC1009");
    group(o, 0, "ENDSEC");

    group(o, 0, "SECTION");
    group(o, 2, "TABLES");
    group(o, 0, "TABLE");
    group(o, 2, "LTYPE");
    groupInt(o, 70, 1);
    group(o, 0, "LTYPE");
    group(o, 2, "CONTINUOUS");
    groupInt(o, 70, 0);
    group(o, 3, "Solid line");
    groupInt(o, 72, 65);
    groupInt(o, 73, 0);
    group(o, 40, 0.0);
    group(o, 0, "ENDTAB");
    group(o, 0, "TABLE");
    group(o, 2, "LAYER");
    // One more than the added layers, for layer "0".
    groupInt(o, 70, int(m_layers.size()) + 1);
    const auto layer = [&o](const QByteArray &name, int colour) {
        group(o, 0, "LAYER");
        group(o, 2, name);
        groupInt(o, 70, 0);
        groupInt(o, 62, colour);
        group(o, 6, "CONTINUOUS");
    };
    layer("0", 7);
    // An added layer named "0" is skipped, so layer "0" is written once, always with colour 7.
    for (const auto &[name, colour] : m_layers)
        if (name != QLatin1String("0"))
            layer(encoded(name), colour);
    group(o, 0, "ENDTAB");
    group(o, 0, "TABLE");
    group(o, 2, "STYLE");
    groupInt(o, 70, 1);
    // STANDARD style: height 0 lets each text give its own, width factor 1, last height 2.5, font
    // file "txt".
    group(o, 0, "STYLE");
    group(o, 2, "STANDARD");
    groupInt(o, 70, 0);
    group(o, 40, 0.0);
    group(o, 41, 1.0);
    group(o, 50, 0.0);
    groupInt(o, 71, 0);
    group(o, 42, 2.5);
    group(o, 3, "txt");
    group(o, 4, "");
    group(o, 0, "ENDTAB");
    group(o, 0, "ENDSEC");

    group(o, 0, "SECTION");
    group(o, 2, "BLOCKS");
    // m_blocks already holds whole BLOCK … ENDBLK sequences, written before the entities that
    // insert them.
    o += m_blocks;
    group(o, 0, "ENDSEC");

    group(o, 0, "SECTION");
    group(o, 2, "ENTITIES");
    o += m_entities;
    group(o, 0, "ENDSEC");
    group(o, 0, "EOF");
    return o;
}

} // namespace ecat::picture
