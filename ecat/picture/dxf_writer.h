#pragma once

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QString>

namespace ecat::picture {

// Writes a DXF drawing as R12 text (no handles, read by every viewer): lines, polylines with
// bulges, circles, arcs, solids, points, texts, blocks and inserts. Coordinates in drawing
// units, y up. Texts outside ASCII are written as \U+XXXX.
class DxfWriter {
public:
    enum class HAlign { Left, Centre, Right };
    enum class VAlign { Baseline, Bottom, Middle, Top };

    static constexpr int kByBlock = 0;
    static constexpr int kByLayer = 256;

    // A layer for the table; layer "0" (colour 7) is always there.
    void addLayer(const QString &name, int colour);
    // Layer and colour (an ACI index, kByLayer or kByBlock) of the entities that follow.
    void setLayer(const QString &name) { m_layer = name; }
    void setColour(int colour) { m_colour = colour; }

    void line(QPointF from, QPointF to);
    // bulges[i] bends the segment from vertex i to the next (tan of a quarter of its sweep,
    // positive counter-clockwise); missing ones are 0.
    void polyline(const QList<QPointF> &points, bool closed = false, const QList<double> &bulges = {});
    void circle(QPointF centre, double radius);
    void arc(QPointF centre, double radius, double startDegrees, double endDegrees);
    // An ellipse with axes along x and y, as a closed polyline (R12 has no ellipse).
    void ellipse(QPointF centre, double rx, double ry);
    // A filled quadrilateral; the corners in DXF order (the outline runs 1, 2, 4, 3).
    void solid(QPointF p1, QPointF p2, QPointF p3, QPointF p4);
    void point(QPointF at);
    void text(QPointF at, double height, const QString &text, double angleDegrees = 0,
              HAlign h = HAlign::Left, VAlign v = VAlign::Baseline);

    // Entities between these two calls make up a block instead of the drawing.
    void beginBlock(const QString &name, QPointF base = {});
    void endBlock();
    void insert(const QString &block, QPointF at, double sx = 1, double sy = 1, double angleDegrees = 0,
                int cols = 1, int rows = 1, double colSpacing = 0, double rowSpacing = 0);

    QByteArray toDxf() const;

private:
    QByteArray &out() { return m_inBlock ? m_blocks : m_entities; }
    void entity(const char *type);

    QByteArray m_entities;
    QByteArray m_blocks;
    QList<QPair<QString, int>> m_layers;
    QString m_layer = QStringLiteral("0");
    int m_colour = kByLayer;
    bool m_inBlock = false;
};

} // namespace ecat::picture
