// Dimensions, leaders, multileaders and feature control frames of a DXF file, drawn through the
// block the file gives for them or worked out from their points: lines, arcs, arrows and texts.

#include "picture/dxf_reader.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cmath>

namespace ecat::picture::dxf {

namespace {

double radians(double degrees)
{
    return std::fmod(degrees, 360.0) * M_PI / 180;
}

QList<QByteArray> splitCells(const QByteArray &row)
{
    QList<QByteArray> cells;
    qsizetype from = 0;
    for (qsizetype at; (at = row.indexOf("%%v", from)) >= 0; from = at + 3)
        cells << row.mid(from, at - from);
    cells << row.mid(from);
    return cells;
}

// A cell's text with each {\Fgdt;x} written as \U+XXXX; `characters` counts what shows.
QByteArray gdtSymbols(const QByteArray &cell, int *characters)
{
    static const char *const signs[26] = {
        "2220", "27C2", "23E5", "2313", "25CB", "2225", "232D", "2197", "232F", "2316", "2312", "24C1", "24C2",
        "2300", nullptr, "24C5", nullptr, "25CE", "24C8", "2330", "23E4", nullptr, nullptr, nullptr, nullptr, nullptr};
    QByteArray out;
    *characters = 0;
    for (qsizetype i = 0; i < cell.size();) {
        if (cell.mid(i, 7) == "{\\Fgdt;" && i + 8 < cell.size() && cell[i + 8] == '}' && cell[i + 7] >= 'a'
            && cell[i + 7] <= 'z' && signs[cell[i + 7] - 'a']) {
            out += QByteArray("\\U+") + signs[cell[i + 7] - 'a'];
            i += 9;
        } else {
            out += cell[i++];
        }
        ++*characters;
    }
    return out;
}

} // namespace

// The drawing's arrow size (the dimension style's, scaled), 0.18 when it says none.
double Reader::arrowSize() const
{
    return (m_arrowSize > 0 ? m_arrowSize : 0.18) * (m_dimScale > 0 ? m_dimScale : 1);
}

double Reader::dimensionTextHeight() const
{
    return (m_textSize > 0 ? m_textSize : 0.18) * (m_dimScale > 0 ? m_dimScale : 1);
}

void Reader::readDimension()
{
    if (!m_object.realsValid())
        return;
    // Drawn through its block, placed at the origin like an insert, when the file has it;
    // otherwise from its definition points.
    const std::string_view *block = m_object.first(2);
    if (block && !trimmed(*block).empty() && m_blockNames.count(upper(trimmed(*block)))) {
        emitted();
        Attributes attributes;
        for (const Group &g : m_object.groups) {
            if (g.code == 8) {
                attributes.layer = cleanText(g.value);
            } else if (g.code == 62 || g.code == 67) {
                const std::optional<int> v = parseInt(g.value);
                if (v && g.code == 62)
                    attributes.colour = *v;
                else if (v)
                    attributes.paperSpace = *v != 0;
            }
        }
        ModelBuilder::Insert insert;
        insert.name = m_object.text(2, "");
        if (insert.name.empty())
            return;
        m_builder.setAttributes(attributes);
        m_builder.addInsert(insert);
        return;
    }
    drawDimensionGeometry();
}

// A leader: its line through its points, with an arrow at the first unless it says none.
void Reader::readLeader()
{
    if (!m_object.realsValid())
        return;
    std::vector<QPointF> points;
    for (const Group &g : m_object.groups) {
        if (g.code == 10) {
            if (points.size() < size_t(kMaxListPoints))
                points.emplace_back(*parseReal(g.value), 0);
        } else if (g.code == 20) {
            if (!points.empty())
                points.back().setY(*parseReal(g.value));
        }
    }
    emitted();
    m_builder.setAttributes(attributesOf(m_object));
    m_builder.beginLeader();
    for (QPointF p : points)
        m_builder.addVertex(p, 0);
    m_builder.finishPending();
    const std::string_view *arrow = m_object.first(71);
    if (points.size() >= 2 && (!arrow || parseInt(*arrow).value_or(1) != 0))
        drawArrow(points[0], points[1], arrowSize(), commonAttributes(m_object));
}

// Linear, aligned, radial, diametric, angular and ordinate dimensions drawn from their
// points: extension lines, the dimension line or arc with its arrows and the measured or
// given text.
void Reader::drawDimensionGeometry()
{
    const auto pointOf = [this](int xCode) { return m_object.pointOf(xCode); };
    const Attributes common = commonAttributes(m_object);
    const int flags = parseInt(m_object.firstOr(70, "0")).value_or(0);
    const int type = flags & 7;
    const double arrow = arrowSize();
    const auto line = [&](QPointF a, QPointF b) { drawLine(a, b, common); };
    double measured = 0;
    double textAngle = 0;
    std::string prefix; // "R" for a radius, the diameter sign's code for a diameter
    std::string suffix;
    int decimals = 2;
    double given = 0; // a measurement the file holds, in the units shown
    const double textHeight = dimensionTextHeight();
    QPointF textAt = pointOf(11);
    // Some writers leave the text point at 0, 0 for the block to place the text: without the
    // block, an arc's text goes just outside its middle.
    const bool textPlaced = (flags & 128) || (m_object.first(11) && textAt != QPointF());
    const auto arcText = [&](QPointF c, double radius, Sweep sweep) {
        if (!textPlaced) {
            const double middle = sweep.start + sweep.sweep / 2;
            textAt = c + QPointF(std::cos(middle), std::sin(middle)) * (radius + textHeight);
        }
        textAngle = readableAngle(std::atan2(textAt.y() - c.y(), textAt.x() - c.x()) - M_PI / 2);
    };
    if (const std::string_view *actual = m_object.first(42))
        given = std::max(0.0, parseReal(*actual).value_or(0));
    if (m_object.type == "ARC_DIMENSION") {
        const QPointF c = pointOf(15), p1 = pointOf(13), p2 = pointOf(14), at = pointOf(10);
        const std::optional<Sweep> sweep = sweepThrough(p1 - c, p2 - c, at - c);
        if (!sweep)
            return;
        const double radius = std::hypot(at.x() - c.x(), at.y() - c.y());
        drawDimensionArc(c, radius, *sweep, p1, p2, common);
        measured = std::hypot(p1.x() - c.x(), p1.y() - c.y()) * sweep->sweep;
        prefix = "\\U+2312";
        arcText(c, radius, *sweep);
    } else if (type == 0 || type == 1) {
        const QPointF p1 = pointOf(13), p2 = pointOf(14), at = pointOf(10);
        QPointF d = type == 1 ? p2 - p1 : QPointF(std::cos(parseReal(m_object.firstOr(50, "0")).value_or(0) * M_PI / 180),
                                                  std::sin(parseReal(m_object.firstOr(50, "0")).value_or(0) * M_PI / 180));
        const double norm = std::hypot(d.x(), d.y());
        if (!(norm > 0))
            return;
        d /= norm;
        const auto onLine = [&](QPointF p) {
            return at + d * ((p.x() - at.x()) * d.x() + (p.y() - at.y()) * d.y());
        };
        const QPointF q1 = onLine(p1), q2 = onLine(p2);
        line(p1, q1);
        line(p2, q2);
        line(q1, q2);
        drawArrow(q1, q2, arrow, common);
        drawArrow(q2, q1, arrow, common);
        measured = std::hypot(q2.x() - q1.x(), q2.y() - q1.y());
        textAngle = readableAngle(std::atan2(d.y(), d.x()));
    } else if (type == 3 || type == 4) {
        const QPointF a = pointOf(10), b = pointOf(15);
        if (a == b)
            return;
        line(a, b);
        drawArrow(b, a, arrow, common);
        if (type == 3)
            drawArrow(a, b, arrow, common);
        measured = std::hypot(b.x() - a.x(), b.y() - a.y());
        prefix = type == 3 ? "%%c" : "R";
    } else if (type == 2 || type == 5) {
        // Two lines (13-14 and 15-10) meeting at their crossing, or a vertex (15) and two
        // points (13, 14); the arc passes through 16 or 10.
        QPointF c, r1, r2, at;
        if (type == 2) {
            const QPointF a1 = pointOf(13), b1 = pointOf(14), a2 = pointOf(15), b2 = pointOf(10);
            const QPointF u = b1 - a1, v = b2 - a2;
            const double det = u.x() * v.y() - u.y() * v.x();
            if (!(std::abs(det) > 1e-12 * (std::hypot(u.x(), u.y()) * std::hypot(v.x(), v.y()))))
                return; // parallel lines make no angle
            const QPointF w = a2 - a1;
            c = a1 + u * ((w.x() * v.y() - w.y() * v.x()) / det);
            at = pointOf(16);
            // Of the four angles the lines make, the one holding the arc point: its sides
            // are u and v with the signs the arc point p = s·u + t·v gives them.
            const QPointF p = at - c;
            const double s = (p.x() * v.y() - p.y() * v.x()) / det, t = (u.x() * p.y() - u.y() * p.x()) / det;
            r1 = s < 0 ? -u : u;
            r2 = t < 0 ? -v : v;
            const auto far = [&](QPointF a, QPointF b, QPointF r) {
                const double da = QPointF::dotProduct(a - c, r), db = QPointF::dotProduct(b - c, r);
                return da > db ? a : b;
            };
            const std::optional<Sweep> sweep = sweepThrough(r1, r2, p);
            if (!sweep)
                return;
            const double radius = std::hypot(p.x(), p.y());
            drawDimensionArc(c, radius, *sweep, far(a1, b1, r1), far(a2, b2, r2), common);
            arcText(c, radius, *sweep);
            measured = sweep->sweep;
        } else {
            c = pointOf(15);
            at = pointOf(10);
            const QPointF p1 = pointOf(13), p2 = pointOf(14);
            const std::optional<Sweep> sweep = sweepThrough(p1 - c, p2 - c, at - c);
            if (!sweep)
                return;
            const double radius = std::hypot(at.x() - c.x(), at.y() - c.y());
            drawDimensionArc(c, radius, *sweep, p1, p2, common);
            arcText(c, radius, *sweep);
            measured = sweep->sweep;
        }
        measured *= 180 / M_PI;
        given *= 180 / M_PI; // held in radians
        suffix = "%%d";
        decimals = 0;
    } else if (type == 6) {
        // The X (flag 64) or Y distance of the feature (13) from the origin (10), on a leader
        // from the feature to its end (14).
        const QPointF origin = pointOf(10), feature = pointOf(13), end = pointOf(14);
        const bool x = flags & 64;
        line(feature, end);
        measured = std::abs(x ? feature.x() - origin.x() : feature.y() - origin.y());
        textAngle = x ? 90 : 0;
    } else {
        return;
    }

    if (given > 0)
        measured = given;
    QString number = QString::number(measured, 'f', decimals);
    while (number.contains(QLatin1Char('.')) && number.endsWith(QLatin1Char('0')))
        number.chop(1);
    if (number.endsWith(QLatin1Char('.')))
        number.chop(1);
    std::string text = prefix + number.toStdString() + suffix;
    // A given text replaces the measurement, or holds it where it says "<>"; a prefix or
    // suffix the given text writes itself around "<>" is not added a second time.
    if (const std::string_view *given = m_object.first(1); given && !given->empty()) {
        std::string replaced(*given);
        if (const size_t at = replaced.find("<>"); at != std::string::npos) {
            const std::string_view before = std::string_view(replaced).substr(0, at);
            const std::string_view after = std::string_view(replaced).substr(at + 2);
            const bool ownPrefix = !prefix.empty() && endsWithNoCase(before, prefix);
            const bool ownSuffix = !suffix.empty() && startsWithNoCase(after, suffix);
            replaced.replace(at, 2, (ownPrefix ? std::string() : prefix) + number.toStdString()
                                        + (ownSuffix ? std::string() : suffix));
        }
        text = replaced;
    }
    if (trimmed(text).empty())
        return;
    drawMText(common, textAt, textHeight, 5, textAngle, text); // centred on its point
}


// Degrees of a text along `radians`, turned so that it reads from the left or from below.
double Reader::readableAngle(double radians)
{
    double degrees = std::remainder(radians * 180 / M_PI, 360.0);
    if (degrees > 90.001 || degrees < -89.999)
        degrees += 180;
    return degrees;
}


// The arc around c from direction r1 to r2 that passes direction p: counter-clockwise from
// r1 when that way holds p, else from r2.
std::optional<Reader::Sweep> Reader::sweepThrough(QPointF r1, QPointF r2, QPointF p)
{
    if (r1 == QPointF() || r2 == QPointF())
        return std::nullopt;
    const double a1 = std::atan2(r1.y(), r1.x()), a2 = std::atan2(r2.y(), r2.x());
    const auto ccw = [](double from, double to) {
        double d = std::fmod(to - from, 2 * M_PI);
        return d < 0 ? d + 2 * M_PI : d;
    };
    const double span = ccw(a1, a2);
    if (!(span > 1e-9))
        return std::nullopt;
    if (p == QPointF() || ccw(a1, std::atan2(p.y(), p.x())) <= span)
        return Sweep{a1, span};
    return Sweep{a2, 2 * M_PI - span};
}


// The arc of an angular or arc-length dimension: the arc with an arrow at each end and
// extension lines from the measured points p1 (at the sweep's start or end) out to it.
void Reader::drawDimensionArc(QPointF c, double radius, Sweep sweep, QPointF p1, QPointF p2,
                              const Attributes &common)
{
    if (!(radius > 0))
        return;
    const auto on = [&](double angle) { return c + QPointF(std::cos(angle), std::sin(angle)) * radius; };
    const double end = sweep.start + sweep.sweep;
    emitted();
    m_builder.setAttributes(common);
    m_builder.addRound(QPointF(finiteOrZero(c.x()), finiteOrZero(c.y())), finiteOrZero(radius),
                       radians(finiteOrZero(sweep.start * 180 / M_PI)), radians(finiteOrZero(end * 180 / M_PI)));
    // Each measured point goes out to the end of the arc on its side.
    const QPointF e1 = on(sweep.start), e2 = on(end);
    const auto distance = [](QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); };
    const bool swapped = distance(p1, e2) + distance(p2, e1) < distance(p1, e1) + distance(p2, e2);
    for (const auto &[p, e] : {std::pair{swapped ? p2 : p1, e1}, std::pair{swapped ? p1 : p2, e2}})
        if (distance(p, e) > radius * 1e-6)
            drawLine(p, e, common);
    const double arrow = arrowSize();
    const double step = std::min(sweep.sweep / 2, arrow / radius);
    drawArrow(e1, on(sweep.start + step), arrow, common);
    drawArrow(e2, on(end - step), arrow, common);
}


