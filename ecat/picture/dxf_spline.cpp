#include "picture/dxf_spline.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

namespace ecat::picture {

namespace {

constexpr int kMaxDegree = 16;
constexpr int kPiecesPerSpan = 4;  // even a flat-looking span is cut this often: weights can hide a bend
constexpr int kMaxDepth = 8;       // halvings of one piece
constexpr size_t kMaxPoints = 200'000;

// A B-spline ready to evaluate: control points (wrapped round for a periodic one), weights,
// a knot vector of control + degree + 1 values and the parameter range the curve covers.
struct Curve {
    int p = 3;
    std::vector<QPointF> control;
    std::vector<double> weights;
    std::vector<double> knots;
    double u0 = 0, u1 = 1;

    QPointF at(double u) const
    {
        const int n = int(control.size());
        // The span holding u: knots[k] <= u < knots[k + 1], the last one for the end.
        const auto first = knots.begin() + p, last = knots.begin() + n;
        int k = int(std::upper_bound(first, last, u) - knots.begin()) - 1;
        k = std::clamp(k, p, n - 1);
        double x[kMaxDegree + 1], y[kMaxDegree + 1], w[kMaxDegree + 1];
        for (int j = 0; j <= p; ++j) {
            const size_t i = size_t(k - p + j);
            w[j] = weights[i];
            x[j] = control[i].x() * w[j];
            y[j] = control[i].y() * w[j];
        }
        for (int r = 1; r <= p; ++r) {
            for (int j = p; j >= r; --j) {
                const size_t i = size_t(k - p + j);
                const double span = knots[i + size_t(p + 1 - r)] - knots[i];
                const double a = span > 0 ? (u - knots[i]) / span : 0;
                x[j] = (1 - a) * x[j - 1] + a * x[j];
                y[j] = (1 - a) * y[j - 1] + a * y[j];
                w[j] = (1 - a) * w[j - 1] + a * w[j];
            }
        }
        return w[p] != 0 ? QPointF(x[p] / w[p], y[p] / w[p]) : QPointF(x[p], y[p]);
    }
};

bool rising(const std::vector<double> &knots)
{
    for (size_t i = 0; i < knots.size(); ++i)
        if (!std::isfinite(knots[i]) || (i > 0 && knots[i] < knots[i - 1]))
            return false;
    return true;
}

// The first `extra` control points again at the end, so the curve runs round.
void wrap(Curve &c, int extra)
{
    const size_t n = c.control.size();
    for (int i = 0; i < extra; ++i) {
        c.control.push_back(c.control[size_t(i) % n]);
        c.weights.push_back(c.weights[size_t(i) % n]);
    }
}

// A periodic knot vector for the wrapped curve from the n + 1 knots of one period.
bool periodicKnots(Curve &c, const std::vector<double> &period, size_t n)
{
    if (period.size() < n + 1 || !(period[n] > period[0]))
        return false;
    const int p = c.p;
    std::vector<double> spans(n);
    for (size_t i = 0; i < n; ++i)
        spans[i] = period[i + 1] - period[i];
    c.knots.assign(n + size_t(2 * p) + 1, 0);
    for (size_t i = 0; i <= n; ++i)
        c.knots[size_t(p) + i] = period[i];
    for (int m = 1; m <= p; ++m) {
        c.knots[size_t(p - m)] = c.knots[size_t(p - m + 1)] - spans[(n - size_t(m) % n) % n];
        c.knots[size_t(p) + n + size_t(m)] = c.knots[size_t(p) + n + size_t(m) - 1] + spans[size_t(m - 1) % n];
    }
    c.u0 = period[0];
    c.u1 = period[n];
    return true;
}

bool prepare(const DxfSplineData &s, Curve &c)
{
    const size_t n = s.control.size();
    if (n < 2)
        return false;
    c.p = std::clamp(s.degree, 1, std::min(kMaxDegree, int(n) - 1));
    const int p = c.p;
    c.control = s.control;
    c.weights = s.weights;
    if (c.weights.size() != n || !std::all_of(c.weights.begin(), c.weights.end(), [](double w) { return std::isfinite(w) && w > 0; }))
        c.weights.assign(n, 1.0);
    const std::vector<double> &k = s.knots;
    const bool knotsRise = rising(k);
    const bool fits = knotsRise && k.size() == n + size_t(p) + 1 && k[size_t(p)] < k[n];
    // Control points that end on the first one, or repeat the first `p` at the end, close the
    // curve themselves.
    bool wrapped = s.control.front() == s.control.back();
    if (!wrapped && n > size_t(2 * p)) {
        wrapped = true;
        for (size_t i = 0; i < size_t(p) && wrapped; ++i)
            wrapped = s.control[n - size_t(p) + i] == s.control[i];
    }
    const bool runsRound = (s.closed || s.periodic) && !wrapped;
    if (runsRound) {
        const bool clamped = fits && k[0] == k[size_t(p)];
        if (knotsRise && k.size() == n + 1 && periodicKnots(c, k, n)) {
            wrap(c, p);
            return true;
        }
        if (knotsRise && k.size() == n + size_t(2 * p) + 1 && k[size_t(p)] < k[n + size_t(p)]) {
            wrap(c, p);
            c.knots = k;
            c.u0 = k[size_t(p)];
            c.u1 = k[n + size_t(p)];
            return true;
        }
        if (fits && !(s.periodic && !clamped)) { // a clamped curve closes through its points
            c.knots = k;
            c.u0 = k[size_t(p)];
            c.u1 = k[n];
            return true;
        }
        std::vector<double> period(n + 1);
        for (size_t i = 0; i <= n; ++i)
            period[i] = fits ? k[i] : double(i);
        if (!periodicKnots(c, period, n)) {
            for (size_t i = 0; i <= n; ++i)
                period[i] = double(i);
            periodicKnots(c, period, n);
        }
        wrap(c, p);
        return true;
    }
    if (fits) {
        c.knots = k;
        c.u0 = k[size_t(p)];
        c.u1 = k[n];
        return true;
    }
    // Clamped and uniform: the curve starts and ends on the end points.
    c.knots.clear();
    for (int i = 0; i <= p; ++i)
        c.knots.push_back(0);
    for (size_t i = 1; i + size_t(p) < n; ++i)
        c.knots.push_back(double(i));
    for (int i = 0; i <= p; ++i)
        c.knots.push_back(double(n - size_t(p)));
    c.u0 = 0;
    c.u1 = double(n - size_t(p));
    return true;
}

double distanceToChord(QPointF q, QPointF a, QPointF b)
{
    const QPointF d = b - a;
    const double l2 = QPointF::dotProduct(d, d);
    if (l2 == 0)
        return QLineF(q, a).length();
    const double t = std::clamp(QPointF::dotProduct(q - a, d) / l2, 0.0, 1.0);
    return QLineF(q, a + d * t).length();
}

// Adds the points after `a` up to and including `b`, halving where the curve leaves the chord.
template <typename F>
void adapt(const F &f, double ua, double ub, QPointF a, QPointF b, double tolerance, int depth, std::vector<QPointF> &out)
{
    const double um = (ua + ub) / 2;
    const QPointF m = f(um);
    if (depth < kMaxDepth && out.size() < kMaxPoints && distanceToChord(m, a, b) > tolerance) {
        adapt(f, ua, um, a, m, tolerance, depth + 1, out);
        adapt(f, um, ub, m, b, tolerance, depth + 1, out);
        return;
    }
    out.push_back(b);
}

template <typename F>
void flattenRange(const F &f, double u0, double u1, double tolerance, std::vector<QPointF> &out)
{
    QPointF from = f(u0);
    if (out.empty())
        out.push_back(from);
    for (int i = 1; i <= kPiecesPerSpan; ++i) {
        const double u = i == kPiecesPerSpan ? u1 : u0 + (u1 - u0) * i / kPiecesPerSpan;
        const QPointF to = f(u);
        adapt(f, u0 + (u1 - u0) * (i - 1) / kPiecesPerSpan, u, from, to, tolerance, 0, out);
        from = to;
    }
}

double ownSize(const std::vector<QPointF> &points)
{
    double minX = points[0].x(), maxX = minX, minY = points[0].y(), maxY = minY;
    for (const QPointF &p : points) {
        minX = std::min(minX, p.x()), maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y()), maxY = std::max(maxY, p.y());
    }
    return std::hypot(maxX - minX, maxY - minY);
}

// A Catmull-Rom curve through the fit points, round to the first for a closed spline.
std::vector<QPointF> throughFitPoints(const DxfSplineData &s, double tolerance)
{
    std::vector<QPointF> fit = s.fit;
    const bool closed = s.closed && fit.size() > 2;
    if (closed && fit.front() == fit.back())
        fit.pop_back();
    const size_t n = fit.size();
    const auto point = [&](qint64 i) {
        if (closed)
            return fit[size_t((i % qint64(n) + qint64(n)) % qint64(n))];
        return fit[size_t(std::clamp<qint64>(i, 0, qint64(n) - 1))];
    };
    std::vector<QPointF> out;
    const size_t segments = closed ? n : n - 1;
    for (size_t i = 0; i < segments && out.size() < kMaxPoints; ++i) {
        const QPointF p0 = point(qint64(i) - 1), p1 = point(qint64(i)), p2 = point(qint64(i) + 1), p3 = point(qint64(i) + 2);
        const auto f = [&](double t) {
            const double t2 = t * t, t3 = t2 * t;
            return 0.5 * (2 * p1 + (p2 - p0) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t2 + (3 * p1 - p0 - 3 * p2 + p3) * t3);
        };
        flattenRange(f, 0, 1, tolerance, out);
    }
    return out;
}

} // namespace

std::vector<QPointF> flattenDxfSpline(const DxfSplineData &spline, double tolerance)
{
    Curve c;
    const bool curve = prepare(spline, c);
    const std::vector<QPointF> &own = curve ? spline.control : spline.fit;
    if (own.size() < 2)
        return {};
    if (!(tolerance > 0))
        tolerance = ownSize(own) * 1e-4;
    if (!(tolerance > 0) || !std::isfinite(tolerance))
        return own;
    if (!curve)
        return throughFitPoints(spline, tolerance);
    std::vector<QPointF> out;
    const auto f = [&](double u) { return c.at(u); };
    // Span by span, so that no bend between two knots is stepped over.
    double from = c.u0;
    for (size_t i = 0; i < c.knots.size() && out.size() < kMaxPoints; ++i) {
        const double k = c.knots[i];
        if (k <= from || k >= c.u1)
            continue;
        flattenRange(f, from, k, tolerance, out);
        from = k;
    }
    flattenRange(f, from, c.u1, tolerance, out);
    return out;
}

} // namespace ecat::picture
