#include "catalog/catalog_lifecycle.h"
#include "catalog/workspace.h"
#include "composition/branch_copy.h"
#include "composition/target_rows.h"
#include "samples/catalog_writer.h"
#include "store/store.h"
#include "store/store_error.h"
#include "temp_workspace.h"

#include <QImage>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

using namespace ecat;
using composition::copyBranch;

namespace {

// A source catalog whose Child numbers are not in breadth-first order:
//   A(0) ─ B(1) ─ D(2), E(4)
//        └ C(3) ─ F(5)          and G(6) at the top level.
// A's illustration P1 points to B, C and G; B has two illustrations P2 (pointing to D, E) and P3.
class BranchCopyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store.connect(workspace.dataFolder());
        source = catalog::createCatalog(store, QStringLiteral("Источник"), QStringLiteral("Source"));
        target = catalog::createCatalog(store, QStringLiteral("Получатель"), QStringLiteral("Target"));
        samples::CatalogWriter writer(store, source, catalog::pictureFolderOf(workspace.dataFolder()));
        const auto item = [&](int parent, const char *name, const char *designation) {
            return writer.addItem(parent, {QString::fromUtf8(name), QStringLiteral("en"), QString::fromUtf8(designation), {},
                                           QStringLiteral("1"), {}, QStringLiteral("гр"), QStringLiteral("gr")});
        };
        a = item(-1, "Рама 'А'", "Р-1");
        b = item(a, "Балка", "Б-1");
        d = item(b, "Болт", "");
        c = item(a, "Кронштейн", "К-1");
        e = item(b, "Гайка", "Г-1");
        f = item(c, "Шайба", "Ш-1");
        g = item(-1, "Прочее", "");
        QImage image(100, 80, QImage::Format_RGB32);
        image.fill(Qt::white);
        p1 = writer.addPicture(image, QStringLiteral("R"), "JPG");
        p2 = writer.addPicture(image, QStringLiteral("R"), "JPG");
        p3 = writer.addPicture(image, QStringLiteral("R"), "JPG");
        writer.linkIllustration(a, p1, QStringLiteral("Рама"), QStringLiteral("Frame"));
        writer.linkIllustration(b, p2, QStringLiteral("Балка"), QStringLiteral("Beam"));
        writer.linkIllustration(b, p3, QStringLiteral("Балка 2"), QStringLiteral("Beam 2"));
        writer.addPosition(p1, b, QStringLiteral("1"), {1, 1}, {10, 10});
        writer.addPosition(p1, c, QStringLiteral("2"), {2, 2}, {20, 20});
        writer.addPosition(p1, g, QStringLiteral("3"), {3, 3}, {30, 30});
        writer.addPosition(p2, d, QStringLiteral("1"), {4, 4}, {40, 40});
        writer.addPosition(p2, e, QStringLiteral("2"), {5, 5}, {50, 50});
        writer.addPosition(p3, e, QStringLiteral("1"), {6, 6}, {60, 60});
        store.exec(QStringLiteral("UPDATE %1 SET GZak = 1, KZak = 3 WHERE Child IN (%2, %3)").arg(source.tree).arg(a).arg(d));
    }

    QList<QStringList> select(const QString &sql)
    {
        QList<QStringList> list;
        QSqlQuery q = store.exec(sql);
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i).toString();
            list << row;
        }
        return list;
    }
    QList<QStringList> targetTree()
    {
        return select(QStringLiteral("SELECT Child, Parent, NameSys, GZak, KZak, PozT, SortPoz FROM %1 ORDER BY Child").arg(target.tree));
    }
    int count(const QString &table) { return store.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt(); }
    void fillTarget(int rows)
    {
        for (int i = 0; i < rows; ++i)
            store.exec(QStringLiteral("INSERT INTO %1 (Child, Parent, NameSys, Obozn, FNN) VALUES (:c, :p, 'x', '_', 'x#_')")
                           .arg(target.tree),
                       {{QStringLiteral("c"), i}, {QStringLiteral("p"), i == 0 ? -1 : 0}});
    }

    test::TempWorkspace workspace;
    store::Store store;
    schema::CatalogTables source, target;
    int a = 0, b = 0, c = 0, d = 0, e = 0, f = 0, g = 0, p1 = 0, p2 = 0, p3 = 0;
};

