/*
 * Tests the editing layer directly against a store: adding tree rows, deleting branches with their
 * cascade into linked tables, and reordering siblings through SortPoz. The fixture catalog repeats
 * one assembly under two roots, so a delete must find every occurrence through the shared item key
 * (FNN) and not through the row number. Helpers read state back from the database (treeRows,
 * linkedRows, sortPozUnder) and in display order through TreeData (shownUnder). everything() dumps
 * every table a delete or reorder can touch, so a failing operation can be checked for a full
 * rollback. Reorder tests call beginSiblingDrag before dropSibling, because it renumbers the tree
 * when needed and fills the temp sort table.
 */
#include "catalog/catalog_lifecycle.h"
#include "browser/tree_data.h"
#include "editing/branch_delete.h"
#include "editing/sibling_order.h"
#include "editing/tree_rows.h"
#include "store/catalog_schema.h"
#include "store/store.h"
#include "store/store_error.h"
#include "temp_workspace.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

using namespace ecat;

namespace {

// Two roots; the assembly "Мост" occurs under both, the part "Болт" under each "Мост" and once
// more directly under "Машина":
//   1 Машина            2 Прицеп
//     5 Болт              20 Мост
//     10 Мост               21 Болт
//       11 Болт               22 Шайба
//         13 Шайба
//       12 Гайка
class TreeEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store.connect(workspace.dataFolder());
        tables = catalog::createCatalog(store, QStringLiteral("Тягач"), QStringLiteral("Tractor"));
        // The temp sort table must exist because beginSiblingDrag uses it as its work table and
        // everything() dumps it.
        store.createTable(schema::tempSortTable()); // as start-up leaves it
        struct Row { int child; int parent; const char *name; int sortPoz; };
        for (const Row &r : {Row{1, -1, "Машина", 0}, Row{2, -1, "Прицеп", 1}, Row{5, 1, "Болт", 0},
                             Row{10, 1, "Мост", 1}, Row{11, 10, "Болт", 0}, Row{13, 11, "Шайба", 0},
                             Row{12, 10, "Гайка", 1}, Row{20, 2, "Мост", 0}, Row{21, 20, "Болт", 0},
                             Row{22, 21, "Шайба", 0}}) {
            const QString name = QString::fromUtf8(r.name);
            // FNN is built as the name plus "#_", so both "Мост" rows share one item key and all
            // three "Болт" rows share another; that shared key is what deleteBranch matches
            // occurrences on.
            store.insertRow(tables.tree,
                            {QStringLiteral("Child"), QStringLiteral("Parent"), QStringLiteral("NameSys"),
                             QStringLiteral("Obozn"), QStringLiteral("FNN"), QStringLiteral("SortPoz")},
                            QVariantList{r.child, r.parent, name, QStringLiteral("_"), QString(name + QStringLiteral("#_")), r.sortPoz});
        }
        // A picture link for every row, keyed by its item; one of the Bolt's rows also carries a
        // link under another key, which the occurrence rule leaves alone.
        QSqlQuery q = store.exec(QStringLiteral("SELECT Child, FNN FROM \"%1\"").arg(tables.tree));
        QList<QVariantList> links;
        while (q.next())
            links.append({q.value(0), q.value(1), q.value(0).toInt() * 10});
        // Row 11 gets a second link under an unrelated key; the occurrence delete must remove only
        // links under the row's own key.
        links.append({11, QStringLiteral("Старый#_"), 999});
        for (const QVariantList &link : links)
            store.insertRow(tables.pictureLinks, {QStringLiteral("ChildD"), QStringLiteral("FNNRDL"), QStringLiteral("NmRis")},
                            link);
        // A hotspot, a price and a Parts value all refer to the "Мост" item; the root-delete test
        // checks that all three survive.
        store.insertRow(tables.positions,
                        {QStringLiteral("RisL"), QStringLiteral("FNNL"), QStringLiteral("ChildL"), QStringLiteral("Poz"),
                         QStringLiteral("X1"), QStringLiteral("X2"), QStringLiteral("Y1"), QStringLiteral("Y2")},
                        {100, QStringLiteral("Мост#_"), 10, QStringLiteral("1"), 1, 2, 3, 4});
        store.insertRow(tables.prices, {QStringLiteral("FNNPr")}, {QStringLiteral("Мост#_")});
        store.insertRow(QStringLiteral("Parts"), {QStringLiteral("FNNP"), QStringLiteral("Har"), QStringLiteral("Znach")},
                        {QStringLiteral("Мост#_"), 1, QStringLiteral("5")});
    }

    QList<int> numbers(const QString &sql)
    {
        QList<int> result;
        QSqlQuery q = store.exec(sql);
        while (q.next())
            result << q.value(0).toInt();
        return result;
    }
    QList<int> treeRows() { return numbers(QStringLiteral("SELECT Child FROM \"%1\" ORDER BY Child").arg(tables.tree)); }
    QList<int> linkedRows()
    {
        return numbers(QStringLiteral("SELECT ChildD FROM \"%1\" ORDER BY ChildD, NmRis").arg(tables.pictureLinks));
    }
    // The children of a parent in the order the tree shows them.
    QList<int> shownUnder(int parent)
    {
        // Loading through TreeData yields the order the browser shows, in which rows with a null
        // SortPoz come first, rather than raw SQL order.
        const browser::TreeData tree = browser::TreeData::load(store, tables.tree);
        QList<int> children;
        for (int row : tree.childrenOf(parent))
            children << tree.rows()[row].child;
        return children;
    }
    QList<int> sortPozUnder(int parent)
    {
        // The sorted SortPoz values let a test check that a reorder leaves consecutive places
        // 0..n-1 with no gap or duplicate.
        return numbers(QStringLiteral("SELECT SortPoz FROM \"%1\" WHERE Parent = %2 ORDER BY SortPoz").arg(tables.tree).arg(parent));
    }
    // Every row of every table a delete may touch, for before/after comparisons.
    QStringList everything()
    {
        QStringList lines;
        for (const QString &table : {tables.tree, tables.pictureLinks, tables.positions, tables.prices,
                                     QStringLiteral("Parts"), schema::kTempSortTable}) {
            // Ordering by rowid makes two dumps of unchanged tables match line by line.
            QSqlQuery q = store.exec(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table));
            while (q.next()) {
                QStringList values{table};
                for (int i = 0; i < q.record().count(); ++i)
                    values << q.value(i).toString();
                lines << values.join(QLatin1Char('|'));
            }
        }
        return lines;
    }
    // The added rows get Child first..first+count-1 and SortPoz 0..count-1, with no name or FNN,
    // so they carry no item key.
    void addSiblings(int parent, int first, int count)
    {
        for (int i = 0; i < count; ++i)
            store.insertRow(tables.tree, {QStringLiteral("Child"), QStringLiteral("Parent"), QStringLiteral("SortPoz")},
                            QVariantList{first + i, parent, i});
    }

    test::TempWorkspace workspace;
    store::Store store;
    schema::CatalogTables tables;
};

