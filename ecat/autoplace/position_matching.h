#pragma once

#include "autoplace/found_text.h"
#include "editing/hotspot_positions.h"

#include <QSize>
#include <functional>

namespace ecat::autoplace {

// A position proposed for a child of the drawing's item.
struct Proposal {
    editing::WorkTreeRow item;
    QString label;          // the position text: the child's designation or its number
    int x1 = 0, y1 = 0;     // the pointed place
    int x2 = 0, y2 = 0;     // the label's place, so that the label covers the found text
    double score = 0;
    CalloutSource source = CalloutSource::Vector;
};

struct Matching {
    QList<Proposal> proposals;          // in the children's order
    QList<editing::WorkTreeRow> missed; // children no text was found for
};

// What a text is compared by: without spaces, upper case, Cyrillic letters that look like
// Latin ones taken as those (a drawing may use either alphabet for the same code).
QString calloutKey(const QString &text);

// Matches found texts with children: a text whose key equals a child's designation, or its
// number (its place among the children, from 1), is a candidate for it; designations first,
// then texts with a leader, then the surer reading, then the shorter leader. One text per
// child and one child per text.
Matching matchCallouts(const QList<FoundText> &texts, const QList<editing::WorkTreeRow> &children, QSize natural);

// Whether a text's key is a designation or a number of one of the children.
std::function<bool(const QString &)> labelOfChildren(const QList<editing::WorkTreeRow> &children);

} // namespace ecat::autoplace