void Reader::drawArrow(QPointF tip, QPointF from, double size, const Attributes &common)
{
    const QPointF back = from - tip;
    const double length = std::hypot(back.x(), back.y());
    if (!(length > 0) || !(size > 0))
        return;
    const QPointF along = back / length * size;
    const QPointF across(-along.y() / 6, along.x() / 6);
    emitted();
    m_builder.setAttributes(common);
    const QPointF corners[4] = {tip, tip + along + across, tip + along - across, tip + along - across};
    m_builder.addQuad(corners, DxfKind::Solid, true);
}


// A feature control frame: rows ("^J") of boxes ("%%v"), each with its text, the geometric
// symbols of the GDT font ({\Fgdt;j}) written as the Unicode signs they stand for. The texts
// keep their bytes: the file's code page decodes them later like every other text.
void Reader::readTolerance()
{
    const auto pointOf = [this](int xCode) { return m_object.pointOf(xCode); };
    const std::string_view *given = m_object.first(1);
    if (!given || !m_object.realsValid())
        return;
    const Attributes common = commonAttributes(m_object);
    const double h = dimensionTextHeight();
    const double rowHeight = 2 * h;
    const QPointF origin = pointOf(10);
    QPointF x = pointOf(11);
    if (x.isNull())
        x = QPointF(1, 0);
    x /= std::hypot(x.x(), x.y());
    const QPointF y(-x.y(), x.x());
    const double angle = std::atan2(x.y(), x.x()) * 180 / M_PI;
    const auto line = [&](QPointF a, QPointF b) { drawLine(a, b, common); };
    const QByteArray text = QByteArray::fromRawData(given->data(), qsizetype(given->size()));
    int row = 0;
    for (const QByteArray &rowText : text.split('^')) {
        // Rows are "^J" apart: each piece after the first begins with the J.
        const QByteArray cells = row == 0 ? rowText : rowText.mid(1);
        double left = 0;
        const double top = rowHeight / 2 - row * rowHeight; // the insertion point is the first row's middle
        for (const QByteArray &cell : splitCells(cells)) {
            int characters = 0;
            const QByteArray shown = gdtSymbols(cell.trimmed(), &characters);
            if (shown.isEmpty())
                continue;
            const double width = std::max(rowHeight, characters * h * 0.75 + h);
            const auto at = [&](double u, double v) { return origin + x * u + y * v; };
            line(at(left, top), at(left + width, top));
            line(at(left + width, top), at(left + width, top - rowHeight));
            line(at(left + width, top - rowHeight), at(left, top - rowHeight));
            line(at(left, top - rowHeight), at(left, top));
            const QPointF centre = at(left + width / 2, top - rowHeight / 2);
            drawMText(common, centre, h, 5, angle, shown.toStdString());
            left += width;
        }
        if (++row >= 8)
            break;
    }
}

