/*
 * Proposes positions on an illustration from an assembly's drawing and writes the accepted ones.
 * The assembly's direct children come from the work tree, their labels steer the callout search,
 * and matchCallouts pairs callouts with children. Children that already have a position on the
 * illustration are either dropped from the proposals or, when writing, skipped or replaced.
 */
#include "autoplace/auto_positions.h"

#include "autoplace/callout_finder.h"
#include "browser/illustration.h"
#include "picture/picture.h"
#include "store/store.h"

namespace ecat::autoplace {

QList<editing::WorkTreeRow> drawingChildren(store::Store &store, const schema::CatalogTables &tables, int assembly)
{
    QList<editing::WorkTreeRow> children;
    // workTree can yield deeper rows and the assembly itself; only rows whose parent is the
    // assembly are kept.
    for (const editing::WorkTreeRow &row : editing::workTree(store, tables, assembly))
        if (row.parent == assembly && row.child != assembly)
            children << row;
    return children;
}

QSet<int> placedChildren(store::Store &store, const schema::CatalogTables &tables, int illustration)
{
    QSet<int> placed;
    // Positions without a child are not counted.
    for (const browser::Position &p : browser::positionsOf(store, tables, illustration))
        if (p.child)
            placed.insert(*p.child);
    return placed;
}

Matching proposePositions(store::Store &store, const schema::CatalogTables &tables, int assembly, int illustration,
                          const picture::Picture &drawing, bool includePlaced, QString *error)
{
    QList<editing::WorkTreeRow> children = drawingChildren(store, tables, assembly);
    const QList<FoundText> texts = findCallouts(drawing, error, labelOfChildren(children));
    Matching matching = matchCallouts(texts, children, drawing.naturalSize());
    if (!includePlaced) {
        const QSet<int> placed = placedChildren(store, tables, illustration);
        // Placed children leave both the proposals and the missed list, so neither reports them.
        matching.proposals.removeIf([&placed](const Proposal &p) { return placed.contains(p.item.child); });
        matching.missed.removeIf([&placed](const editing::WorkTreeRow &row) { return placed.contains(row.child); });
    }
    return matching;
}

int applyProposals(store::Store &store, const schema::CatalogTables &tables, int illustration,
                   const QList<Proposal> &proposals, bool replace)
{
    // The commit comes only after every proposal is handled, so a throw on the way never reaches
    // it.
    store::Transaction transaction(store);
    const QList<browser::Position> existing = browser::positionsOf(store, tables, illustration);
    QSet<int> placed;
    for (const browser::Position &p : existing)
        if (p.child)
            placed.insert(*p.child);
    int written = 0;
    for (const Proposal &proposal : proposals) {
        // `placed` is built once, before the loop. After a replacement the child is dropped from
        // it, so a second proposal for the same child is added beside the first instead of
        // replacing it.
        if (placed.contains(proposal.item.child)) {
            if (!replace)
                continue;
            for (const browser::Position &p : existing)
                if (p.child == proposal.item.child)
                    editing::deletePosition(store, tables, p.rowId);
            placed.remove(proposal.item.child);
        }
        editing::NewPosition position;
        position.illustration = illustration;
        position.text = proposal.label;
        position.item = proposal.item;
        position.x1 = proposal.x1;
        position.y1 = proposal.y1;
        position.x2 = proposal.x2;
        position.y2 = proposal.y2;
        editing::addPosition(store, tables, position);
        // Counts positions added; deletions are not counted.
        ++written;
    }
    transaction.commit();
    return written;
}

} // namespace ecat::autoplace
