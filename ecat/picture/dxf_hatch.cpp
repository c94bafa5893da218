#include "picture/dxf_hatch.h"

#include <algorithm>
#include <cmath>

namespace ecat::picture::dxf {

namespace {

constexpr int kArcSegments = 48;    // of a full circle or ellipse
constexpr int kMostDashes = 64;     // items of one pattern line
constexpr int kMostPatternLines = 64;
constexpr qsizetype kMostFamilyLines = 20'000; // parallel lines of one pattern line

// Reads the groups in order; each take() consumes the next group only when its code matches.
class GroupReader {
public:
    explicit GroupReader(const std::vector<Group> &groups) : m_groups(groups) {}

    bool atEnd() const { return m_at >= m_groups.size(); }
    int peek() const { return atEnd() ? -1 : m_groups[m_at].code; }
    void skip() { ++m_at; }

    std::optional<double> real(int code)
    {
        if (peek() != code)
            return std::nullopt;
        return parseReal(m_groups[m_at++].value);
    }
    // A point from two groups read in order (x first): arguments of one call have no order.
    QPointF point(int xCode, double x0 = 0, double y0 = 0)
    {
        const double x = real(xCode).value_or(x0);
        const double y = real(xCode + 10).value_or(y0);
        return QPointF(x, y);
    }
    std::optional<int> integer(int code)
    {
        if (peek() != code)
            return std::nullopt;
        return parseInt(m_groups[m_at++].value);
    }
    // Moves on to the next group with this code; false when there is none.
    bool seek(int code)
    {
        while (!atEnd() && peek() != code)
            ++m_at;
        return !atEnd();
    }

private:
    const std::vector<Group> &m_groups;
    size_t m_at = 0;
};

double radians(double degrees) { return std::fmod(degrees, 360.0) * M_PI / 180; }

// Points of an elliptic arc c + u·cos t + v·sin t from t0 towards t1, both included.
void appendArc(std::vector<QPointF> &out, QPointF c, QPointF u, QPointF v, double t0, double t1)
{
    // A degenerate arc (a bulge near zero puts its centre at infinity) adds no points.
    for (double value : {c.x(), c.y(), u.x(), u.y(), v.x(), v.y(), t0, t1})
        if (!std::isfinite(value))
            return;
    const double turns = std::min(std::abs(t1 - t0) / (2 * M_PI), 1.0);
    const int n = std::max(2, int(std::ceil(turns * kArcSegments)));
    for (int i = 0; i <= n; ++i) {
        const double t = t0 + (t1 - t0) * i / n;
        out.push_back(c + u * std::cos(t) + v * std::sin(t));
    }
}

// An arc's sweep from start to end angle in its direction (degrees in, radians out).
std::pair<double, double> sweep(double startDeg, double endDeg, bool counterClockwise)
{
    // Clockwise edges store their angles mirrored.
    double t0 = radians(counterClockwise ? startDeg : -startDeg);
    double t1 = radians(counterClockwise ? endDeg : -endDeg);
    if (counterClockwise) {
        while (t1 <= t0)
            t1 += 2 * M_PI;
    } else {
        while (t1 >= t0)
            t1 -= 2 * M_PI;
    }
    return {t0, t1};
}

// The points of a polyline boundary, its bulges flattened into arcs.
void readPolylineLoop(GroupReader &in, std::vector<QPointF> &loop)
{
    const bool hasBulge = in.integer(72).value_or(0) != 0;
    in.integer(73);
    in.integer(93);
    struct Vertex { QPointF p; double bulge; };
    std::vector<Vertex> vertices;
    while (in.peek() == 10 && qsizetype(vertices.size()) < kHatchMostPoints) {
        const QPointF p = in.point(10);
        vertices.push_back({p, hasBulge ? in.real(42).value_or(0) : 0});
    }
    for (size_t i = 0; i < vertices.size(); ++i) {
        const QPointF a = vertices[i].p, b = vertices[(i + 1) % vertices.size()].p;
        const double bulge = vertices[i].bulge;
        loop.push_back(a);
        const double chord = std::hypot(b.x() - a.x(), b.y() - a.y());
        if (bulge == 0 || chord == 0 || std::abs(bulge) > 1e6)
            continue;
        // The arc to the next vertex: its sweep is 4·atan(bulge), counter-clockwise when positive.
        const double angle = 4 * std::atan(bulge);
        const double radius = chord / (2 * std::sin(std::abs(angle) / 2));
        const QPointF dir((b.x() - a.x()) / chord, (b.y() - a.y()) / chord);
        const QPointF normal(-dir.y(), dir.x());
        const double toCentre = radius * std::cos(angle / 2) * (bulge > 0 ? 1 : -1);
        const QPointF centre = (a + b) / 2 + normal * toCentre;
        const double t0 = std::atan2(a.y() - centre.y(), a.x() - centre.x());
        std::vector<QPointF> arc;
        appendArc(arc, centre, QPointF(radius, 0), QPointF(0, radius), t0, t0 + angle);
        if (arc.size() > 2)
            loop.insert(loop.end(), arc.begin() + 1, arc.end() - 1); // its ends are the vertices
    }
}

// One edge of an edge boundary, as points from its start to its end.
std::vector<QPointF> readEdge(GroupReader &in)
{
    std::vector<QPointF> points;
    switch (in.integer(72).value_or(0)) {
    case 1: { // line
        const double x0 = in.real(10).value_or(0), y0 = in.real(20).value_or(0);
        const double x1 = in.real(11).value_or(0), y1 = in.real(21).value_or(0);
        points = {QPointF(x0, y0), QPointF(x1, y1)};
        break;
    }
    case 2: { // circular arc
        const QPointF c = in.point(10);
        const double r = std::abs(in.real(40).value_or(0));
        const double start = in.real(50).value_or(0), end = in.real(51).value_or(360);
        const bool ccw = in.integer(73).value_or(1) != 0;
        const auto [t0, t1] = sweep(start, end, ccw);
        appendArc(points, c, QPointF(r, 0), QPointF(0, r), t0, t1);
        break;
    }
    case 3: { // elliptic arc
        const QPointF c = in.point(10);
        const QPointF major = in.point(11, 1, 0);
        const double ratio = in.real(40).value_or(1);
        const double start = in.real(50).value_or(0), end = in.real(51).value_or(360);
        const bool ccw = in.integer(73).value_or(1) != 0;
        const QPointF minor(-major.y() * ratio, major.x() * ratio);
        const auto [t0, t1] = sweep(start, end, ccw);
        appendArc(points, c, major, minor, t0, t1);
        break;
    }
    case 4: { // spline: through its fit points when it has them, else along its control points
        in.integer(94);
        const bool rational = in.integer(73).value_or(0) != 0;
        in.integer(74);
        const int knots = std::clamp(in.integer(95).value_or(0), 0, 100'000);
        const int controls = std::clamp(in.integer(96).value_or(0), 0, 100'000);
        for (int i = 0; i < knots && in.peek() == 40; ++i)
            in.skip();
        std::vector<QPointF> control;
        for (int i = 0; i < controls && in.peek() == 10; ++i) {
            control.push_back(in.point(10));
            if (rational)
                in.real(42);
        }
        std::vector<QPointF> fit;
        if (in.peek() == 97) {
            const int count = std::clamp(in.integer(97).value_or(0), 0, 100'000);
            for (int i = 0; i < count && in.peek() == 11; ++i)
                fit.push_back(in.point(11));
            for (int code : {12, 22, 13, 23})
                in.real(code);
        }
        points = fit.size() >= 2 ? fit : control;
        break;
    }
    default:
        break;
    }
    return points;
}

void readEdgeLoop(GroupReader &in, std::vector<QPointF> &loop)
{
    const int edges = std::clamp(in.integer(93).value_or(0), 0, 100'000);
    for (int i = 0; i < edges && in.peek() == 72 && qsizetype(loop.size()) < kHatchMostPoints; ++i) {
        std::vector<QPointF> edge = readEdge(in);
        if (edge.empty())
            continue;
        // Writers disagree on the direction of some edges: each goes on from where the last ended.
        if (!loop.empty()) {
            const QPointF last = loop.back();
            const auto distance = [&](QPointF p) { return std::hypot(p.x() - last.x(), p.y() - last.y()); };
            if (distance(edge.back()) < distance(edge.front()))
                std::reverse(edge.begin(), edge.end());
        }
        loop.insert(loop.end(), edge.begin(), edge.end());
    }
}

} // namespace

std::optional<Hatch> parseHatch(const std::vector<Group> &groups)
{
    GroupReader in(groups);
    Hatch hatch;
    // 70 (solid fill) and 91 (the number of loops) come before the loops.
    while (!in.atEnd() && in.peek() != 91) {
        if (in.peek() == 70)
            hatch.solid = in.integer(70).value_or(0) != 0;
        else
            in.skip();
    }
    const int loopCount = std::clamp(in.integer(91).value_or(0), 0, 10'000);
    qsizetype points = 0;
    for (int i = 0; i < loopCount && in.peek() == 92; ++i) {
        const int type = in.integer(92).value_or(0);
        std::vector<QPointF> loop;
        if (type & 2)
            readPolylineLoop(in, loop);
        else
            readEdgeLoop(in, loop);
        // The source objects the loop came from.
        if (in.peek() == 97) {
            const int sources = std::clamp(in.integer(97).value_or(0), 0, 1'000'000);
            for (int k = 0; k < sources && in.peek() == 330; ++k)
                in.skip();
        }
        points += qsizetype(loop.size());
        if (loop.size() >= 3 && points <= kHatchMostPoints)
            hatch.loops.push_back(std::move(loop));
    }
    if (hatch.loops.empty())
        return std::nullopt;

    // The pattern: its lines come with the hatch's scale and angle already applied.
    if (in.seek(78)) {
        const int lines = std::clamp(in.integer(78).value_or(0), 0, kMostPatternLines);
        for (int i = 0; i < lines && in.peek() == 53; ++i) {
            HatchPatternLine line;
            line.angle = radians(in.real(53).value_or(0));
            line.base.setX(in.real(43).value_or(0));
            line.base.setY(in.real(44).value_or(0));
            line.offset.setX(in.real(45).value_or(0));
            line.offset.setY(in.real(46).value_or(0));
            const int dashes = std::clamp(in.integer(79).value_or(0), 0, kMostDashes);
            for (int k = 0; k < dashes && in.peek() == 49; ++k)
                line.dashes.push_back(in.real(49).value_or(0));
            hatch.lines.push_back(std::move(line));
        }
    }
    return hatch;
}

std::vector<QLineF> hatchPatternSegments(const Hatch &hatch, qsizetype most)
{
    std::vector<QLineF> out;
    for (const HatchPatternLine &family : hatch.lines) {
        const QPointF d(std::cos(family.angle), std::sin(family.angle));
        const QPointF n(-d.y(), d.x());
        const double spacing = family.offset.x() * n.x() + family.offset.y() * n.y();
        if (!(std::abs(spacing) > 1e-12))
            continue;
        const double baseN = family.base.x() * n.x() + family.base.y() * n.y();
        double lowN = INFINITY, highN = -INFINITY;
        for (const auto &loop : hatch.loops)
            for (QPointF p : loop) {
                const double v = p.x() * n.x() + p.y() * n.y();
                lowN = std::min(lowN, v);
                highN = std::max(highN, v);
            }
        double k0 = std::ceil((lowN - baseN) / spacing), k1 = std::floor((highN - baseN) / spacing);
        if (k0 > k1)
            std::swap(k0, k1);
        if (k1 - k0 > double(kMostFamilyLines))
            continue; // finer than any screen shows: the family is left out

        double period = 0;
        for (double dash : family.dashes)
            period += std::abs(dash);

        std::vector<double> cuts;
        // Counted in whole steps: with numbers this large, k + 1 may equal k.
        const qint64 lines = qint64(k1 - k0);
        for (qint64 step = 0; step <= lines; ++step) {
            // The k-th line passes through base + k·offset.
            const double k = k0 + double(step);
            const QPointF origin = family.base + family.offset * k;
            cuts.clear();
            for (const auto &loop : hatch.loops) {
                for (size_t i = 0; i < loop.size(); ++i) {
                    const QPointF a = loop[i], b = loop[(i + 1) % loop.size()];
                    const double sa = (a.x() - origin.x()) * n.x() + (a.y() - origin.y()) * n.y();
                    const double sb = (b.x() - origin.x()) * n.x() + (b.y() - origin.y()) * n.y();
                    if ((sa > 0) == (sb > 0))
                        continue; // both on one side (a point on the line counts to one side)
                    const QPointF p = a + (b - a) * (sa / (sa - sb));
                    cuts.push_back((p.x() - origin.x()) * d.x() + (p.y() - origin.y()) * d.y());
                }
            }
            std::sort(cuts.begin(), cuts.end());
            for (size_t i = 0; i + 1 < cuts.size(); i += 2) {
                const double from = cuts[i], to = cuts[i + 1];
                if (period <= 0) {
                    out.emplace_back(origin + d * from, origin + d * to);
                    if (qsizetype(out.size()) >= most)
                        return out;
                    continue;
                }
                // The dashes repeat along the line from its origin; so many repeats that no
                // screen tells them apart are drawn as one line.
                if ((to - from) / period > double(most) || !std::isfinite(std::floor(from / period) * period)
                    || !std::isfinite((to - std::floor(from / period) * period) / period)) {
                    out.emplace_back(origin + d * from, origin + d * to);
                    continue;
                }
                const double first = std::floor(from / period) * period;
                const qint64 repeats = qint64(std::ceil((to - first) / period));
                for (qint64 r = 0; r < repeats; ++r) {
                    double at = first + double(r) * period;
                    for (double dash : family.dashes) {
                        const double length = std::abs(dash);
                        const double a = std::max(at, from), b = std::min(at + length, to);
                        if (dash > 0 && a < b)
                            out.emplace_back(origin + d * a, origin + d * b);
                        else if (dash == 0 && at >= from && at <= to)
                            out.emplace_back(origin + d * at, origin + d * at);
                        at += length;
                    }
                    if (qsizetype(out.size()) >= most)
                        return out;
                }
            }
        }
    }
    return out;
}

} // namespace ecat::picture::dxf