TEST_F(TreeEditTest, NewRowsTakeTheNextKeyAndTheirPlace)
{
    const schema::CatalogTables empty = catalog::createCatalog(store, QStringLiteral("Пустой"), QStringLiteral("Empty"));
    // A tree with no rows hands out key 0 first.
    EXPECT_EQ(editing::newChildKey(store, empty.tree), 0);
    // An empty tree: the first level is the only place, the sub-level has no current row.
    EXPECT_EQ(editing::parentForNewRow(std::nullopt, editing::AddPlace::CurrentLevel), -1);
    EXPECT_EQ(editing::parentForNewRow(std::nullopt, editing::AddPlace::UnderCurrent), std::nullopt);
    // A new row starts with no SortPoz and an empty FNN, so it has no item key until it is edited.
    const browser::TreeRow first = editing::addTreeRow(store, empty.tree, -1);
    EXPECT_EQ(first.child, 0);
    EXPECT_EQ(first.parent, -1);
    EXPECT_TRUE(first.sortPoz.isNull());
    EXPECT_TRUE(first.fnn.isEmpty());
    EXPECT_EQ(editing::addTreeRow(store, empty.tree, -1).child, 1);

    // At the current level of a child: a sibling; under it: a child.
    const browser::TreeRow bolt = editing::readTreeRow(store, tables.tree, 11);
    EXPECT_EQ(editing::parentForNewRow(bolt, editing::AddPlace::CurrentLevel), 10);
    EXPECT_EQ(editing::parentForNewRow(bolt, editing::AddPlace::UnderCurrent), 11);
    const browser::TreeRow added = editing::addTreeRow(store, tables.tree, 10);
    // 23 is one more than the largest Child (22) in the fixture.
    EXPECT_EQ(added.child, 23);
    EXPECT_EQ(added.parent, 10);
    // A null SortPoz sorts before 0, so the new row is shown ahead of row 11 (SortPoz 0).
    EXPECT_EQ(shownUnder(10).front(), 23) << "a row without SortPoz comes first";

    // A parent that is gone is refused before anything is written.
    const QList<int> before = treeRows();
    // There is no row 77, so the call throws and treeRows must match the earlier snapshot.
    EXPECT_THROW(editing::addTreeRow(store, tables.tree, 77), store::StoreError);
    EXPECT_EQ(treeRows(), before);
}

