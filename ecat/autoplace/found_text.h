#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <algorithm>
#include <cmath>

// Callouts found on a drawing: texts with the place they point at, in the picture's natural pixels.
namespace ecat::autoplace {

enum class CalloutSource { Vector, Ocr };

struct FoundText {
    QString text;
    QRectF box;            // where the text stands
    QPointF pointed;       // the far end of its leader, else the text's centre
    QPointF attach;        // the leader's end at the text, else the centre
    bool hasLeader = false;
    double score = 0;      // 0..1: how sure the reading and the leader are
    CalloutSource source = CalloutSource::Vector;
};

QString sourceName(CalloutSource source);

// How far a point lies from a text's box (0 inside it): a leader starts within about a text
// height of its text, in a vector drawing and on a scan alike.
inline double distanceToBox(QPointF p, const QRectF &box)
{
    const double dx = std::max({box.left() - p.x(), 0.0, p.x() - box.right()});
    const double dy = std::max({box.top() - p.y(), 0.0, p.y() - box.bottom()});
    return std::hypot(dx, dy);
}

} // namespace ecat::autoplace
