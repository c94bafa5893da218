#pragma once

#include <QPointF>
#include <vector>

// DXF splines flattened into polylines.
namespace ecat::picture {

struct DxfSplineData {
    int degree = 3;
    bool closed = false;
    bool periodic = false;
    std::vector<QPointF> control;
    std::vector<double> weights; // one per control point, else all 1
    std::vector<double> knots;
    std::vector<QPointF> fit;
};

// The curve as points no further than `tolerance` (drawing units) from it; a tolerance of 0
// takes one ten-thousandth of the spline's own size. A knot vector that does not fit the
// control points is replaced by a uniform one (wrapped round for a closed spline); without
// control points the curve runs through the fit points. Closed curves end on their first
// point. Empty when there is nothing to draw.
std::vector<QPointF> flattenDxfSpline(const DxfSplineData &spline, double tolerance = 0);

} // namespace ecat::picture