TEST_F(TreeEditTest, DeletingAPartRemovesItUnderEveryOccurrenceOfItsAssemblyOnly)
{
    // Row 21 is a "Болт" whose parent carries the "Мост" key. The tops are therefore every "Болт"
    // row under a "Мост" row: 11 under 10 and 21 under 20, but not 5 under "Машина". removed lists
    // the tops first, then their descendants 13 and 22.
    const editing::BranchDeletion deletion = editing::deleteBranch(store, tables, 21);
    EXPECT_EQ(deletion.tops, (QVector<int>{11, 21}));
    EXPECT_EQ(QList<int>(deletion.removed.begin(), deletion.removed.end()), (QList<int>{11, 21, 13, 22}));
    EXPECT_EQ(treeRows(), (QList<int>{1, 2, 5, 10, 12, 20})) << "the Bolt directly under the machine stays";
    // The occurrences' links of another key stay; every link of a row below goes.
    EXPECT_EQ(linkedRows(), (QList<int>{1, 2, 5, 10, 11, 12, 20}));
}

TEST_F(TreeEditTest, DeletingARootRemovesItsSubtreeAndLinksButKeepsHotspotsPricesAndValues)
{
    // A root has no parent item, so it is its own only top. The removed rows are 1, 5, 10, 11, 13
    // and 12, which makes six.
    const editing::BranchDeletion deletion = editing::deleteBranch(store, tables, 1);
    EXPECT_EQ(deletion.tops, QVector<int>{1});
    EXPECT_EQ(deletion.removed.size(), 6);
    EXPECT_EQ(treeRows(), (QList<int>{2, 20, 21, 22}));
    EXPECT_EQ(linkedRows(), (QList<int>{2, 20, 21, 22}));
    // The hotspot row still points at Child 10 even though that tree row is deleted.
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT ChildL FROM \"%1\"").arg(tables.positions)).toInt(), 10);
    EXPECT_EQ(store.rowCount(tables.prices), 1);
    EXPECT_EQ(store.rowCount(QStringLiteral("Parts")), 1);
    // Deleting the same row a second time throws, because the row no longer exists.
    EXPECT_THROW(editing::deleteBranch(store, tables, 1), store::StoreError) << "a row that is gone";
}

TEST_F(TreeEditTest, ARowWithoutAnItemKeyIsDeletedAloneWithItsSubtree)
{
    // A row just added (no key) under the machine, with a row added under it.
    const browser::TreeRow added = editing::addTreeRow(store, tables.tree, 1);
    // Both new rows have an empty FNN; the delete must not treat other keyless rows, such as
    // `other`, as occurrences of the same item.
    const browser::TreeRow below = editing::addTreeRow(store, tables.tree, added.child);
    const browser::TreeRow other = editing::addTreeRow(store, tables.tree, 2);
    const editing::BranchDeletion deletion = editing::deleteBranch(store, tables, added.child);
    EXPECT_EQ(QList<int>(deletion.removed.begin(), deletion.removed.end()), (QList<int>{added.child, below.child}));
    EXPECT_TRUE(treeRows().contains(other.child)) << "another keyless row elsewhere stays";
}

