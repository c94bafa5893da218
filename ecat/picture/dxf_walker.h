#pragma once

#include "picture/dxf_model.h"

#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QTransform>

#include <cmath>

// Walking a DXF model for drawing: the model space through its inserts, each entity's geometry
// transformed and handed to a sink (the extents in dxf_drawing.cpp, the painter in
// dxf_painter.cpp), with the helpers both share.
namespace ecat::picture::dxf {

// x' = a·x + c·y + e, y' = b·x + d·y + f (QTransform's m11, m12, m21, m22, dx, dy).
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    QPointF map(QPointF p) const { return {a * p.x() + c * p.y() + e, b * p.x() + d * p.y() + f}; }
    QPointF vector(QPointF v) const { return {a * v.x() + c * v.y(), b * v.x() + d * v.y()}; }
    // This transform, then `next`.
    Affine then(const Affine &n) const
    {
        return {a * n.a + b * n.c, a * n.b + b * n.d, c * n.a + d * n.c, c * n.b + d * n.d,
                e * n.a + f * n.c + n.e, e * n.b + f * n.d + n.f};
    }
    bool sane() const
    {
        for (double v : {a, b, c, d, e, f})
            if (!std::isfinite(v) || std::abs(v) > 1e30)
                return false;
        return true;
    }
    QTransform toTransform() const { return QTransform(a, b, c, d, e, f); }
    static Affine from(const QTransform &t) { return {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()}; }
};

inline double length(QPointF v)
{
    return std::hypot(v.x(), v.y());
}

// An arc from a polyline's bulge as a curve: centre, axes and a rising parameter range.
struct Arc {
    QPointF centre, u, v;
    double t0 = 0, t1 = 0;
};

inline bool bulgeArc(QPointF from, QPointF to, double bulge, Arc *arc)
{
    const QPointF chord = to - from;
    const double l = length(chord);
    if (l == 0)
        return false;
    const QPointF normal(-chord.y() / l, chord.x() / l); // left of the chord
    const double offset = l / 2 * (1 - bulge * bulge) / (2 * bulge);
    arc->centre = (from + to) / 2 + normal * offset;
    const double r = l * (1 + bulge * bulge) / (4 * std::abs(bulge));
    const double start = std::atan2(from.y() - arc->centre.y(), from.x() - arc->centre.x());
    const double sweep = 4 * std::atan(bulge);
    arc->u = QPointF(r, 0);
    if (sweep >= 0) {
        arc->v = QPointF(0, r);
        arc->t0 = start;
        arc->t1 = start + sweep;
    } else { // clockwise: the same circle run with the parameter negated
        arc->v = QPointF(0, -r);
        arc->t0 = -start;
        arc->t1 = -start - sweep;
    }
    return true;
}

// An image's pixels (y down, its size in the drawing) to drawing units: its bottom row lies
// on the insertion point.
inline Affine imagePlacement(const DxfImage &image)
{
    const double h = image.pixels.height();
    return {image.u.x(), image.u.y(), -image.v.x(), -image.v.y(), image.origin.x() + image.v.x() * h,
            image.origin.y() + image.v.y() * h};
}

// Width of a text for the extents, without fonts, so the natural size is the same everywhere.
inline constexpr double kTextAdvance = 0.9;  // character width per cap height, on the generous side
inline constexpr double kLineSpacing = 5.0 / 3.0;

// Walks the model space through its inserts and hands transformed geometry to a sink.
template <typename Sink>
class Walker {
public:
    Walker(const DxfModel &model, Sink &sink) : m_model(model), m_sink(sink) {}

    void run(const Affine &t) { walk(m_model.modelSpace, t, 7, kDxfContinuous, kDxfWeightDefault, 0); }

private:
    void walk(const DxfBlock &block, const Affine &t, int byBlock, qint16 byBlockLinetype, qint16 byBlockWeight,
              int depth)
    {
        const DxfEntity *const end = block.entities.data() + block.entities.size();
        // Line type lengths are drawing units: their size on the device follows the transform.
        const double unit = std::sqrt(std::abs(t.a * t.d - t.b * t.c));
        for (const DxfEntity &e : block.entities) {
            if (m_budget <= 0)
                return;
            const int colour = e.colour == kDxfByBlock ? byBlock : e.colour;
            const qint16 linetype = e.linetype == kDxfLinetypeByBlock ? byBlockLinetype : e.linetype;
            const bool dashed = linetype >= 0 && size_t(linetype) < m_model.linetypes.size()
                && (e.kind == DxfKind::Line || e.kind == DxfKind::Curve || (e.kind == DxfKind::Polyline && !e.filled));
            m_sink.dash(dashed ? &m_model.linetypes[size_t(linetype)] : nullptr,
                        unit * e.linetypeScale * m_model.linetypeScale);
            const qint16 weight = e.weight == kDxfWeightByBlock ? byBlockWeight : e.weight;
            m_sink.weight(weight);
            switch (e.kind) {
            case DxfKind::Line:
                --m_budget;
                if (e.reach == 0 && e.a == e.b)
                    m_sink.dot(t.map(e.a), colour); // a line of no length, as the dots of hatch patterns
                else if (e.reach == 0)
                    m_sink.segment(t.map(e.a), t.map(e.b), colour);
                else
                    m_sink.endless(t.map(e.a), t.vector(e.b), e.reach == 2, colour);
                break;
            case DxfKind::Point:
                --m_budget;
                m_sink.point(t.map(e.a), colour);
                break;
            case DxfKind::Curve:
                m_budget -= 8 + m_sink.curve(t.map(e.a), t.vector(e.b), t.vector(e.c), e.t0, e.t1, colour);
                break;
            case DxfKind::Polyline:
                m_budget -= 1 + qint64(e.count);
                if (e.image >= 0 && size_t(e.image) < m_model.images.size()
                    && !m_model.images[size_t(e.image)].picture.isNull())
                    m_sink.image(m_model.images[size_t(e.image)], t);
                else if (e.filled)
                    fill(&e, end, t, colour);
                else if (!e.continues)
                    polyline(e, t, colour);
                break;
            case DxfKind::Solid: {
                --m_budget;
                QPointF corners[4];
                for (quint32 i = 0; i < 4; ++i)
                    corners[i] = t.map(m_model.vertices[e.index + i].p);
                m_sink.polygon(corners, 4, colour);
                break;
            }
            case DxfKind::Text:
                m_budget -= 16;
                m_sink.text(m_model.texts[e.index], t, colour);
                break;
            case DxfKind::Insert:
                --m_budget;
                insert(m_model.inserts[e.index], t, colour, linetype, weight, depth);
                break;
            }
        }
    }

