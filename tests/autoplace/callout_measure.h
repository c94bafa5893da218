#pragma once

#include "autoplace/found_text.h"
#include "autoplace/position_matching.h"
#include "samples/callout_sheet.h"

#include <QSize>
#include <QStringList>
#include <cmath>

namespace ecat::test {

// How the found callouts of drawings compare with the true ones: a proposal is right when it is
// for the child the callout belongs to and points within 2 % of the diagonal of the true place.
struct CalloutScore {
    int truth = 0;
    int proposed = 0;
    int right = 0;
    double worstRight = 0; // the largest distance of a right proposal, share of the diagonal
    QStringList missed;    // labels of the callouts not found or found wrong

    double recall() const { return truth ? double(right) / truth : 0; }
    double precision() const { return proposed ? double(right) / proposed : 1; }
    void add(const CalloutScore &other)
    {
        truth += other.truth;
        proposed += other.proposed;
        right += other.right;
        worstRight = std::max(worstRight, other.worstRight);
        missed += other.missed;
    }
};

// The children of a sheet: one per callout, in order; designations for a sheet of designations.
inline QList<editing::WorkTreeRow> sheetChildren(const QList<samples::SheetCallout> &callouts, bool designations)
{
    QList<editing::WorkTreeRow> children;
    for (int i = 0; i < callouts.size(); ++i)
        children << editing::WorkTreeRow{i + 1, 0, QStringLiteral("Деталь %1").arg(i + 1),
                                         designations ? callouts[i].label : QString(), QString(), 1.0};
    return children;
}

inline CalloutScore scoreCallouts(const QList<autoplace::FoundText> &found, const QList<samples::SheetCallout> &truth,
                                  QSize natural, bool designations)
{
    const autoplace::Matching matching = autoplace::matchCallouts(found, sheetChildren(truth, designations), natural);
    const double diagonal = std::hypot(natural.width(), natural.height());
    CalloutScore score;
    score.truth = int(truth.size());
    score.proposed = int(matching.proposals.size());
    QList<bool> right(truth.size(), false);
    for (const autoplace::Proposal &p : matching.proposals) {
        const samples::SheetCallout &t = truth[p.item.child - 1];
        const double off = std::hypot(p.x1 - t.pointed.x(), p.y1 - t.pointed.y()) / diagonal;
        if (off <= 0.02) {
            ++score.right;
            right[p.item.child - 1] = true;
            score.worstRight = std::max(score.worstRight, off);
        }
    }
    for (int i = 0; i < truth.size(); ++i)
        if (!right[i])
            score.missed << truth[i].label + (truth[i].leader ? QString() : QStringLiteral("(no leader)"));
    return score;
}

} // namespace ecat::test
