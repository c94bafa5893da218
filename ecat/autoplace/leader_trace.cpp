#include "autoplace/leader_trace.h"

#include "autoplace/found_text.h"

#include <QList>
#include <cmath>
#include <limits>

namespace ecat::autoplace {

namespace {

QPointF unit(QPointF v)
{
    const double n = std::hypot(v.x(), v.y());
    return n > 0 ? v / n : QPointF(1, 0);
}

bool darkAt(const DarkMap &map, QPointF p) { return map.at(int(std::lround(p.x())), int(std::lround(p.y()))); }

// Walks along a straight line from `from` in direction `d`: at each step the dark pixel nearest
// the line (up to two pixels aside) is taken, gaps of a few pixels are stepped over, and the
// direction settles on the line's own as the walk gets longer. Lines crossing it cannot lead the
// walk away, since it never leaves its own line. Returns the last dark place reached.
QPointF follow(const DarkMap &map, QPointF from, QPointF d, int limit)
{
    QPointF last = from;
    int missed = 0;
    for (int t = 1; t < limit && missed <= 4; ++t) {
        const QPointF n(-d.y(), d.x());
        const QPointF ideal = from + d * t;
        bool found = false;
        for (int k : {0, 1, -1, 2, -2}) {
            const QPointF c = ideal + n * k;
            if (darkAt(map, c)) {
                last = c;
                found = true;
                break;
            }
        }
        missed = found ? 0 : missed + 1;
        if (found && t % 12 == 0 && std::hypot(last.x() - from.x(), last.y() - from.y()) > 10)
            d = unit(last - from);
    }
    return last;
}

} // namespace

std::optional<TracedLeader> traceLeader(const DarkMap &map, const QRectF &box, double textHeight)
{
    const double h = std::max(4.0, textHeight);
    const double inner = 0.12 * h + 1;
    const double outer = 0.9 * h; // narrow, so that the parts the leader runs to stay out of it
    const QRectF innerBox = box.adjusted(-inner, -inner, inner, inner);
    const QRectF outerBox = box.adjusted(-outer, -outer, outer, outer);
    const QRect scan = outerBox.toAlignedRect().intersected(QRect(0, 0, map.width, map.height));
    if (scan.isEmpty())
        return std::nullopt;

    // Dark pixels of the band, grouped into 8-connected clusters inside it.
    const int w = scan.width();
    std::vector<qint32> cluster(size_t(w) * scan.height(), -1);
    const auto inBand = [&](int x, int y) {
        return scan.contains(x, y) && map.at(x, y) && !innerBox.contains(QPointF(x + 0.5, y + 0.5));
    };
    QList<QList<QPoint>> clusters;
    for (int y = scan.top(); y <= scan.bottom(); ++y) {
        for (int x = scan.left(); x <= scan.right(); ++x) {
            if (!inBand(x, y) || cluster[size_t(y - scan.top()) * w + (x - scan.left())] >= 0)
                continue;
            QList<QPoint> members{QPoint(x, y)};
            cluster[size_t(y - scan.top()) * w + (x - scan.left())] = qint32(clusters.size());
            for (qsizetype i = 0; i < members.size() && members.size() < 4000; ++i) {
                const QPoint m = members[i];
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = m.x() + dx, ny = m.y() + dy;
                        if (!inBand(nx, ny))
                            continue;
                        qint32 &c = cluster[size_t(ny - scan.top()) * w + (nx - scan.left())];
                        if (c >= 0)
                            continue;
                        c = qint32(clusters.size());
                        members << QPoint(nx, ny);
                    }
            }
            clusters << members;
        }
    }

    const QPointF centre = box.center();
    std::optional<TracedLeader> best;
    double bestStart = std::numeric_limits<double>::max();
    double bestLength = 0;
    for (const QList<QPoint> &members : std::as_const(clusters)) {
        if (members.size() < 3)
            continue;
        // The cluster's main axis.
        QPointF mean;
        for (QPoint m : members)
            mean += QPointF(m);
        mean /= double(members.size());
        double sxx = 0, syy = 0, sxy = 0;
        for (QPoint m : members) {
            const QPointF v = QPointF(m) - mean;
            sxx += v.x() * v.x();
            syy += v.y() * v.y();
            sxy += v.x() * v.y();
        }
        const double tr = sxx + syy, det = sxx * syy - sxy * sxy;
        const double l1 = tr / 2 + std::sqrt(std::max(0.0, tr * tr / 4 - det));
        const double l2 = tr - l1;
        if (l1 <= 0 || l2 * 6 > l1)
            continue; // a blob, not a line
        QPointF d = std::abs(sxy) > 1e-9 ? unit(QPointF(l1 - syy, sxy)) : (sxx >= syy ? QPointF(1, 0) : QPointF(0, 1));
        const QPointF out = unit(mean - centre);
        double radial = d.x() * out.x() + d.y() * out.y();
        if (radial < 0) {
            d = -d;
            radial = -radial;
        }
        if (radial < 0.3)
            continue; // runs past the text, not away from it
        // It must reach across the band: from near the text to its outer edge.
        double start = std::numeric_limits<double>::max(), reach = 0;
        QPointF outerMost = QPointF(members.first());
        double outerProjection = -std::numeric_limits<double>::max();
        for (QPoint m : members) {
            const QPointF p(m);
            start = std::min(start, distanceToBox(p, box));
            reach = std::max(reach, distanceToBox(p, box));
            const double projection = p.x() * d.x() + p.y() * d.y();
            if (projection > outerProjection) {
                outerProjection = projection;
                outerMost = p;
            }
        }
        // A thin line on a scan may break up: a piece that starts near the text, points away
        // from it and is followed beyond the band will do.
        if (start > 0.8 * h || reach - start < 0.3 * (outer - inner))
            continue;
        const QPointF end = follow(map, outerMost, d, int(map.width + map.height));
        if (distanceToBox(end, box) < 1.2 * h)
            continue; // too short for a leader
        const double length = std::hypot(end.x() - outerMost.x(), end.y() - outerMost.y()) + (reach - start);
        if (start < bestStart - 0.1 * h || (start < bestStart + 0.1 * h && length > bestLength)) {
            bestStart = start;
            bestLength = length;
            // The attach point: the cluster's pixel nearest the text.
            QPointF attach = mean;
            double nearest = std::numeric_limits<double>::max();
            for (QPoint m : members)
                if (const double dist = distanceToBox(QPointF(m), box); dist < nearest) {
                    nearest = dist;
                    attach = QPointF(m);
                }
            best = TracedLeader{attach, end};
        }
    }
    return best;
}

} // namespace ecat::autoplace