TEST_F(BranchCopyTest, IntoAnEmptyTargetTheBranchIsNumberedBreadthFirstFromZero)
{
    const composition::BranchCopyResult result = copyBranch(store, source, a, target, std::nullopt);
    EXPECT_EQ(result.newRoot, 0);
    EXPECT_EQ(result.rows, 6);
    // A, B, C, then B's children D, E, then C's child F; the root loses its order mark and
    // group label, the others keep theirs; no sort positions.
    const QList<QStringList> expected = {
        {"0", "-1", "Рама 'А'", "0", "0", "", ""},  {"1", "0", "Балка", "0", "", "гр", ""},
        {"2", "0", "Кронштейн", "0", "", "гр", ""}, {"3", "1", "Болт", "1", "3", "гр", ""},
        {"4", "1", "Гайка", "0", "", "гр", ""},     {"5", "2", "Шайба", "0", "", "гр", ""},
    };
    EXPECT_EQ(targetTree(), expected);
    EXPECT_EQ(result.copiedRows.size(), 6);
    EXPECT_EQ(select(QStringLiteral("SELECT FNN FROM %1 WHERE Child = 3").arg(target.tree)).first().first(), QStringLiteral("Болт#_"));
}

TEST_F(BranchCopyTest, PictureLinksAndTheHotspotsOfTheFirstIllustration)
{
    const composition::BranchCopyResult result = copyBranch(store, source, a, target, std::nullopt);
    EXPECT_EQ(result.pictureLinks, 3);
    // Both of B's links are copied, for the new B (1).
    EXPECT_EQ(select(QStringLiteral("SELECT ChildD, NmRis, NameRis FROM %1 ORDER BY rowid").arg(target.pictureLinks)),
              QList<QStringList>({{"0", QString::number(p1), "Рама"},
                                  {"1", QString::number(p2), "Балка"},
                                  {"1", QString::number(p3), "Балка 2"}}));
    // P1 and P2 bring their hotspots, P3 (B's second illustration) does not. ChildL follows the
    // copied items; the one pointing outside the branch keeps its number.
    EXPECT_EQ(select(QStringLiteral("SELECT RisL, Poz, ChildL, FNNL FROM %1 ORDER BY rowid").arg(target.positions)),
              QList<QStringList>({{QString::number(p1), "1", "1", "Балка#Б-1"},
                                  {QString::number(p1), "2", "2", "Кронштейн#К-1"},
                                  {QString::number(p1), "3", QString::number(g), "Прочее#_"},
                                  {QString::number(p2), "1", "3", "Болт#_"},
                                  {QString::number(p2), "2", "4", "Гайка#Г-1"}}));
    EXPECT_EQ(result.hotspots, 5);
    // The copied hotspots select the copied parts.
    EXPECT_EQ(select(QStringLiteral("SELECT COUNT(*) FROM %1 p JOIN %2 t ON t.Child = p.ChildL AND t.FNN = p.FNNL")
                         .arg(target.positions, target.tree))
                  .first()
                  .first(),
              QStringLiteral("4"));

    // A second copy adds rows and links but no hotspots: the target has them for P1 and P2.
    const composition::BranchCopyResult again = copyBranch(store, source, a, target, 0);
    EXPECT_EQ(again.newRoot, 6);
    EXPECT_EQ(again.hotspots, 0);
    EXPECT_EQ(count(target.positions), 5);
    EXPECT_EQ(count(target.pictureLinks), 6);
}

