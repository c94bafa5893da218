/*
 * Verifies that each incremental edit of `CatalogTreeModel` leaves the model as a rebuild from the
 * rows would show it. The edits are insert, remove, update and sibling reorder. `EditedModel`
 * pairs the model with a fatal `QAbstractItemModelTester` and an expanded `QTreeView`. Each test
 * edit changes the model and must also change `rows` the same way, so that `reloaded(rows)` gives
 * the expected display. After the edit, persistent indexes, the view's current index and the
 * expanded state must still point at the same child numbers.
 */
#include "browser/catalog_tree_model.h"
#include "browser/tree_data.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace ecat;
using namespace ecat::browser;

namespace {

// `nameSys` becomes `"N<child>"`, which is the text compared by `shown`. A default `QVariant`
// `sortPoz` means no position was given.
TreeRow makeRow(int child, int parent, QVariant sortPoz)
{
    TreeRow r;
    r.child = child;
    r.parent = parent;
    r.nameSys = QStringLiteral("N%1").arg(child);
    r.sortPoz = sortPoz;
    return r;
}

// Roots 1 (SortPoz 0) and 2 (1); under 1: 10, 11, 12, 13 (SortPoz 0–3); under 11: 20, 21;
// under 20: 30.
QVector<TreeRow> baseRows()
{
    return {makeRow(1, -1, 0),  makeRow(2, -1, 1),  makeRow(10, 1, 0), makeRow(11, 1, 1), makeRow(12, 1, 2),
            makeRow(13, 1, 3),  makeRow(20, 11, 0), makeRow(21, 11, 1), makeRow(30, 20, 0)};
}

// The tree as the model shows it: "depth:name" depth first, through index() and rowCount().
QStringList shown(const QAbstractItemModel &model, const QModelIndex &parent = {}, int depth = 0)
{
    // Besides listing rows depth first, it checks that `parent()` of every index returns the index
    // it was reached from.
    QStringList lines;
    for (int r = 0; r < model.rowCount(parent); ++r) {
        const QModelIndex index = model.index(r, 0, parent);
        EXPECT_EQ(model.parent(index), parent);
        lines << QStringLiteral("%1:%2").arg(depth).arg(index.data().toString());
        lines += shown(model, index, depth + 1);
    }
    return lines;
}

// A fresh model on the same rows is the expected state of every edit.
QStringList reloaded(const QVector<TreeRow> &rows)
{
    CatalogTreeModel fresh;
    fresh.setTree(TreeData::fromRows(rows));
    return shown(fresh);
}

struct EditedModel {
    CatalogTreeModel model;
    // Declared after `model`, so the tester exists before any edit and checks every signal the
    // model emits. A failed check is fatal.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    QTreeView view;
    // Each test edit must change this copy the same way it changes the model.
    QVector<TreeRow> rows = baseRows(); // what a reload of the store would read

