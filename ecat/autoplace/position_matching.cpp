/*
 * Pairs texts found on a drawing with the item's children by comparing callout keys against
 * designations and numbers. Every possible pairing is collected, sorted by preference, and taken
 * greedily, so each child and each text is used at most once. Matched children become proposals
 * whose two points are clamped into the image; unmatched ones go to missed.
 */
#include "autoplace/position_matching.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace ecat::autoplace {

namespace {

struct Pair {
    int child;
    int text;
    bool byDesignation;
    bool leader;
    double score;
    double leaderLength;
};

// Rounds the point and keeps it inside the image: (12.6, -3) in a 10 by 10 image gives (9, 0). The
// max with 0 keeps the range valid for an empty size.
QPoint clamped(QPointF p, QSize natural)
{
    return {std::clamp(int(std::lround(p.x())), 0, std::max(0, natural.width() - 1)),
            std::clamp(int(std::lround(p.y())), 0, std::max(0, natural.height() - 1))};
}

} // namespace

QString calloutKey(const QString &text)
{
    static const QHash<QChar, QChar> lookalikes = {
        {u'А', u'A'}, {u'В', u'B'}, {u'Е', u'E'}, {u'Ё', u'E'}, {u'К', u'K'}, {u'М', u'M'}, {u'Н', u'H'},
        {u'О', u'O'}, {u'Р', u'P'}, {u'С', u'C'}, {u'Т', u'T'}, {u'Х', u'X'}, {u'У', u'Y'}};
    QString key;
    // Upper-casing first lets one table of capitals serve both cases: "в 12" becomes "B12".
    for (QChar c : text.toUpper()) {
        if (c.isSpace())
            continue;
        key += lookalikes.value(c, c);
    }
    return key;
}

std::function<bool(const QString &)> labelOfChildren(const QList<editing::WorkTreeRow> &children)
{
    QSet<QString> keys;
    for (int i = 0; i < children.size(); ++i) {
        const QString designation = children[i].designation.trimmed();
        // Empty designations and "_" give no key, but every child is still known by its number.
        if (!designation.isEmpty() && designation != QLatin1String("_"))
            keys.insert(calloutKey(designation));
        keys.insert(QString::number(i + 1));
    }
    // keys is captured by value, so the test outlives children.
    return [keys](const QString &text) { return keys.contains(calloutKey(text)); };
}

Matching matchCallouts(const QList<FoundText> &texts, const QList<editing::WorkTreeRow> &children, QSize natural)
{
    QHash<QString, QList<int>> byDesignation, byNumber;
    for (int i = 0; i < children.size(); ++i) {
        const QString designation = children[i].designation.trimmed();
        if (!designation.isEmpty() && designation != QLatin1String("_"))
            byDesignation[calloutKey(designation)] << i;
        byNumber[QString::number(i + 1)] << i;
    }
    QList<Pair> pairs;
    for (int t = 0; t < texts.size(); ++t) {
        const QString key = calloutKey(texts[t].text);
        if (key.isEmpty())
            continue;
        const FoundText &f = texts[t];
        const double length = std::hypot(f.pointed.x() - f.attach.x(), f.pointed.y() - f.attach.y());
        // A text matching both a designation and a number yields a pair for each, so either route
        // can claim it.
        for (int c : byDesignation.value(key))
            pairs << Pair{c, t, true, f.hasLeader, f.score, length};
        for (int c : byNumber.value(key))
            pairs << Pair{c, t, false, f.hasLeader, f.score, length};
    }
    // Scores within 1e-9 count as equal. stable_sort leaves fully tied pairs in the order of the
    // texts.
    std::stable_sort(pairs.begin(), pairs.end(), [](const Pair &a, const Pair &b) {
        if (a.byDesignation != b.byDesignation)
            return a.byDesignation;
        if (a.leader != b.leader)
            return a.leader;
        if (std::abs(a.score - b.score) > 1e-9)
            return a.score > b.score;
        return a.leaderLength < b.leaderLength;
    });
    QList<int> textOf(children.size(), -1);
    QList<bool> byDesignationOf(children.size(), false);
    QList<bool> textTaken(texts.size(), false);
    // A pair is taken only if both its child and its text are still free, so an earlier pair
    // claims before any later one.
    for (const Pair &p : std::as_const(pairs)) {
        if (textOf[p.child] >= 0 || textTaken[p.text])
            continue;
        textOf[p.child] = p.text;
        byDesignationOf[p.child] = p.byDesignation;
        textTaken[p.text] = true;
    }

    Matching result;
    for (int c = 0; c < children.size(); ++c) {
        if (textOf[c] < 0) {
            result.missed << children[c];
            continue;
        }
        const FoundText &f = texts[textOf[c]];
        Proposal p;
        p.item = children[c];
        // The label uses the designation only when that was how the text matched, cut to the
        // designation length limit.
        p.label = byDesignationOf[c]
            ? children[c].designation.trimmed().left(editing::positionTextLimit(editing::PositionType::Designation))
            : QString::number(c + 1);
        const QPoint pointed = clamped(f.pointed, natural);
        QPointF label;
        if (f.hasLeader) {
            // The label is drawn beyond this point, away from the pointed place: from the text's
            // side that faces the leader it covers the text.
            const QRectF &b = f.box;
            // Example: box (100,50)-(140,70) with centre (120,60) and pointed (20,200). x is
            // max(100,20) = 100, and y, being below the centre, is the bottom 70, so the label
            // sits at the corner facing the leader.
            label.setX(pointed.x() <= b.center().x() ? std::max(b.left(), double(pointed.x())) : std::min(b.right(), double(pointed.x())));
            label.setY(pointed.y() < b.center().y() ? b.top() : b.bottom());
        } else {
            label = f.box.topRight();
        }
        QPoint end = clamped(label, natural);
        // Keeps the two points distinct: one pixel to the right, or to the left at the last
        // column, so x 9 in width 10 becomes 8.
        if (end == pointed)
            end.rx() += end.x() + 1 < natural.width() ? 1 : -1;
        p.x1 = pointed.x();
        p.y1 = pointed.y();
        p.x2 = end.x();
        p.y2 = end.y();
        p.score = f.score;
        p.source = f.source;
        result.proposals << p;
    }
    return result;
}

} // namespace ecat::autoplace
