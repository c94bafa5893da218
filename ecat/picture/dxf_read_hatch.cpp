// Hatches and wipeouts of a DXF file: the loops of a solid fill as filled polygons, the lines of
// a pattern as the pieces that lie inside the loops (dxf_hatch.h), the area a wipeout masks as a
// polygon filled with the ground's white.

#include "picture/dxf_hatch.h"
#include "picture/dxf_reader.h"

namespace ecat::picture::dxf {

void Reader::readHatch()
{
    if (!m_object.realsValid() || m_hatchSegments >= kMaxHatchSegments)
        return;
    const std::optional<Hatch> hatch = parseHatch(m_object.groups);
    if (!hatch)
        return;
    const Attributes common = commonAttributes(m_object);
    const std::string_view *extrusionZ = m_object.first(230);
    const double mirror = extrusionZ && parseReal(*extrusionZ).value_or(1) < 0 ? -1 : 1;
    if (hatch->solid) {
        bool first = true;
        std::vector<QPointF> points;
        for (const std::vector<QPointF> &loop : hatch->loops) {
            points.clear();
            for (QPointF p : loop)
                points.emplace_back(mirror * p.x(), p.y());
            drawPolyline(common, points, true, first ? ModelBuilder::Fill::First : ModelBuilder::Fill::More);
            first = false;
        }
        return;
    }
    std::vector<QLineF> pieces =
        hatchPatternSegments(*hatch, std::min<qint64>(kHatchMostSegments, kMaxHatchSegments - m_hatchSegments));
    if (pieces.empty())
        return;
    m_hatchSegments += qint64(pieces.size());
    if (mirror < 0)
        for (QLineF &piece : pieces)
            piece = QLineF(-piece.x1(), piece.y1(), -piece.x2(), piece.y2());
    emitted();
    m_builder.setAttributes(common);
    m_builder.addLines(pieces);
}

// A wipeout: the polygon it masks. Its clip vertices are pixels of an image whose origin is the
// top-left pixel's centre, y down; the image spans u and v from the insertion point.
void Reader::readWipeout()
{
    if (!m_object.realsValid())
        return;
    const QPointF origin = m_object.pointOf(10), u = m_object.pointOf(11), v = m_object.pointOf(12),
                  size = m_object.pointOf(13);
    const std::vector<Group> &groups = m_object.groups;
    std::vector<QPointF> clip;
    for (size_t i = 0; i + 1 < groups.size() && clip.size() < size_t(kMaxListPoints); ++i)
        if (groups[i].code == 14 && groups[i + 1].code == 24)
            clip.emplace_back(parseReal(groups[i].value).value_or(0), parseReal(groups[i + 1].value).value_or(0));
    const double w = size.x() > 0 ? size.x() : 1, h = size.y() > 0 ? size.y() : 1;
    if (clip.size() == 2) // a rectangle by two corners
        clip = {clip[0], QPointF(clip[1].x(), clip[0].y()), clip[1], QPointF(clip[0].x(), clip[1].y())};
    if (clip.size() < 3)
        clip = {QPointF(-0.5, -0.5), QPointF(w - 0.5, -0.5), QPointF(w - 0.5, h - 0.5), QPointF(-0.5, h - 0.5)};
    for (QPointF &p : clip)
        p = origin + u * (p.x() + 0.5) + v * (h - 0.5 - p.y());
    drawPolyline(commonAttributes(m_object), clip, true, ModelBuilder::Fill::Mask);
}

} // namespace ecat::picture::dxf