    void polyline(const DxfEntity &e, const Affine &t, int colour)
    {
        const DxfVertex *v = m_model.vertices.data() + e.index;
        const quint32 n = e.count;
        const quint32 segments = e.closed ? n : n - 1;
        QPointF from = t.map(v[0].p);
        const QPointF first = from;
        for (quint32 i = 0; i < segments; ++i) {
            const quint32 j = i + 1 == n ? 0 : i + 1;
            const QPointF to = j == 0 ? first : t.map(v[j].p);
            Arc arc;
            if (v[i].bulge != 0 && bulgeArc(v[i].p, v[j].p, v[i].bulge, &arc))
                m_budget -= m_sink.curve(t.map(arc.centre), t.vector(arc.u), t.vector(arc.v), arc.t0, arc.t1, colour);
            else
                m_sink.segment(from, to, colour);
            from = to;
        }
    }

    // A solid hatch: the loop `first` and the loops that continue it, filled even-odd.
    void fill(const DxfEntity *first, const DxfEntity *end, const Affine &t, int colour)
    {
        if (first->continues)
            return; // drawn with the loop it continues
        QPainterPath path;
        path.setFillRule(Qt::OddEvenFill);
        for (const DxfEntity *e = first; e != end && (e == first || e->continues); ++e) {
            const DxfVertex *v = m_model.vertices.data() + e->index;
            QPolygonF polygon(qsizetype(e->count));
            for (quint32 i = 0; i < e->count; ++i)
                polygon[i] = t.map(v[i].p);
            path.addPolygon(polygon);
            path.closeSubpath();
            if (e != first)
                m_budget -= 1 + qint64(e->count);
        }
        m_sink.fill(path, first->masks ? -1 : colour);
    }

    void insert(const DxfInsert &ins, const Affine &t, int colour, qint16 linetype, qint16 weight, int depth)
    {
        if (ins.block < 0 || depth >= kDxfMaxInsertDepth)
            return;
        for (int i = 0; i < depth; ++i)
            if (m_stack[i] == ins.block)
                return; // the block is being drawn already: it inserts itself
        const DxfBlock &block = m_model.blocks[size_t(ins.block)];
        const double cs = std::cos(ins.angle), sn = std::sin(ins.angle);
        const double mirror = ins.mirrored ? -1 : 1;
        // Block point p lands on position + M·R·(offset + S·(p − base)).
        Affine linear{mirror * cs * ins.sx, sn * ins.sx, -mirror * sn * ins.sy, cs * ins.sy, 0, 0};
        m_stack[depth] = ins.block;
        const QPointF origin = ins.position - linear.vector(block.base);
        for (int row = 0; row < ins.rows; ++row) {
            for (int col = 0; col < ins.cols; ++col) {
                if (--m_budget <= 0)
                    return;
                const QPointF offset(col * ins.colSpacing, row * ins.rowSpacing);
                const QPointF turned(mirror * (cs * offset.x() - sn * offset.y()), sn * offset.x() + cs * offset.y());
                Affine local = linear;
                const QPointF shift = origin + turned;
                local.e = shift.x();
                local.f = shift.y();
                const Affine full = local.then(t);
                if (full.sane())
                    walk(block, full, colour, linetype, weight, depth + 1);
            }
        }
    }

    const DxfModel &m_model;
    Sink &m_sink;
    qint64 m_budget = kDxfDrawBudget;
    int m_stack[kDxfMaxInsertDepth] = {};
};

// Lines of a text and the box they take in text units (x along the baseline, y up, origin at
// the anchor), estimated without fonts.
inline QRectF estimatedTextBox(const DxfText &text)
{
    const double h = text.height;
    double width = text.longestLine * h * kTextAdvance * text.widthFactor;
    if (text.fit)
        width = length(text.second - text.position);
    const double spacing = h * kLineSpacing * text.lineSpacing;
    const double total = h + spacing * (text.lineCount - 1);
    double left = 0;
    if (text.hAlign == 1)
        left = -width / 2;
    else if (text.hAlign == 2)
        left = -width;
    double top = h; // baseline and bottom: the first line stands on the anchor
    if (text.vAlign == 2)
        top = total / 2;
    else if (text.vAlign == 3)
        top = 0;
    else if (text.lineCount > 1)
        top = total;
    return QRectF(left, top - total, width, total);
}

// Text units to block units.
inline Affine textFrame(const DxfText &text)
{
    double angle = text.angle;
    if (text.fit)
        angle = std::atan2(text.second.y() - text.position.y(), text.second.x() - text.position.x());
    const double cs = std::cos(angle), sn = std::sin(angle);
    return {cs, sn, -sn, cs, text.position.x(), text.position.y()};
}

} // namespace ecat::picture::dxf
