#pragma once

#include "picture/dxf_groups.h"

#include <QLineF>
#include <QPointF>
#include <optional>
#include <vector>

// HATCH entities: their boundary loops flattened into polygons and their pattern lines cut to
// the area those loops enclose (even-odd, so islands stay open).
namespace ecat::picture::dxf {

struct HatchPatternLine {
    double angle = 0;          // radians
    QPointF base;
    QPointF offset;            // from one line of the family to the next
    std::vector<double> dashes; // > 0 drawn, < 0 gap, 0 a dot; empty: a continuous line
};

struct Hatch {
    bool solid = false;
    std::vector<std::vector<QPointF>> loops; // closed polygons, in the hatch's plane
    std::vector<HatchPatternLine> lines;
};

// Most points, loops and pattern pieces one hatch may make: a hostile file cannot take more.
inline constexpr qsizetype kHatchMostPoints = 200'000;
inline constexpr qsizetype kHatchMostSegments = 200'000;

// The hatch of one HATCH object's groups (in file order, after its 0 group); none when it has
// no usable loop.
std::optional<Hatch> parseHatch(const std::vector<Group> &groups);

// The pieces of the pattern lines inside the loops, at most `most` of them; a dot is a piece of
// length zero.
std::vector<QLineF> hatchPatternSegments(const Hatch &hatch, qsizetype most = kHatchMostSegments);

} // namespace ecat::picture::dxf