    EditedModel()
    {
        model.setTree(TreeData::fromRows(rows));
        view.setModel(&model);
        view.expandAll();
    }
    int childOf(const QPersistentModelIndex &index) const { return index.data(CatalogTreeModel::ChildRole).toInt(); }
};

TEST(TreeModelEdits, EachEditShowsWhatAReloadWouldShowAndKeepsPersistentIndexes)
{
    struct Case {
        const char *what;
        std::function<void(EditedModel &)> edit;
        // Persistent indexes on all other numbers must stay valid and keep pointing at the same
        // child.
        QVector<int> goneChildren; // persistent indexes on these become invalid
    };
    const Case cases[] = {
        {"new row without SortPoz goes first among its siblings",
         [](EditedModel &m) {
             // A null `SortPoz` sorts before child 10's 0, so 40 lands at row 0 under root 1.
             const TreeRow r = makeRow(40, 1, {});
             m.rows.append(r);
             const QModelIndex at = m.model.insertTreeRow(r);
             EXPECT_EQ(at.row(), 0);
             EXPECT_EQ(m.model.childAt(at), 40);
             EXPECT_EQ(m.model.childAt(at.parent()), 1);
         },
         {}},
        {"first root in an empty place and a row under a leaf",
         [](EditedModel &m) {
             // 41 goes under leaf 30. 42 becomes a root whose `SortPoz` of 5 puts it after roots 1
             // and 2.
             for (const TreeRow &r : {makeRow(41, 30, {}), makeRow(42, -1, 5)}) {
                 m.rows.append(r);
                 EXPECT_TRUE(m.model.insertTreeRow(r).isValid());
             }
             // These refused inserts are not added to `rows`, so the reload check also proves that
             // nothing changed.
             EXPECT_FALSE(m.model.insertTreeRow(makeRow(43, 999, {})).isValid()) << "no such parent";
             EXPECT_FALSE(m.model.insertTreeRow(makeRow(42, -1, {})).isValid()) << "number taken";
         },
         {}},
        {"a branch removed with its subtree; numbers under it and unknown numbers passed over",
         [](EditedModel &m) {
             // Removing 11 also removes 20, 21 and 30, so the listed 20 and 30 are already gone
             // and 777 is ignored. The mirror drops the four numbers.
             m.model.removeTreeRows({11, 20, 30, 777});
             m.rows.erase(std::remove_if(m.rows.begin(), m.rows.end(),
                                         [](const TreeRow &r) { return QVector<int>{11, 20, 21, 30}.contains(r.child); }),
                          m.rows.end());
         },
         {11, 20, 21, 30}},
        {"last child removed: its parent has no children any more",
         [](EditedModel &m) {
             m.model.removeTreeRows({30});
             m.rows.removeIf([](const TreeRow &r) { return r.child == 30; });
             // Row 20 keeps its place but reports no children.
             EXPECT_FALSE(m.model.hasChildren(m.model.indexOfChild(20)));
         },
         {30}},
        {"changed values; a new SortPoz re-sorts the siblings",
         [](EditedModel &m) {
             // 13 gets `SortPoz` -1 and moves ahead of 10 (0) to row 0. Child 2's parent is given
             // as 1, but the update keeps it a root, and its -5 puts it ahead of root 1.
             TreeRow a = makeRow(13, 1, -1);
             a.nameSys = QStringLiteral("renamed");
             TreeRow b = makeRow(2, -1, -5);
             b.parent = 1; // the parent is not changed by an update
             m.model.updateTreeRows({a, b});
             for (TreeRow &r : m.rows)
                 if (r.child == 13)
                     r = a;
                 else if (r.child == 2)
                     r.sortPoz = -5;
             EXPECT_EQ(m.model.indexOfChild(13).row(), 0);
             EXPECT_EQ(m.model.indexOfChild(13).data().toString(), QStringLiteral("renamed"));
         },
         {}},
        {"a sibling order given: listed first, the rest after, SortPoz 0, 1, 2 …",
         [](EditedModel &m) {
             // 12 and 10 take 0 and 1. 20 is not under 1 and is skipped. The unlisted 11 and 13
             // follow in their old order with 2 and 3.
             m.model.setSiblingOrder(1, {12, 10, 20 /* not a child of 1 */});
             for (TreeRow &r : m.rows)
                 if (r.parent == 1)
                     r.sortPoz = QVector<int>{12, 10, 11, 13}.indexOf(r.child);
             const TreeData &t = m.model.tree();
             EXPECT_EQ(t.rows()[t.indexOf(11)].sortPoz.toInt(), 2);
         },
         {}},
        {"roots reordered", [](EditedModel &m) {
             // Root 2 gets `SortPoz` 0 and root 1 gets 1, so 2 is shown first.
             m.model.setSiblingOrder(-1, {2, 1});
             for (TreeRow &r : m.rows)
                 if (r.parent == -1)
                     r.sortPoz = r.child == 2 ? 0 : 1;
         },
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EditedModel m;
        // Persistent indexes are taken for every base row before the edit, in `baseRows` order.
        QVector<QPersistentModelIndex> held;
        for (const TreeRow &r : m.rows)
            held.append(QPersistentModelIndex(m.model.indexOfChild(r.child)));
        // 21 sits under 11, so the current index and 11's expanded state are checked after each
        // edit.
        m.view.setCurrentIndex(m.model.indexOfChild(21));

        c.edit(m);

        EXPECT_EQ(shown(m.model), reloaded(m.rows));
        for (int i = 0; i < held.size(); ++i) {
            // `held` was filled in `baseRows` order, so position `i` belongs to the i-th base row.
            const int child = baseRows()[i].child;
            if (c.goneChildren.contains(child)) {
                EXPECT_FALSE(held[i].isValid()) << child;
            } else {
                ASSERT_TRUE(held[i].isValid()) << child;
                EXPECT_EQ(m.childOf(held[i]), child);
                EXPECT_EQ(QModelIndex(held[i]), m.model.indexOfChild(child)) << child;
            }
        }
        // Only when 21 survives must the view still have it current and its ancestor 11 expanded.
        if (!c.goneChildren.contains(21)) {
            EXPECT_EQ(m.model.childAt(m.view.currentIndex()), 21);
            EXPECT_TRUE(m.view.isExpanded(m.model.indexOfChild(11)));
        }
    }
}

TEST(TreeModelEdits, ARemovedNumberGivenToANewRowIsANewRow)
{
    EditedModel m;
    // Removing 13 invalidates this index. Reusing the number under root 2 makes a new row there
    // and does not revive the old index.
    const QPersistentModelIndex old(m.model.indexOfChild(13));
    m.model.removeTreeRows({13});
    EXPECT_FALSE(old.isValid());
    const QModelIndex fresh = m.model.insertTreeRow(makeRow(13, 2, {}));
    EXPECT_EQ(m.model.childAt(fresh.parent()), 2);
    // Root 1 is left with 10, 11 and 12.
    EXPECT_EQ(m.model.rowCount(m.model.indexOfChild(1)), 3);
}

} // namespace

namespace {

// Expanding everything keeps a state only for rows with children; a row that gains a child
// opens like any other, and one that loses its last child is a leaf again.
TEST(TreeModelEdits, ExpandAllKeepsLeavesClosedAndALeafThatGainsAChildOpens)
{
    // Only 1, 11 and 20 have children and are expanded. The leaves carry `ItemNeverHasChildren`
    // and stay closed.
    EditedModel m;
    m.view.expandAll();
    for (const int parent : {1, 11, 20})
        EXPECT_TRUE(m.view.isExpanded(m.model.indexOfChild(parent))) << parent;
    for (const int leaf : {2, 10, 12, 13, 21, 30}) {
        EXPECT_FALSE(m.view.isExpanded(m.model.indexOfChild(leaf))) << leaf;
        EXPECT_TRUE(m.model.flags(m.model.indexOfChild(leaf)) & Qt::ItemNeverHasChildren) << leaf;
    }
    EXPECT_FALSE(m.model.flags(m.model.indexOfChild(11)) & Qt::ItemNeverHasChildren);

    // Leaf 12 gains child 40, loses the flag, and can then be expanded.
    ASSERT_TRUE(m.model.insertTreeRow(makeRow(40, 12, 0)).isValid());
    const QModelIndex gained = m.model.indexOfChild(12);
    EXPECT_FALSE(m.model.flags(gained) & Qt::ItemNeverHasChildren);
    m.view.expand(gained);
    EXPECT_TRUE(m.view.isExpanded(gained));

    // Removing 30, 20's only child, sets the flag on 20 again.
    m.model.removeTreeRows({30});
    EXPECT_TRUE(m.model.flags(m.model.indexOfChild(20)) & Qt::ItemNeverHasChildren);
    m.view.collapseAll();
    EXPECT_FALSE(m.view.isExpanded(m.model.indexOfChild(1)));
}

} // namespace
