/*
 * Finds callouts among a vector drawing's texts. Drawn segments are first joined into chains, and
 * the chain ends are bucketed on a grid. For each text, the nearby cells are searched for the
 * closest chain end that leads away from it, giving the attach point and the pointed place.
 */
#include "autoplace/vector_callouts.h"

#include <QHash>
#include <cmath>
#include <limits>

namespace ecat::autoplace {

namespace {

// Segments drawn one by one (a polyline drawn as separate lines, a leader with a shoulder)
// are joined where exactly two ends meet; a third line at a point ends the chains there.
QList<QPolygonF> chains(const QList<QPolygonF> &lines)
{
    // Ends are compared on a quarter-unit grid: 10.1 and 10.05 give lround(40.4) and lround(40.2),
    // both 40, so they meet.
    const auto key = [](QPointF p) { return qMakePair(qint64(std::lround(p.x() * 4)), qint64(std::lround(p.y() * 4))); };
    QHash<QPair<qint64, qint64>, QList<int>> ends;
    for (int i = 0; i < lines.size(); ++i) {
        ends[key(lines[i].first())] << i;
        ends[key(lines[i].last())] << i;
    }
    QList<bool> used(lines.size(), false);
    QList<QPolygonF> result;
    for (int i = 0; i < lines.size(); ++i) {
        if (used[i])
            continue;
        used[i] = true;
        QPolygonF chain = lines[i];
        for (bool forward : {true, false}) {
            // guard caps the steps in each direction at the number of lines.
            for (int guard = 0; guard < lines.size(); ++guard) {
                const QPointF end = forward ? chain.last() : chain.first();
                const QList<int> &here = ends.value(key(end));
                int other = -1;
                // Two entries at an end mean this chain and exactly one other line. With more, the
                // chain stops there.
                if (here.size() == 2)
                    for (int candidate : here)
                        if (!used[candidate])
                            other = candidate;
                if (other < 0)
                    break;
                used[other] = true;
                QPolygonF piece = lines[other];
                if (key(piece.first()) != key(end))
                    std::reverse(piece.begin(), piece.end());
                // Appending drops the piece's first point, which repeats the chain's last.
                if (forward)
                    chain += piece.mid(1);
                else
                    chain = piece.mid(0, piece.size() - 1) + chain;
            }
        }
        result << chain;
    }
    return result;
}

} // namespace

QList<FoundText> vectorCallouts(const VectorContent &content)
{
    const QList<QPolygonF> leaders = chains(content.lines);
    // Chain ends on a grid, so that each text looks only at the ends near it.
    double cell = 8;
    // Cells are at least 8 units and twice the tallest text: with a tallest text of 12 they are
    // 24, so each text's search covers few cells.
    for (const DrawnText &t : content.texts)
        cell = std::max(cell, t.box.height() * 2);
    const auto cellOf = [cell](QPointF p) { return qMakePair(int(std::floor(p.x() / cell)), int(std::floor(p.y() / cell))); };
    QHash<QPair<int, int>, QList<QPair<int, bool>>> grid; // chain, its first end
    for (int i = 0; i < leaders.size(); ++i) {
        grid[cellOf(leaders[i].first())] << qMakePair(i, true);
        grid[cellOf(leaders[i].last())] << qMakePair(i, false);
    }

    QList<FoundText> found;
    for (const DrawnText &t : content.texts) {
        FoundText f;
        f.text = t.text.simplified();
        f.box = t.box;
        f.pointed = f.attach = t.box.center();
        f.source = CalloutSource::Vector;
        const double h = std::max(1.0, t.box.height());
        double best = std::numeric_limits<double>::max();
        // The cells searched cover the box widened by one text height, the farthest a near end may
        // be.
        const auto [cx0, cy0] = cellOf(t.box.topLeft() - QPointF(h, h));
        const auto [cx1, cy1] = cellOf(t.box.bottomRight() + QPointF(h, h));
        for (int cx = cx0; cx <= cx1; ++cx) {
            for (int cy = cy0; cy <= cy1; ++cy) {
                for (const auto &[chain, first] : grid.value(qMakePair(cx, cy))) {
                    const QPolygonF &line = leaders[chain];
                    const QPointF nearEnd = first ? line.first() : line.last();
                    const QPointF farEnd = first ? line.last() : line.first();
                    // A chain end qualifies when it is within h of the box, its other end is at
                    // least h/2 farther, and it is nearer than the best so far. With h 10 and near
                    // 3, a far end at 6 is refused and one at 9 accepted.
                    const double near = distanceToBox(nearEnd, t.box);
                    // Short leaders count too, as long as they lead away from the text.
                    if (near > h || distanceToBox(farEnd, t.box) < near + 0.5 * h || near >= best)
                        continue;
                    best = near;
                    f.hasLeader = true;
                    f.attach = nearEnd;
                    f.pointed = farEnd;
                }
            }
        }
        // Texts without a leader are kept, at their box centre, with a lower score.
        f.score = f.hasLeader ? 1.0 : 0.8;
        found << f;
    }
    return found;
}

} // namespace ecat::autoplace
