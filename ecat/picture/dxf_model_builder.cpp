/*
 * Turns each object the reader has parsed into entries of the DxfModel. Layers and blocks are
 * found by their upper-cased name, and each entity is appended to the block being defined or to
 * model space. Polyline vertices, texts and inserts go into the model's shared arrays, and the
 * entity points into them by index and count. Every entity passes through begin(), which first
 * closes any open polyline, then refuses the entity when there is no room, inside an ignored block
 * or in paper space, and stamps the current attributes on it. A polyline is built across calls:
 * beginPolyline or beginLeader, then addVertex, then finishPending or the next begin.
 */
#include "picture/dxf_model_builder.h"

#include "picture/dxf_mtext.h"

#include <QStringTokenizer>

#include <algorithm>
#include <cmath>

namespace ecat::picture::dxf {

namespace {

// Non-finite values become 0, so that later arithmetic on coordinates stays finite.
double finite(double v)
{
    return std::isfinite(v) ? v : 0;
}

QPointF point(double x, double y)
{
    return QPointF(finite(x), finite(y));
}

QPointF point(QPointF p)
{
    return point(p.x(), p.y());
}

double radians(double degrees)
{
    // fmod keeps the sign: 450 degrees gives π/2, and -30 degrees gives -π/6.
    return std::fmod(degrees, 360.0) * M_PI / 180;
}

void setRange(DxfEntity &e, double start, double end)
{
    // A non-finite bound gives a full turn.
    if (!std::isfinite(start) || !std::isfinite(end))
        start = 0, end = 2 * M_PI;
    // The end is raised by whole turns until it passes the start: start 3π/2 and end π/2 give end
    // 5π/2. Equal bounds therefore give a full circle.
    while (end <= start)
        end += 2 * M_PI;
    // More than one turn is cut to one, so no part is drawn twice.
    end = std::min(end, start + 2 * M_PI);
    e.t0 = start;
    e.t1 = end;
}

} // namespace

void ModelBuilder::addLayer(const std::string &name, int flags)
{
    // layer() returns an existing layer or creates one, so a second definition of the same name
    // overwrites its properties.
    const int index = layer(name);
    DxfLayer &l = m_model.layers[size_t(index)];
    int colour = m_attributes.colour;
    // Colour 0 and 256 and values out of range become 7. Negative values down to -255 are kept as
    // they are.
    if (colour == 0 || colour == 256 || colour < -255 || colour > 255)
        colour = 7;
    l.colour = colour;
    // Bit 1 of the flags marks the layer frozen.
    l.frozen = (flags & 1) != 0;
    const qint16 linetype = linetypeOf(m_attributes.linetype);
    l.linetype = linetype < 0 ? kDxfContinuous : linetype;
    l.weight = weightOf(m_attributes.width);
    if (l.weight < 0)
        l.weight = kDxfWeightDefault;
}

// A line weight as the file gives it: hundredths of a millimetre up to 2.11 mm, or by layer, by
// block or the default.
qint16 ModelBuilder::weightOf(int value)
{
    // For example, 25 is kept as 25 (0.25 mm), while -1, 300 or any other value becomes by layer.
    if (value == -2)
        return kDxfWeightByBlock;
    if (value == -3)
        return kDxfWeightDefault;
    if (value >= 0 && value <= 211)
        return qint16(value);
    return kDxfWeightByLayer;
}

void ModelBuilder::addBlock(const std::string &nameBytes, int flags, QPointF base)
{
    // Any open polyline is finished first, because add() places entities by m_block and that
    // polyline belongs to the previous block or model space.
    finishPending();
    const QString name = m_decoder.decode(nameBytes);
    const QString key = name.toUpper();
    m_block = -2; // a second definition of a name, or an external reference: ignored
    // Names are compared upper-cased, so "Door" and "DOOR" are the same block; flag bit 4 marks an
    // external reference.
    if (m_model.blockIndex.contains(key) || (flags & 4))
        return;
    // The number of blocks is held to the same limit as entities.
    if (m_model.blocks.size() >= size_t(kDxfMaxEntities))
        return;
    m_block = int(m_model.blocks.size());
    m_model.blockIndex.insert(key, m_block);
    DxfBlock block;
    block.name = name;
    block.base = point(base);
    m_model.blocks.push_back(std::move(block));
}

void ModelBuilder::endBlock()
{
    finishPending();
    // Entities that follow go to model space again.
    m_block = -1;
}

void ModelBuilder::addPoint(QPointF at)
{
    DxfEntity e;
    if (!begin(e, DxfKind::Point))
        return;
    e.a = point(at);
    add(e);
}

void ModelBuilder::addLine(QPointF a, QPointF b)
{
    DxfEntity e;
    if (!begin(e, DxfKind::Line))
        return;
    e.a = point(a);
    e.b = point(b);
    add(e);
}

void ModelBuilder::addLines(const std::vector<QLineF> &lines)
{
    // begin() runs once and the same entity is reused for every line, so all lines share its
    // attributes. For the same reason the entity limit is checked again inside the loop.
    DxfEntity e;
    if (!begin(e, DxfKind::Line))
        return;
    for (const QLineF &line : lines) {
        if (m_model.entityCount >= kDxfMaxEntities)
            break;
        e.a = line.p1();
        e.b = line.p2();
        add(e);
    }
}

// Lines without end: drawn across the picture, left out of its extents.
void ModelBuilder::addEndless(QPointF base, QPointF direction, quint8 reach)
{
    // A non-finite direction becomes (0, 0) and is dropped with the null check.
    direction = point(direction);
    if (direction.isNull())
        return;
    DxfEntity e;
    if (!begin(e, DxfKind::Line))
        return;
    e.a = point(base);
    // Here b holds the direction, not an end point; reach is passed on as given.
    e.b = direction;
    e.reach = reach;
    add(e);
}

// A circle or an arc: a curve around the centre from `start` to `end` (radians).
void ModelBuilder::addRound(QPointF centre, double radius, double start, double end)
{
    // The negated test also rejects NaN.
    if (!(radius > 0))
        return;
    DxfEntity e;
    if (!begin(e, DxfKind::Curve))
        return;
    // The curve is a + b·cos t + c·sin t. Under a mirrored coordinate system, the centre and b
    // have their x negated, which reverses the direction of the sweep. For example, radius 2 gives
    // b = (-2, 0) and c = (0, 2).
    e.a = ocs(point(centre));
    e.b = ocs(QPointF(radius, 0));
    e.c = QPointF(0, radius);
    setRange(e, start, end);
    add(e);
}

void ModelBuilder::addEllipse(QPointF centre, QPointF majorAxis, double ratio, double start, double end)
{
    const QPointF major = point(majorAxis);
    if (!(ratio > 0) || ratio > 1e6 || (major.x() == 0 && major.y() == 0))
        return;
    DxfEntity e;
    if (!begin(e, DxfKind::Curve))
        return;
    // An ellipse's centre and axes are used as given, without the mirroring that ocs() applies.
    e.a = point(centre);
    e.b = major;
    // The minor axis is the extrusion direction crossed with the major one.
    e.c = mirroredOcs() ? QPointF(major.y(), -major.x()) * ratio : QPointF(-major.y(), major.x()) * ratio;
    // fmod brings both bounds inside (-2π, 2π) before setRange orders them.
    setRange(e, std::fmod(start, 2 * M_PI), std::fmod(end, 2 * M_PI));
    add(e);
}

void ModelBuilder::addQuad(const QPointF corners[4], DxfKind kind, bool inOcs)
{
    // Room for four vertices is checked before begin(), so that a refused quad never becomes an
    // entity.
    if (qint64(m_model.vertices.size()) + 4 > kDxfMaxVertices)
        return;
    DxfEntity e;
    if (!begin(e, kind))
        return;
    QPointF p[4];
    for (int i = 0; i < 4; ++i)
        p[i] = inOcs ? ocs(point(corners[i])) : point(corners[i]);
    e.index = quint32(m_model.vertices.size());
    e.closed = true;
    if (kind == DxfKind::Solid) {
        // Corners 1, 2, 4, 3 make the outline.
        for (int i : {0, 1, 3, 2})
            m_model.vertices.push_back(DxfVertex{p[i], 0});
        e.count = 4;
    } else {
        // A face whose fourth corner equals its third is a triangle, with three vertices.
        e.count = p[3] == p[2] ? 3 : 4;
        for (quint32 i = 0; i < e.count; ++i)
            m_model.vertices.push_back(DxfVertex{p[i], 0});
    }
    add(e);
}

void ModelBuilder::beginPolyline(int flags, Fill fill, bool image)
{
    // Meshes (16, 64) are skipped; 3D polylines (8) have their vertices in world coordinates.
    m_polySkip = !begin(m_polyEntity, DxfKind::Polyline) || (flags & (16 | 64)) != 0;
    m_pending = Pending::Polyline;
    m_polyStart = m_model.vertices.size();
    m_polyClosed = (flags & 1) != 0;
    m_polyFill = fill;
    m_polyMirrored = mirroredOcs();
    m_polyWcs = (flags & 8) != 0;
    // The image counter advances for every image polyline, even a skipped one, so numbers follow
    // the order of the images in the file.
    m_polyImage = image ? m_nextImage++ : -1;
}

void ModelBuilder::beginLeader()
{
    m_polySkip = !begin(m_polyEntity, DxfKind::Polyline);
    m_pending = Pending::Polyline;
    m_polyStart = m_model.vertices.size();
    m_polyClosed = false;
    m_polyFill = Fill::None;
    m_polyMirrored = false;
    // A leader's vertices are in world coordinates and never mirrored or filled.
    m_polyWcs = true;
}

void ModelBuilder::addVertex(QPointF at, double bulge)
{
    // Vertices arriving with no polyline open, or for a refused one, are ignored.
    if (m_pending != Pending::Polyline || m_polySkip)
        return;
    // Both the per-polyline limit and the model-wide vertex limit apply; extra vertices are
    // dropped silently.
    if (m_model.vertices.size() - m_polyStart >= size_t(kDxfMaxPolylineVertices)
        || qint64(m_model.vertices.size()) >= kDxfMaxVertices)
        return;
    DxfVertex v;
    v.p = point(at);
    // A non-finite or huge bulge makes the segment straight.
    v.bulge = std::isfinite(bulge) && std::abs(bulge) < 1e6 ? bulge : 0;
    // Mirroring negates x, and the bulge changes sign because the arc now turns the other way.
    if (m_polyMirrored && !m_polyWcs) {
        v.p.rx() = -v.p.x();
        v.bulge = -v.bulge;
    }
    m_model.vertices.push_back(v);
}

// A spline flattened into a polyline.
void ModelBuilder::addSpline(int degree, int flags, DxfSplineData &&spline)
{
    // begin() has already finished any pending polyline and cleared m_pending, so addVertex calls
    // after a spline are ignored.
    m_polySkip = !begin(m_polyEntity, DxfKind::Polyline);
    m_polyFill = Fill::None;
    if (m_polySkip)
        return;
    // The degree is read unsigned: a negative one is large.
    spline.degree = int(std::min(unsigned(degree), 16u));
    spline.closed = (unsigned(flags) & 1) != 0;
    spline.periodic = (unsigned(flags) & 2) != 0;
    if (spline.control.size() > size_t(kDxfMaxSplinePoints)) {
        spline.control.resize(size_t(kDxfMaxSplinePoints));
        // Resizing the weights with the control points pads missing weights with 0, and the loop
        // below turns those into 1.
        spline.weights.resize(size_t(kDxfMaxSplinePoints));
    }
    for (double &w : spline.weights)
        w = std::isfinite(w) && w > 0 ? w : 1.0;
    for (QPointF &p : spline.control)
        p = point(p);
    if (spline.fit.size() > size_t(kDxfMaxSplinePoints))
        spline.fit.resize(size_t(kDxfMaxSplinePoints));
    for (QPointF &p : spline.fit)
        p = point(p);
    // Twice as many knots as control points are allowed.
    if (spline.knots.size() > size_t(2 * kDxfMaxSplinePoints))
        spline.knots.resize(size_t(2 * kDxfMaxSplinePoints));
    for (double &k : spline.knots)
        k = std::isfinite(k) ? k : 0;
    const bool closed = spline.closed;
    const std::vector<QPointF> points = flattenDxfSpline(spline);
    // Too few points, or too little room, drops the spline with nothing added.
    if (points.size() < 2 || qint64(m_model.vertices.size() + points.size()) > kDxfMaxVertices)
        return;
    m_polyStart = m_model.vertices.size();
    // Non-finite points are left out, so finishPolyline may still drop the result if fewer than
    // two remain.
    for (const QPointF &q : points)
        if (std::isfinite(q.x()) && std::isfinite(q.y()))
            m_model.vertices.push_back(DxfVertex{q, 0});
    m_polyClosed = closed;
    m_polySkip = false;
    finishPolyline();
}

void ModelBuilder::addInsert(const Insert &d)
{
    // A scale that is zero or not finite would collapse or break the placement, so the insert is
    // left out.
    if (!std::isfinite(d.sx) || !std::isfinite(d.sy) || d.sx == 0 || d.sy == 0)
        return;
    DxfEntity e;
    if (!begin(e, DxfKind::Insert))
        return;
    DxfInsert insert;
    // Only the block name is kept; it is not looked up here.
    insert.name = m_decoder.decode(d.name);
    insert.position = ocs(point(d.position));
    insert.mirrored = mirroredOcs();
    insert.sx = d.sx;
    insert.sy = d.sy;
    insert.angle = radians(finite(d.angle));
    // Array counts are held between 1 and kDxfMaxArray.
    insert.cols = std::clamp(d.cols, 1, kDxfMaxArray);
    insert.rows = std::clamp(d.rows, 1, kDxfMaxArray);
    insert.colSpacing = finite(d.colSpacing);
    insert.rowSpacing = finite(d.rowSpacing);
    e.index = quint32(m_model.inserts.size());
    m_model.inserts.push_back(std::move(insert));
    add(e);
}

void ModelBuilder::addText(const Text &d)
{
    // The text is cut to the length limit. A blank text, or one whose height is not positive, is
    // dropped.
    QString text = replaceSpecials(m_decoder.decode(d.text)).left(kDxfMaxTextLength);
    if (text.trimmed().isEmpty() || !(d.height > 0))
        return;
    DxfText t;
    // A single-line text has no breaks, so any newline becomes a space.
    t.text = text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    t.height = d.height;
    t.angle = std::isfinite(d.angle) ? std::fmod(d.angle, 2 * M_PI) : 0;
    t.widthFactor = std::clamp(std::isfinite(d.widthFactor) && d.widthFactor > 0 ? d.widthFactor : 1.0, 0.01, 100.0);
    const QPointF insertion = ocs(point(d.insertion));
    const QPointF alignment = ocs(point(d.alignment));
    int h = d.hJustification, v = d.vJustification;
    // Out-of-range justifications fall back to 0, which is left aligned on the baseline.
    if (h < 0 || h > 5)
        h = 0;
    if (v < 0 || v > 3)
        v = 0;
    // Only left baseline text is placed at its insertion point; every other justification uses the
    // alignment point. For example, h 2 and v 3 give the alignment point, with hAlign 2 and vAlign
    // 3.
    t.position = (h == 0 && v == 0) ? insertion : alignment;
    if (h == 3 || h == 5) { // aligned and fit: between the two points, on the baseline
        t.position = insertion;
        t.second = alignment;
        t.fit = insertion != alignment;
        h = 0;
        v = 0;
    } else if (h == 4) { // middle
        h = 1;
        v = 2;
    }
    t.hAlign = quint8(h);
    t.vAlign = quint8(v);
    addTextEntity(std::move(t));
}

void ModelBuilder::addMText(const MText &d)
{
    const QString text = replaceSpecials(plainMText(m_decoder.decode(d.text))).left(kDxfMaxTextLength);
    if (text.trimmed().isEmpty() || !(d.height > 0))
        return;
    DxfText t;
    // The text is wrapped only when the box width is usable.
    t.text = std::isfinite(d.width) && d.width > 0 ? wrappedMText(text, d.width, d.height) : text;
    t.position = point(d.insertion);
    t.height = d.height;
    t.angle = std::isfinite(d.angle) ? std::fmod(d.angle, 2 * M_PI) : 0;
    t.lineSpacing = std::clamp(std::isfinite(d.lineSpacing) && d.lineSpacing > 0 ? d.lineSpacing : 1.0, 0.25, 4.0);
    // Attachment 1 to 9 runs left to right, then top to bottom. For example, 1 gives hAlign 0 and
    // vAlign 3 (top), 5 gives 1 and 2, and 9 gives 2 and 1 (bottom).
    const int attachment = std::clamp(d.attachment, 1, 9);
    t.hAlign = quint8((attachment - 1) % 3);
    t.vAlign = quint8(3 - (attachment - 1) / 3); // top, middle, bottom rows
    addTextEntity(std::move(t));
}

void ModelBuilder::finishPending()
{
    const Pending pending = m_pending;
    // m_pending is cleared before finishing, so a second call does nothing.
    m_pending = Pending::None;
    if (pending == Pending::Polyline)
        finishPolyline();
}

int ModelBuilder::layer(const std::string &nameBytes)
{
    // An empty name is layer "0". The lookup ignores case, while the first spelling seen is kept
    // as the layer's name.
    const QString name = m_decoder.decode(nameBytes.empty() ? std::string("0") : nameBytes);
    const QString key = name.toUpper();
    auto it = m_model.layerIndex.constFind(key);
    if (it != m_model.layerIndex.constEnd())
        return *it;
    const int index = int(m_model.layers.size());
    // A layer first met through an entity gets colour 7, is not frozen, and has a continuous line
    // type and the default weight.
    m_model.layers.push_back(DxfLayer{name, 7, false, kDxfContinuous, kDxfWeightDefault});
    m_model.layerIndex.insert(key, index);
    return index;
}

// Common to every entity: room left, model space only, layer and colour.
bool ModelBuilder::begin(DxfEntity &e, DxfKind kind)
{
    finishPending();
    // Entities inside an ignored block, or past the entity limit, are refused.
    if (m_block == -2 || m_model.entityCount >= kDxfMaxEntities)
        return false;
    // Paper-space entities are dropped only outside blocks.
    if (m_block == -1 && m_attributes.paperSpace)
        return false;
    e = DxfEntity();
    e.kind = kind;
    const int colour = m_attributes.colour;
    // Colours 0 (by block) through 256 (by layer) are kept; any other value becomes by layer.
    e.colour = qint16(colour >= 0 && colour <= 256 ? colour : 256);
    // Layer names are few; keep the lookup cheap for the many entities on the same one.
    if (m_attributes.layer != m_lastLayerName || m_lastLayer < 0) {
        m_lastLayer = layer(m_attributes.layer);
        m_lastLayerName = m_attributes.layer;
    }
    e.layer = m_lastLayer;
    e.linetype = linetypeOf(m_attributes.linetype);
    e.weight = weightOf(m_attributes.width);
    const double scale = m_attributes.linetypeScale;
    // A scale that is not finite or is out of range becomes 1.
    e.linetypeScale = std::isfinite(scale) && scale > 1e-6 && scale < 1e6 ? float(scale) : 1.0f;
    return true;
}

qint16 ModelBuilder::linetypeOf(const std::string &nameBytes)
{
    // An entity without a line type name takes its layer's line type.
    if (nameBytes.empty())
        return kDxfLinetypeByLayer;
    // The result is cached by the raw bytes, so repeated names are decoded only once.
    if (nameBytes != m_lastLinetypeName) {
        const QString key = m_decoder.decode(nameBytes).toUpper();
        m_lastLinetypeName = nameBytes;
        if (key == QLatin1String("BYLAYER")) {
            m_lastLinetype = kDxfLinetypeByLayer;
        } else if (key == QLatin1String("BYBLOCK")) {
            m_lastLinetype = kDxfLinetypeByBlock;
        } else {
            const auto it = m_model.linetypeIndex.constFind(key);
            // An unknown name is drawn continuous, and its upper-case key is recorded for
            // missedLinetype().
            m_lastLinetype = it == m_model.linetypeIndex.constEnd() ? kDxfContinuous : qint16(*it);
            if (it == m_model.linetypeIndex.constEnd())
                m_missedLinetypes.insert(key);
        }
    }
    return m_lastLinetype;
}

void ModelBuilder::add(const DxfEntity &e)
{
    // m_block is never -2 here, because begin() refuses entities in ignored blocks.
    DxfBlock &block = m_block >= 0 ? m_model.blocks[size_t(m_block)] : m_model.modelSpace;
    block.entities.push_back(e);
    ++m_model.entityCount;
}

void ModelBuilder::addTextEntity(DxfText &&t)
{
    DxfEntity e;
    if (!begin(e, DxfKind::Text))
        return;
    t.lineCount = 0;
    // Empty lines count too: "a\n\nb" has three lines.
    for (const QStringView line : QStringTokenizer(t.text, u'\n')) {
        ++t.lineCount;
        t.longestLine = std::max(t.longestLine, dxfTextColumns(line));
    }
    e.index = quint32(m_model.texts.size());
    m_model.texts.push_back(std::move(t));
    add(e);
}

void ModelBuilder::finishPolyline()
{
    // An image's frame that is left out must not hand its picture to the next polyline.
    const qint32 image = m_polyImage;
    m_polyImage = -1;
    const size_t count = m_model.vertices.size() - m_polyStart;
    // A skipped or too-short polyline gives back its vertices by cutting the shared array at its
    // start.
    if (m_polySkip || count < 2) {
        m_model.vertices.resize(m_polyStart);
        return;
    }
    DxfEntity e = m_polyEntity;
    e.index = quint32(m_polyStart);
    e.count = quint32(count);
    e.closed = m_polyClosed;
    // Only a closed polyline is filled; More and Mask refine a fill and never apply without one.
    e.filled = m_polyFill != Fill::None && m_polyClosed;
    e.continues = e.filled && m_polyFill == Fill::More;
    e.masks = e.filled && m_polyFill == Fill::Mask;
    e.image = image;
    add(e);
}

} // namespace ecat::picture::dxf