TEST_F(BranchCopyTest, ALeafOntoANodeTakesTheNextNumber)
{
    fillTarget(58); // largest Child 57
    const composition::BranchCopyResult result = copyBranch(store, source, f, target, 10);
    EXPECT_EQ(result.newRoot, 58);
    EXPECT_EQ(result.rows, 1);
    EXPECT_EQ(select(QStringLiteral("SELECT Child, Parent, NameSys FROM %1 WHERE Child > 57").arg(target.tree)),
              QList<QStringList>({{"58", "10", "Шайба"}}));
}

TEST_F(BranchCopyTest, ARefusedOrFailedCopyChangesNothing)
{
    fillTarget(3);
    EXPECT_THROW(copyBranch(store, source, 99, target, std::nullopt), store::StoreError);
    EXPECT_THROW(copyBranch(store, source, a, target, 42), store::StoreError);
    // The hotspot step fails after the rows and links were written: all of it goes.
    store.exec(QStringLiteral("DROP TABLE %1").arg(target.positions));
    EXPECT_THROW(copyBranch(store, source, a, target, std::nullopt), store::StoreError);
    EXPECT_EQ(count(target.tree), 3);
    EXPECT_EQ(count(target.pictureLinks), 0);
}

TEST_F(BranchCopyTest, DeletingTargetRowsTakesTheirBranchesAndTheLinksNoOtherRowShows)
{
    copyBranch(store, source, a, target, std::nullopt);
    // A second occurrence of the beam (row 6) keeps the beam's links alive.
    copyBranch(store, source, b, target, 0);
    QVector<int> deleted = composition::deleteTreeRows(store, target, {1, 5});
    std::sort(deleted.begin(), deleted.end());
    EXPECT_EQ(deleted, QVector<int>({1, 3, 4, 5}));
    EXPECT_EQ(select(QStringLiteral("SELECT Child FROM %1 ORDER BY Child").arg(target.tree)),
              QList<QStringList>({{"0"}, {"2"}, {"6"}, {"7"}, {"8"}}));
    EXPECT_EQ(select(QStringLiteral("SELECT ChildD, NmRis FROM %1 ORDER BY rowid").arg(target.pictureLinks)),
              QList<QStringList>({{"0", QString::number(p1)}, {"1", QString::number(p2)}, {"1", QString::number(p3)},
                                  {"6", QString::number(p2)}, {"6", QString::number(p3)}}));
    EXPECT_EQ(count(target.positions), 5) << "hotspots stay";

    composition::deleteTreeRows(store, target, {6});
    EXPECT_EQ(select(QStringLiteral("SELECT ChildD FROM %1 ORDER BY rowid").arg(target.pictureLinks)),
              QList<QStringList>({{"0"}, {"1"}, {"1"}}));
}

// A copy whose numbers a deleted row's links still name: the copied row's illustration is its own
// first link, and that drawing's hotspots come along.
TEST_F(BranchCopyTest, ALinkLeftUnderAFreedNumberIsNotTheCopysIllustration)
{
    copyBranch(store, source, b, target, std::nullopt);
    ASSERT_EQ(count(target.positions), 2);
    // Rows removed the way older versions did: the tree rows only.
    store.exec(QStringLiteral("DELETE FROM %1").arg(target.tree));
    store.exec(QStringLiteral("DELETE FROM %1").arg(target.positions));
    store.exec(QStringLiteral("INSERT INTO %1 (RisL, Poz, X1, Y1, X2, Y2, ChildL) VALUES (:r, '9', 0, 0, 1, 1, 99)")
                   .arg(target.positions),
               {{QStringLiteral("r"), p2}});

    const composition::BranchCopyResult copied = copyBranch(store, source, a, target, std::nullopt);
    EXPECT_EQ(copied.newRoot, 0);
    EXPECT_EQ(copied.hotspots, 3) << "the frame's own drawing brings its hotspots";
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE RisL = :r").arg(target.positions),
                           {{QStringLiteral("r"), p1}})
                  .toInt(),
              3);
}

} // namespace