TEST_F(TreeEditTest, AFailureInTheMiddleOfACascadeLeavesEveryTableAsItWas)
{
    // The picture links go before the tree rows; a failing tree delete must take them back.
    store.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON \"%1\" WHEN old.Child = 22 "
                              "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                   .arg(tables.tree));
    const QStringList before = everything();
    for (int child : {2, 21})
        EXPECT_THROW(editing::deleteBranch(store, tables, child), store::StoreError) << child;
    EXPECT_EQ(everything(), before);

    // The same for a renumbering and a reorder: a failing SortPoz write undoes the work table too.
    store.exec(QStringLiteral("DROP TRIGGER refuse"));
    // A null SortPoz on row 12 makes beginSiblingDrag renumber the whole tree, and that
    // renumbering writes row 12's SortPoz, where the trigger fails it.
    store.exec(QStringLiteral("UPDATE \"%1\" SET SortPoz = NULL WHERE Child = 12").arg(tables.tree));
    const QString refuseSortPoz = QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF SortPoz ON \"%1\" WHEN old.Child = 12 "
                                                 "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                      .arg(tables.tree);
    store.exec(refuseSortPoz);
    const QStringList beforeRenumbering = everything();
    EXPECT_THROW(editing::beginSiblingDrag(store, tables.tree, 11), store::StoreError);
    EXPECT_EQ(everything(), beforeRenumbering);

    store.exec(QStringLiteral("DROP TRIGGER refuse"));
    // Restoring SortPoz 1 means the next beginSiblingDrag needs no renumbering.
    store.exec(QStringLiteral("UPDATE \"%1\" SET SortPoz = 1 WHERE Child = 12").arg(tables.tree));
    // Starting from row 5 fills the work table with the children of row 1. The failing move under
    // parent 10 must therefore leave these rows in the work table after its rollback.
    editing::beginSiblingDrag(store, tables.tree, 5); // the work table holds other rows
    store.exec(refuseSortPoz);
    const QStringList beforeMove = everything();
    EXPECT_THROW(editing::moveSiblingBefore(store, tables.tree, 12, 11), store::StoreError);
    EXPECT_EQ(everything(), beforeMove);
}

TEST_F(TreeEditTest, DraggingASiblingShiftsThoseInBetween)
{
    // Rows 100..104 become the children of row 5.
    addSiblings(5, 100, 5); // positions 0–4
    struct Case { int source; int target; QList<int> expected; const char *what; };
    const Case cases[] = {
        {102, 100, {102, 100, 101, 103, 104}, "the third onto the first"},
        {100, 103, {101, 102, 103, 100, 104}, "the first onto the fourth"},
        {104, 104, {100, 101, 102, 103, 104}, "onto itself: nothing"},
        {101, 21, {100, 101, 102, 103, 104}, "onto a row of another parent whose SortPoz no sibling has"},
        {103, 1, {103, 100, 101, 102, 104}, "onto a row of another parent: the sibling at its SortPoz (0)"},
    };
    // SortPoz 7 on row 21 matches no sibling of row 5, which sets up the case where dropping onto
    // row 21 has no effect.
    store.exec(QStringLiteral("UPDATE \"%1\" SET SortPoz = 7 WHERE Child = 21").arg(tables.tree));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The places are reset before each case because the previous drop changed them.
        store.exec(QStringLiteral("UPDATE \"%1\" SET SortPoz = Child - 100 WHERE Parent = 5").arg(tables.tree));
        const editing::DragStart start = editing::beginSiblingDrag(store, tables.tree, c.source);
        // Because every SortPoz is set, no renumbering happens: sourceSortPoz is the row's own
        // place, renumbered stays empty and the work table holds the five siblings.
        EXPECT_EQ(start.sourceSortPoz, c.source - 100);
        EXPECT_TRUE(start.renumbered.isEmpty());
        EXPECT_EQ(store.rowCount(schema::kTempSortTable), 5);
        // dropSibling returns nullopt when nothing moves. Example: 102 dropped onto 100 takes
        // place 0, 100 and 101 shift to places 1 and 2, giving [102, 100, 101, 103, 104]. A target
        // under another parent is mapped through its SortPoz: row 1 has place 0, which belongs to
        // 100.
        const std::optional<editing::SiblingOrder> order = editing::dropSibling(store, tables.tree, c.source, c.target);
        EXPECT_EQ(shownUnder(5), c.expected);
        EXPECT_EQ(sortPozUnder(5), (QList<int>{0, 1, 2, 3, 4}));
        if (order) {
            EXPECT_EQ(order->parent, 5);
            EXPECT_EQ(QList<int>(order->children.begin(), order->children.end()), c.expected);
        } else {
            EXPECT_EQ(c.expected, (QList<int>{100, 101, 102, 103, 104}));
        }
    }
}