// A multileader: its leader lines (with their dog-legs and arrows) and its text, from the
// context data that holds where everything lies.
void Reader::readMultiLeader()
{
    if (!m_object.realsValid())
        return;
    const std::vector<Group> &groups = m_object.groups;
    const Attributes common = commonAttributes(m_object);
    double arrow = arrowSize(), textHeight = 0;
    QPointF textAt;
    std::string_view text;
    // Where the reader is: 1 context data, 2 a leader, 3 one of its lines.
    int depth = 0;
    std::vector<QPointF> line;
    QPointF last, dogleg;
    double doglegLength = 0;
    bool hasLast = false;
    qsizetype written = 0;
    // A line runs from its arrow to the leader's last point, then along the dog-leg.
    const auto finishLine = [&] {
        if (hasLast) {
            line.push_back(last);
            if (doglegLength > 0)
                line.push_back(last + dogleg * doglegLength);
        }
        if (line.size() >= 2 && written++ < kMaxListPoints) {
            drawPolyline(common, line, false);
            drawArrow(line[0], line[1], arrow, common);
        }
        line.clear();
    };
    for (size_t i = 0; i < groups.size(); ++i) {
        const Group &g = groups[i];
        const std::string_view value = trimmed(g.value);
        const auto real = [&] { return parseReal(g.value).value_or(0); };
        const auto y = [&](int code) {
            return i + 1 < groups.size() && groups[i + 1].code == code ? parseReal(groups[i + 1].value).value_or(0) : 0.0;
        };
        if (g.code == 300 && value == "CONTEXT_DATA{")
            depth = 1;
        else if (g.code == 302 && value == "LEADER{")
            depth = 2, hasLast = false, doglegLength = 0, dogleg = QPointF();
        else if (g.code == 304 && value == "LEADER_LINE{")
            depth = 3, line.clear();
        else if (g.code == 305 && depth == 3) {
            finishLine();
            depth = 2;
        } else if (g.code == 303 && depth == 2)
            depth = 1;
        else if (g.code == 301)
            depth = 0;
        else if (depth == 3 && g.code == 10)
            line.emplace_back(real(), y(20));
        else if (depth == 2 && g.code == 10)
            last = QPointF(real(), y(20)), hasLast = true;
        else if (depth == 2 && g.code == 11)
            dogleg = QPointF(real(), y(21));
        else if (depth == 2 && g.code == 40)
            doglegLength = real();
        else if (depth == 1 && g.code == 140 && real() > 0)
            arrow = real();
        else if (depth == 1 && g.code == 41)
            textHeight = real();
        else if (depth == 1 && g.code == 12)
            textAt = QPointF(real(), y(22));
        else if (depth == 1 && g.code == 304)
            text = g.value;
    }
    if (!text.empty() && textHeight > 0) {
        drawMText(common, textAt, textHeight, 1, std::nullopt, std::string(text));
    }
}

} // namespace ecat::picture::dxf
