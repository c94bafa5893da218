// Lines and curves of a DXF file: points, lines, endless lines, circles, arcs, ellipses,
// polylines (with their vertices, polyface meshes and the light-weight kind), splines, solids,
// faces and multilines.

#include "picture/dxf_reader.h"

#include <algorithm>
#include <cmath>

namespace ecat::picture::dxf {

namespace {

// Converts degrees to radians after reducing them with std::fmod, which keeps the sign: 370 gives
// 10 degrees (about 0.1745), and -450 gives -90 degrees (-pi/2).
double radians(double degrees)
{
    return std::fmod(degrees, 360.0) * M_PI / 180;
}

} // namespace

void Reader::readPoint()
{
    if (!m_object.realsValid())
        return;
    // emitted() comes first so that a polyline still collecting VERTEX objects is finished before
    // this entity is added with its own attributes.
    emitted();
    m_builder.setAttributes(attributesOf(m_object));
    m_builder.addPoint(QPointF(m_object.real(10, 0), m_object.real(20, 0)));
}

void Reader::readLine()
{
    if (!m_object.realsValid())
        return;
    emitted();
    m_builder.setAttributes(attributesOf(m_object));
    m_builder.addLine(QPointF(m_object.real(10, 0), m_object.real(20, 0)),
                      QPointF(m_object.real(11, 0), m_object.real(21, 0)));
}

// Lines without end: drawn across the picture, left out of its extents.
void Reader::readEndless()
{
    if (!m_object.realsValid())
        return;
    emitted();
    m_builder.setAttributes(attributesOf(m_object));
    // Only XLINE and RAY are routed here: XLINE passes 2 and RAY passes 1.
    m_builder.addEndless(QPointF(m_object.real(10, 0), m_object.real(20, 0)),
                         QPointF(m_object.real(11, 0), m_object.real(21, 0)), m_object.type == "XLINE" ? 2 : 1);
}

void Reader::readCircle()
{
    if (!m_object.realsValid())
        return;
    emitted();
    m_builder.setAttributes(attributesOf(m_object));
    // A circle is sent as a round running from 0 to 2*pi.
    m_builder.addRound(QPointF(m_object.real(10, 0), m_object.real(20, 0)), m_object.real(40, 0), 0, 2 * M_PI);
}

void Reader::readArc()
{
    if (!m_object.realsValid())
        return;
    emitted();
    m_builder.setAttributes(attributesOf(m_object));
    // Start (50) and end (51) are in degrees in the file, so both are converted before they reach
    // the builder.
    m_builder.addRound(QPointF(m_object.real(10, 0), m_object.real(20, 0)), m_object.real(40, 0),
                       radians(m_object.real(50, 0)), radians(m_object.real(51, 0)));
}

void Reader::readEllipse()
{
    if (!m_object.realsValid())
        return;
    emitted();
    m_builder.setAttributes(attributesOf(m_object));
    // The axis ratio (40) defaults to 1. The start (41) and end (42) parameters default to 0 and
    // 2*pi, so an ellipse without them is drawn whole.
    m_builder.addEllipse(QPointF(m_object.real(10, 0), m_object.real(20, 0)),
                         QPointF(m_object.real(11, 0), m_object.real(21, 0)), m_object.real(40, 1),
                         m_object.real(41, 0), m_object.real(42, 2 * M_PI));
}

void Reader::readPolyline()
{
    if (!m_object.realsValid())
        return;
    emitted();
    m_builder.setAttributes(attributesOf(m_object));
    // Only non-polyface POLYLINEs get here, because flush() sends flag 64 to beginPolyface(). The
    // vertices arrive as separate VERTEX objects, and the polyline ends at SEQEND or at the first
    // other entity, through emitted().
    m_builder.beginPolyline(m_object.integer(70, 0));
}

void Reader::readVertex()
{
    if (!m_object.realsValid())
        return;
    // Passing true keeps m_afterVertex set, so the pending polyline stays open. This call runs
    // before the face check, so a skipped face record does not end the sequence either.
    emitted(true);
    // A vertex that only names the corners of a face has no place of its own.
    const int flags = m_object.integer(70, 0);
    if ((flags & 128) && !(flags & 64))
        return;
    // Bulge (42) defaults to 0, a straight segment to the next vertex.
    m_builder.addVertex(QPointF(m_object.real(10, 0), m_object.real(20, 0)), m_object.real(42, 0));
}

void Reader::readSequenceEnd()
{
    if (!m_object.realsValid())
        return;
    emitted();
    // SEQEND ends the polyline explicitly, instead of waiting for the next entity.
    m_builder.finishPending();
}

void Reader::readFace()
{
    if (!m_object.realsValid())
        return;
    emitted();
    QPointF corners[4];
    // The corners come from codes 10 to 13 and 20 to 23; z values are not read.
    for (int k = 0; k < 4; ++k)
        corners[k] = QPointF(m_object.real(10 + k, 0), m_object.real(20 + k, 0));
    m_builder.setAttributes(attributesOf(m_object));
    m_builder.addQuad(corners, DxfKind::Polyline, false);
}

void Reader::readSolid()
{
    if (!m_object.realsValid())
        return;
    emitted();
    QPointF corners[4];
    for (int k = 0; k < 4; ++k)
        corners[k] = QPointF(m_object.real(10 + k, 0), m_object.real(20 + k, 0));
    // Three corners mean a triangle: the fourth is the third. Its y is the later of the third's
    // y and any fourth y the file gives anyway.
    if (!m_object.first(13)) {
        corners[3].setX(m_object.real(12, 0));
        const std::vector<Group> &groups = m_object.groups;
        // The groups are scanned backwards so the last 22 or 23 in the object wins. For example,
        // with 12=4 and 22=5 and no 13, the fourth corner is (4,5), the same as the third.
        for (auto g = groups.rbegin(); g != groups.rend(); ++g)
            if (g->code == 22 || g->code == 23) {
                corners[3].setY(parseReal(g->value).value_or(0));
                break;
            }
    }
    m_builder.setAttributes(attributesOf(m_object));
    m_builder.addQuad(corners, DxfKind::Solid, true);
}

void Reader::readLwPolyline()
{
    // A vertex whose x, y or bulge fails to parse is marked not ok and dropped alone, instead of
    // dropping the whole polyline.
    struct Vertex { double x = 0, y = 0, bulge = 0; bool ok = true; };
    std::vector<Vertex> vertices;
    for (const Group &g : m_object.groups) {
        switch (g.code) {
        // Each 10 group starts a new vertex. Any 20 or 42 that follows fills in that vertex.
        case 10:
            if (vertices.size() >= size_t(kDxfMaxPolylineVertices))
                break;
            vertices.emplace_back();
            if (const auto v = parseReal(g.value))
                vertices.back().x = *v;
            else
                vertices.back().ok = false;
            break;
        case 20:
        case 42:
            // A 20 or 42 group that comes before any 10 has no vertex to go to and is ignored.
            if (!vertices.empty()) {
                const auto v = parseReal(g.value);
                if (!v)
                    vertices.back().ok = false;
                else if (g.code == 20)
                    vertices.back().y = *v;
                else
                    vertices.back().bulge = *v;
            }
            break;
        case 30: case 40: case 41: case 90: case 91:
            break; // heights and widths are not drawn; the count is what follows
        default:
            // Here realsValid() is not used, so that bad vertex groups do not reject the object.
            // Any other real group that fails to parse still drops it whole.
            if (isRealCode(g.code) && !parseReal(g.value))
                return;
        }
    }
    emitted();
    m_builder.setAttributes(attributesOf(m_object));
    m_builder.beginPolyline(m_object.integer(70, 0));
    for (const Vertex &v : vertices)
        if (v.ok)
            m_builder.addVertex(QPointF(v.x, v.y), v.bulge != 0 ? v.bulge : 0.0);
    // An LWPOLYLINE holds all its vertices itself, so it is finished at once.
    m_builder.finishPending();
}

void Reader::readSpline()
{
    if (!m_object.realsValid())
        return;
    DxfSplineData spline;
    std::vector<double> weights;
    for (const Group &g : m_object.groups) {
        const double v = isRealCode(g.code) ? *parseReal(g.value) : 0;
        switch (g.code) {
        case 40:
            // Knots are capped by kMaxListPoints. Weights, control points and fit points are
            // capped by kDxfMaxSplinePoints.
            if (spline.knots.size() < size_t(kMaxListPoints))
                spline.knots.push_back(v);
            break;
        case 41:
            if (weights.size() < size_t(kDxfMaxSplinePoints))
                weights.push_back(v);
            break;
        case 10:
            if (spline.control.size() < size_t(kDxfMaxSplinePoints))
                spline.control.emplace_back(v, 0);
            break;
        case 20:
            if (!spline.control.empty())
                spline.control.back().setY(v);
            break;
        case 11:
            if (spline.fit.size() < size_t(kDxfMaxSplinePoints))
                spline.fit.emplace_back(v, 0);
            break;
        case 21:
            if (!spline.fit.empty())
                spline.fit.back().setY(v);
            break;
        default:
            break;
        }
    }
    // One weight per control point, 1 where none is given; weights beyond the last control
    // point each replace the last one's.
    spline.weights.assign(spline.control.size(), 1.0);
    // For example, 3 control points with weights 2, 3, 4, 5 end up as 2, 3, 5: j=3 is clamped to
    // index 2 and overwrites the 4. Without control points, every weight is ignored.
    for (size_t j = 0; j < weights.size() && !spline.control.empty(); ++j)
        spline.weights[std::min(j, spline.control.size() - 1)] = weights[j];
    emitted();
    m_builder.setAttributes(attributesOf(m_object));
    // The degree (71) defaults to 3 and the flags (70) to 4.
    m_builder.addSpline(m_object.integer(71, 3), m_object.integer(70, 4), std::move(spline));
}

// A multiline: one polyline per element, each vertex moved along its miter by the element's
// offset there (the first parameter of the element at that vertex, scale included).
void Reader::readMLine()
{
    if (!m_object.realsValid())
        return;
    struct Vertex {
        QPointF at;
        QPointF miter;
        std::vector<double> offsets; // one per element
    };
    std::vector<Vertex> vertices;
    bool firstParameter = false;
    const std::vector<Group> &groups = m_object.groups;
    for (size_t i = 0; i < groups.size() && vertices.size() < size_t(kMaxListPoints); ++i) {
        const Group &g = groups[i];
        // A value that does not parse counts as 0.
        const double value = parseReal(g.value).value_or(0);
        if (g.code == 11)
            vertices.push_back({QPointF(value, 0), QPointF(), {}});
        else if (vertices.empty())
            continue;
        else if (g.code == 21)
            vertices.back().at.setY(value);
        else if (g.code == 13)
            vertices.back().miter.setX(value);
        else if (g.code == 23)
            vertices.back().miter.setY(value);
        else if (g.code == 74)
            firstParameter = true;
        else if (g.code == 41 && firstParameter) {
            // At most 16 offsets are kept per vertex.
            if (vertices.back().offsets.size() < 16)
                vertices.back().offsets.push_back(value);
            firstParameter = false;
        }
    }
    if (vertices.size() < 2)
        return;
    // The element count is the fewest offsets any vertex has, so offsets[e] exists at every vertex
    // in the loop below.
    size_t elements = vertices.front().offsets.size();
    for (const Vertex &v : vertices)
        elements = std::min(elements, v.offsets.size());
    // Bit 2 of group 71 marks the multiline as closed.
    const bool closed = (parseInt(m_object.firstOr(71, "0")).value_or(0) & 2) != 0;
    const Attributes common = commonAttributes(m_object);
    std::vector<QPointF> points(vertices.size());
    for (size_t e = 0; e < elements; ++e) {
        for (size_t i = 0; i < vertices.size(); ++i)
            points[i] = vertices[i].at + vertices[i].miter * vertices[i].offsets[e];
        drawPolyline(common, points, closed);
    }
}

void Reader::beginPolyface()
{
    // While this is set, flush() sends each VERTEX here and ends the mesh at the first object that
    // is not a VERTEX.
    m_polyface = true;
    // The POLYLINE's attributes are kept, so every edge is drawn on its layer and in its colour.
    m_polyfaceAttributes = commonAttributes(m_object);
    m_meshPoints.clear();
    m_faceEdges.clear();
}

// A vertex of the mesh (flags 128 + 64) or a face naming up to four of them (128), where a
// negative number hides the edge that starts there.
void Reader::addPolyfaceVertex()
{
    const int flags = parseInt(m_object.firstOr(70, "0")).value_or(0);
    if ((flags & 128) && (flags & 64)) {
        // Mesh points are stored in file order, so face index 1 names the first one.
        if (m_meshPoints.size() < size_t(kDxfMaxPolylineVertices))
            m_meshPoints.emplace_back(parseReal(m_object.firstOr(10, "0")).value_or(0),
                                      parseReal(m_object.firstOr(20, "0")).value_or(0));
        return;
    }
    if (!(flags & 128))
        return;
    int corners[4];
    int count = 0;
    for (int code : {71, 72, 73, 74})
        if (const std::string_view *value = m_object.first(code))
            if (const int index = parseInt(*value).value_or(0); index != 0)
                corners[count++] = index;
    for (int i = 0; i < count && m_faceEdges.size() < size_t(kDxfMaxEntities); ++i) {
        // For example, corners 1, -2, 3 give the edges (1,2) and (1,3): the edge starting at -2 is
        // hidden.
        if (corners[i] < 0 || count < 2)
            continue;
        const int from = std::abs(corners[i]), to = std::abs(corners[(i + 1) % count]);
        // Each edge is stored with its smaller index first, so an edge shared by two faces becomes
        // the same pair.
        m_faceEdges.emplace_back(std::min(from, to), std::max(from, to));
    }
}

void Reader::finishPolyface()
{
    m_polyface = false;
    std::sort(m_faceEdges.begin(), m_faceEdges.end());
    // Sorting and removing duplicates means an edge shared by neighbouring faces is drawn once.
    m_faceEdges.erase(std::unique(m_faceEdges.begin(), m_faceEdges.end()), m_faceEdges.end());
    for (const auto &[from, to] : m_faceEdges) {
        // The indices are checked only here, after all mesh points are in, so a face may name a
        // point that came after it.
        if (from < 1 || to < 1 || size_t(from) > m_meshPoints.size() || size_t(to) > m_meshPoints.size() || from == to)
            continue;
        // Face indices start at 1.
        drawLine(m_meshPoints[size_t(from - 1)], m_meshPoints[size_t(to - 1)], m_polyfaceAttributes);
    }
    m_meshPoints.clear();
    m_faceEdges.clear();
}

// A line drawn for the object being read, on its layer and in its colour.
void Reader::drawLine(QPointF a, QPointF b, const Attributes &attributes)
{
    emitted();
    m_builder.setAttributes(attributes);
    m_builder.addLine(a, b);
}

void Reader::drawPolyline(const Attributes &attributes, const std::vector<QPointF> &points, bool closed,
                          ModelBuilder::Fill fill, bool image)
{
    emitted();
    m_builder.setAttributes(attributes);
    // A closed polyline is begun with flag 1, the same bit readPolyline passes on from group 70.
    m_builder.beginPolyline(closed ? 1 : 0, fill, image);
    for (QPointF p : points)
        m_builder.addVertex(p, 0);
    m_builder.finishPending();
}

} // namespace ecat::picture::dxf