TEST_F(TreeEditTest, APressAfterAnAddRenumbersTheWholeTreeFirst)
{
    addSiblings(5, 100, 3);
    // A gap left by a delete and a new row without SortPoz.
    editing::deleteBranch(store, tables, 101);
    const browser::TreeRow added = editing::addTreeRow(store, tables.tree, 5);
    EXPECT_TRUE(editing::hasEmptySortPoz(store, tables.tree));
    const editing::DragStart start = editing::beginSiblingDrag(store, tables.tree, 102);
    EXPECT_FALSE(editing::hasEmptySortPoz(store, tables.tree));
    // Renumbering covers every row of the tree, not just the children of the dragged row's parent.
    EXPECT_EQ(start.renumbered.size(), store.rowCount(tables.tree));
    // Renumbering follows display order: the new row with a null SortPoz was shown first and gets
    // 0, then 100 gets 1 and 102 gets 2. Among the roots, row 2 gets 1.
    EXPECT_EQ(start.renumbered.value(added.child), 0) << "the new row was shown first";
    EXPECT_EQ(start.renumbered.value(100), 1);
    EXPECT_EQ(start.renumbered.value(102), 2);
    EXPECT_EQ(start.sourceSortPoz, 2);
    EXPECT_EQ(start.renumbered.value(2), 1);
    // Consecutive places everywhere afterwards: the drag works on them.
    editing::dropSibling(store, tables.tree, 102, added.child);
    EXPECT_EQ(shownUnder(5), (QList<int>{102, added.child, 100}));
    EXPECT_EQ(shownUnder(-1), (QList<int>{1, 2}));
}

TEST_F(TreeEditTest, MovingBeforeASibling)
{
    addSiblings(5, 100, 4);
    struct Case { int child; int before; QList<int> expected; };
    // Example: with [100, 101, 102, 103], moving 100 before 103 removes it and inserts it ahead of
    // 103, giving [101, 102, 100, 103].
    const Case cases[] = {
        {103, 100, {103, 100, 101, 102}},
        {103, 101, {100, 103, 101, 102}},
        {100, 103, {101, 102, 100, 103}},
        {100, 101, {100, 101, 102, 103}}, // already there
    };
    for (const Case &c : cases) {
        store.exec(QStringLiteral("UPDATE \"%1\" SET SortPoz = Child - 100 WHERE Parent = 5").arg(tables.tree));
        editing::moveSiblingBefore(store, tables.tree, c.child, c.before);
        EXPECT_EQ(shownUnder(5), c.expected) << c.child << " before " << c.before;
    }
    // Row 11 is under parent 10, not under row 5, so it is not a sibling of 100.
    EXPECT_THROW(editing::moveSiblingBefore(store, tables.tree, 100, 11), store::StoreError) << "not a sibling";
    EXPECT_THROW(editing::moveSiblingBefore(store, tables.tree, 100, 100), store::StoreError);
}

} // namespace
