/*
 * Collects path geometry between beginPath and usePath or selectClipPath, or draws each piece at
 * once when no path is open, and builds elliptical arc outlines. m_pathOpen decides whether
 * moveTo, lineTo and shape add to m_path or go straight to drawShape. usePath and selectClipPath
 * end the bracket and empty m_path: the first hands it to drawShape, the second converts it to
 * device units and hands it to setClipRegion. m_state.current carries the pen position from one
 * call to the next.
 */
#include "picture/metafile_dc.h"

#include <QtMath>
#include <cmath>

namespace ecat::picture::metafile {

void MetafileDc::beginPath()
{
    m_path = QPainterPath();
    m_pathOpen = true;
}

void MetafileDc::abortPath()
{
    m_path = QPainterPath();
    m_pathOpen = false;
}

void MetafileDc::closeFigure()
{
    if (m_pathOpen)
        m_path.closeSubpath();
}

void MetafileDc::usePath(bool fill, bool stroke)
{
    m_pathOpen = false;
    drawShape(m_path, fill, stroke);
    m_path = QPainterPath();
}

void MetafileDc::selectClipPath(int mode)
{
    m_pathOpen = false;
    // The clip is kept in device units and mapped to the target only when applied, so the logical
    // path is converted here.
    const QPainterPath device = toDevice(m_path);
    setClipRegion(&device, mode);
    m_path = QPainterPath();
}

void MetafileDc::shape(const QPainterPath &path, bool fill, bool stroke)
{
    if (m_pathOpen)
        m_path.addPath(path);
    else
        drawShape(path, fill, stroke);
}

void MetafileDc::moveTo(QPointF p)
{
    m_state.current = p;
    if (m_pathOpen)
        m_path.moveTo(p);
}

void MetafileDc::lineTo(QPointF p)
{
    if (m_pathOpen) {
        // A lineTo with no moveTo before it inside a path starts from the current position, as it
        // does outside a path.
        if (m_path.elementCount() == 0)
            m_path.moveTo(m_state.current);
        m_path.lineTo(p);
    } else {
        QPainterPath line(m_state.current);
        line.lineTo(p);
        drawShape(line, false, true);
    }
    m_state.current = p;
}

QPainterPath MetafileDc::arcPath(const QRectF &box, QPointF start, QPointF end, int kind) const
{
    const QRectF r = box.normalized();
    QPainterPath path;
    if (r.width() <= 0 || r.height() <= 0)
        return path;
    const QPointF c = r.center();
    auto angle = [&](QPointF p) {
        // Dividing by the box's size gives the ellipse's parametric angle for points on it. The y
        // difference is negated because device y grows downward while Qt's arc angles turn
        // counter-clockwise.
        return qRadiansToDegrees(std::atan2(-(p.y() - c.y()) / r.height(), (p.x() - c.x()) / r.width()));
    };
    const double a0 = angle(start);
    double sweep = angle(end) - a0;
    // Directions are the device's: a mapping that flips an axis turns them in logical units.
    bool clockwise = m_state.clockwise;
    if (logicalToDevice().determinant() < 0)
        clockwise = !clockwise;
    // The sweep is forced into (0, 360] or [-360, 0), so equal start and end angles draw the whole
    // ellipse. Example: a0 = 90 and an end angle of 0 give a sweep of -90; counter-clockwise it
    // becomes 270.
    if (!clockwise) {
        while (sweep <= 0)
            sweep += 360;
    } else {
        while (sweep >= 0)
            sweep -= 360;
    }
    // Kind 2 is a wedge drawn from the centre. Kind 1 joins the arc's ends with a straight line.
    // Any other kind is an open arc.
    if (kind == 2) {
        path.moveTo(c);
        path.arcTo(r, a0, sweep);
        path.closeSubpath();
    } else {
        path.arcMoveTo(r, a0);
        path.arcTo(r, a0, sweep);
        if (kind == 1)
            path.closeSubpath();
    }
    return path;
}

} // namespace ecat::picture::metafile
