/*
 * Unit tests for the catalog browser's logic that needs no window: where a callout number sits
 * beside its leader, how tree rows become a display order and a Qt item model, how stored picture
 * names map to files, and which detail lines an item gets. The tree and details tests run against
 * a real store in a temporary workspace, with the catalog created before any rows are inserted.
 * The other tests call the functions directly with hand-built values.
 */
#include "catalog/catalog_lifecycle.h"
#include "browser/catalog_tree_model.h"
#include "browser/illustration.h"
#include "browser/item_details.h"
#include "browser/tree_data.h"
#include "store/catalog_schema.h"
#include "store/store.h"
#include "store/store_error.h"
#include "temp_workspace.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace ecat;
using namespace ecat::browser;

namespace {

// Builds a Position with only its leader coordinates set: (x1, y1) is the spot pointed at, and
// (x2, y2) is the end the number stands at.
Position leader(int x1, int y1, int x2, int y2)
{
    Position p;
    p.x1 = x1;
    p.y1 = y1;
    p.x2 = x2;
    p.y2 = y2;
    return p;
}

TEST(LabelPlacement, NumberStandsBeyondTheLeaderEnd)
{
    const QSizeF label(20, 10);
    // With a 20×10 label, the expected corner is the line end, moved left by the width when the
    // leader runs leftwards and up by the height when it runs upwards. For example, leader
    // (90,90)→(50,60) gives (50−20, 60−10) = (30, 50).
    struct Case { Position p; QPoint expected; const char *what; };
    const Case cases[] = {
        {leader(10, 10, 50, 60), {50, 60}, "right and below"},
        {leader(90, 90, 50, 60), {30, 50}, "left and above"},
        {leader(50, 10, 50, 60), {50, 60}, "x1 = x2: left edge at the line end"},
        {leader(10, 60, 50, 60), {50, 50}, "y1 = y2: bottom edge at the line end"},
        {leader(10, 70, 50, 60), {50, 50}, "y1 > y2: above"},
    };
    // Scales of 1.0 keep drawing coordinates as they are, so each expected corner is worked out on
    // the raw numbers.
    for (const Case &c : cases)
        EXPECT_EQ(labelTopLeft(c.p, 1.0, 1.0, label), c.expected) << c.what;
    // Display coordinates: divided by the scales, shifted by the picture's offset, halves to even.
    EXPECT_EQ(labelTopLeft(leader(0, 0, 5, 7), 2.0, 2.0, label, {10, 100}), QPoint(12, 104)); // 12.5 → 12, 103.5 → 104
    EXPECT_EQ(labelTopLeft(leader(0, 0, 3, 3), 2.0, 2.0, label), QPoint(2, 2));               // 1.5 → 2
}

// Eight rows: roots 1 and 4, children 2 and 5 under 1, and 3 under 2. Row 6 hangs from a parent 99
// that no row has, and rows 7 and 8 are each other's parent. English names are the Russian ones
// with "en " in front.
TreeData sampleTree()
{
    auto row = [](int child, int parent, const char *name, QVariant sortPoz) {
        TreeRow r;
        r.child = child;
        r.parent = parent;
        r.nameSys = QString::fromUtf8(name);
        r.nameSysEn = QStringLiteral("en ") + r.nameSys;
        r.sortPoz = sortPoz;
        return r;
    };
    return TreeData::fromRows({row(1, -1, "А", 2), row(2, 1, "Б", 1), row(3, 2, "В", 1), row(4, -1, "Г", 1),
                               row(5, 1, "Д", QVariant()), row(6, 99, "сирота", 1), row(7, 8, "цикл", 1),
                               row(8, 7, "цикл", 1)});
}

TEST(TreeData, DisplayOrderDepthsAndUnreachableRows)
{
    const TreeData tree = sampleTree();
    QStringList shown;
    // Each entry is written as depth followed by name, so "1Б" means Б one level below a root.
    for (const TreeData::Visit &v : tree.displayOrder())
        shown << QString::number(v.depth) + tree.rows()[v.row].nameSys;
    // Siblings by SortPoz (none first); orphans and cycles are not shown.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("0Г"), QStringLiteral("0А"), QStringLiteral("1Д"), QStringLiteral("1Б"),
                                  QStringLiteral("2В")}));
}

// Every row the model shows, walked from the top through rowCount and index, with a bound.
int walkModel(const CatalogTreeModel &model, const QModelIndex &parent, int budget)
{
    int seen = 0;
    // The loop stops once seen passes budget, so index/parent links that looped would end the walk
    // instead of recursing forever. Each child also checks that parent() leads back to the index
    // it came from.
    for (int r = 0; r < model.rowCount(parent) && seen <= budget; ++r) {
        const QModelIndex index = model.index(r, 0, parent);
        EXPECT_EQ(model.parent(index), parent);
        seen += 1 + walkModel(model, index, budget - seen);
    }
    return seen;
}

TEST(TreeData, HostileTreesAreLinkedOnceAndTheLeftOutRowsCounted)
{
    test::TempWorkspace workspace;
    store::Store store;
    store.connect(workspace.dataFolder());
    const auto tables = catalog::createCatalog(store, QStringLiteral("Враждебный"), QString());
    // A hand-made tree table: no key, so numbers may repeat, be empty or be text.
    store.dropTable(tables.tree);
    store.createTable([&] {
        auto def = schema::treeTable(tables.tree);
        def.indexes.clear();
        return def;
    }());
    const struct { QVariant child; QVariant parent; const char *name; } rows[] = {
        {0, QVariant(), "корень"},                // top level (null parent)
        {1, 0, "узел"},
        {2, 1, "деталь"},
        {1, 0, "повтор номера"},                  // repeats Child 1: its rows would show twice
        {3, 3, "сам себе родитель"},
        {4, 5, "цикл"}, {5, 4, "цикл"},
        {6, 99, "сирота"},
        {2, 5, "в цикл через повтор"},            // repeats Child 2, hangs under the cycle
        {QVariant(), 0, "без номера"},
        {QStringLiteral("x"), 0, "номер-текст"},
        {7, QStringLiteral("y"), "родитель-текст"},
        {8, 0, "лист"},
    };
    for (const auto &r : rows)
        store.insertRow(tables.tree, {QStringLiteral("Child"), QStringLiteral("Parent"), QStringLiteral("NameSys")},
                        {r.child, r.parent, QString::fromUtf8(r.name)});

    // Of the 13 rows, 3 have a null or text number and 4 are reached from корень. The other 6 are
    // counted unreachable: both repeats, the self-parent, both cycle rows and the orphan. A row
    // repeating an earlier Child number is left out even when its parent is reachable, as повтор
    // номера is.
    const TreeData tree = TreeData::load(store, tables.tree);
    QStringList shown;
    for (const TreeData::Visit &v : tree.displayOrder())
        shown << QString::number(v.depth) + tree.rows()[v.row].nameSys;
    EXPECT_EQ(shown, (QStringList{QStringLiteral("0корень"), QStringLiteral("1узел"), QStringLiteral("2деталь"),
                                  QStringLiteral("1лист")}));
    EXPECT_EQ(tree.rowsWithoutNumber(), 3);
    EXPECT_EQ(tree.unreachableRows(), 6);
    EXPECT_EQ(treeProblems(tree, true),
              (QStringList{QStringLiteral("3 rows have a Child or Parent that is empty or not a number"),
                           QStringLiteral("6 rows are not reachable from the top level")}));
    // A hotspot or a step that leads into the cycle finds no row instead of walking forever.
    EXPECT_EQ(tree.indexOf(4), -1);
    EXPECT_EQ(tree.indexOf(6), -1);
    // The path of Child 2 runs through узел rather than the cycle, and has no trailing separator
    // because no row names 2 as its parent.
    EXPECT_EQ(NodePath(tree, tree.indexOf(2)), QStringLiteral("корень\\узел\\деталь"));

    CatalogTreeModel model;
    model.setTree(tree);
    // The model walk reaches the same 4 rows as the display order; the budget of 100 is far above
    // that.
    EXPECT_EQ(walkModel(model, QModelIndex(), 100), 4);
    // Child 5 sits in the cycle, so the model has no index for it.
    EXPECT_FALSE(model.indexOfChild(5).isValid());
}

TEST(TreeData, StatusPathMarksNodesWithChildren)
{
    const TreeData tree = sampleTree();
    // A trailing backslash marks a node that has children: Б has В below it, while В and Г have
    // none.
    EXPECT_EQ(NodePath(tree, tree.indexOf(3)), QStringLiteral("А\\Б\\В"));
    EXPECT_EQ(NodePath(tree, tree.indexOf(2)), QStringLiteral("А\\Б\\"));
    EXPECT_EQ(NodePath(tree, tree.indexOf(4)), QStringLiteral("Г"));
    // In English the path joins each row's nameSysEn instead of nameSys.
    EXPECT_EQ(NodePath(tree, tree.indexOf(3), resources::UiLanguage::English), QStringLiteral("en А\\en Б\\en В"));
}

TEST(TreeModel, IndexesRoundTripAndNomenclatorText)
{
    CatalogTreeModel model;
    model.setTree(sampleTree());
    // Only the roots Г and А sit at the top level; the orphan and cycle rows add no top rows.
    EXPECT_EQ(model.rowCount(), 2);
    // indexOfChild and childAt map between a row's Child number and its model index. Walking
    // parent() up from В goes through 2 and 1 to the invisible root.
    const QModelIndex v = model.indexOfChild(3);
    EXPECT_EQ(model.childAt(v), 3);
    EXPECT_EQ(model.childAt(model.parent(v)), 2);
    EXPECT_EQ(model.childAt(model.parent(model.parent(v))), 1);
    EXPECT_FALSE(model.parent(model.parent(model.parent(v))).isValid());
    // An index rebuilt from the row number and parent must equal the one indexOfChild gave.
    EXPECT_EQ(model.index(v.row(), 0, model.parent(v)), v);

    TreeRow withDesignation;
    withDesignation.nameSys = QStringLiteral("Болт");
    withDesignation.obozn = QStringLiteral("М8");
    TreeRow without = withDesignation;
    without.obozn = QStringLiteral("_");
    // Nomenclator mode appends two spaces and the designation. Before it is switched on, or when
    // the designation is "_", only the name is shown.
    EXPECT_EQ(model.nameText(withDesignation), QStringLiteral("Болт"));
    model.setNomenclator(true);
    EXPECT_EQ(model.nameText(withDesignation), QStringLiteral("Болт  М8"));
    EXPECT_EQ(model.nameText(without), QStringLiteral("Болт"));
}

TEST(PicturePath, StoredNamesResolveIntoThePictureFolderOnly)
{
    // Stored names are relative to the data folder and may use either slash. They resolve into its
    // sibling Ris folder, and a lowercase ris still comes out as Ris.
    const QString data = QStringLiteral("/ws/Baza/Item/Baza");
    EXPECT_EQ(picturePath(data, QStringLiteral("..\\Ris\\R12.jpg")), QStringLiteral("/ws/Baza/Item/Ris/R12.jpg"));
    EXPECT_EQ(picturePath(data, QStringLiteral("../ris/G1.png")), QStringLiteral("/ws/Baza/Item/Ris/G1.png"));
    // Each of these throws StoreError: climbing out of Ris, a subfolder, an absolute path, a name
    // that is only the folder, and a sibling folder other than Ris.
    for (const char *bad : {"..\\Ris\\..\\..\\secret.txt", "..\\Ris\\sub\\R1.jpg", "/etc/passwd", "..\\Ris\\", "..\\Other\\R1.jpg"})
        EXPECT_THROW(picturePath(data, QString::fromLatin1(bad)), store::StoreError) << bad;
}

// Names are checked as file names, not as text: dots inside a name are fine, a ".." component or
// a folder is not, and a symbolic link counts by where it leads.
TEST(PicturePath, NamesAndLinksAreJudgedByTheFileTheyReach)
{
    test::TempFolder root;
    const QString data = root.file(QStringLiteral("Baza/Item/Baza"));
    const QString pictures = root.file(QStringLiteral("Baza/Item/Ris"));
    root.write(QStringLiteral("Baza/Item/Ris/a..b.jpg"), "jpeg");
    root.write(QStringLiteral("Baza/Item/Ris/R1.jpg"), "jpeg");
    root.write(QStringLiteral("secret.txt"), "secret");
    // Four links in Ris: one to a file outside the tree, one to a folder, one to nothing, and one
    // to a picture inside Ris.
    ASSERT_TRUE(QFile::link(root.file(QStringLiteral("secret.txt")), pictures + QStringLiteral("/out.jpg")));
    ASSERT_TRUE(QFile::link(root.file(QStringLiteral("Baza")), pictures + QStringLiteral("/up.jpg")));
    ASSERT_TRUE(QFile::link(root.file(QStringLiteral("nowhere.jpg")), pictures + QStringLiteral("/dangling.jpg")));
    ASSERT_TRUE(QFile::link(pictures + QStringLiteral("/R1.jpg"), pictures + QStringLiteral("/alias.jpg")));

    struct Case { const char *stored; const char *file; };
    // A bare name resolves into Ris just as one given with ..\Ris does, and a file that does not
    // exist yet is accepted. alias.jpg passes because it reaches R1.jpg inside Ris, and the
    // returned path keeps the link's own name.
    const Case accepted[] = {
        {"..\\Ris\\a..b.jpg", "a..b.jpg"}, {"a..b.jpg", "a..b.jpg"}, {"..\\Ris\\..jpg", "..jpg"},
        {"..\\Ris\\alias.jpg", "alias.jpg"}, {"..\\Ris\\not yet there.jpg", "not yet there.jpg"},
    };
    for (const Case &c : accepted)
        EXPECT_EQ(picturePath(data, QString::fromLatin1(c.stored)), pictures + QLatin1Char('/') + QString::fromLatin1(c.file))
            << c.stored;
    // out.jpg and dangling.jpg are refused although their names are plain: the first reaches a
    // file outside Ris and the second reaches nothing. up.jpg is refused because it reaches a
    // folder.
    for (const char *refused : {"../x.jpg", "..\\x.jpg", "sub/x.jpg", "..\\Ris\\sub\\x.jpg", "..\\Ris\\..", "..",
                                "..\\Ris\\.", "..\\Ris\\out.jpg", "up.jpg", "..\\Ris\\dangling.jpg"})
        EXPECT_THROW(picturePath(data, QString::fromLatin1(refused)), store::StoreError) << refused;

    // A picture folder that is itself a link is judged by its real place.
    test::TempFolder other;
    // Writing .keep creates the data folder of a second tree, whose Ris is then made a link to the
    // first tree's picture folder.
    other.write(QStringLiteral("Baza/Item/Baza/.keep"), "");
    ASSERT_TRUE(QFile::link(pictures, other.file(QStringLiteral("Baza/Item/Ris"))));
    // The result stays under the linked path, while out.jpg is still refused because the real
    // folder holds a link leading outside.
    EXPECT_EQ(picturePath(other.file(QStringLiteral("Baza/Item/Baza")), QStringLiteral("..\\Ris\\R1.jpg")),
              other.file(QStringLiteral("Baza/Item/Ris/R1.jpg")));
    EXPECT_THROW(picturePath(other.file(QStringLiteral("Baza/Item/Baza")), QStringLiteral("..\\Ris\\out.jpg")),
                 store::StoreError);
}

// Each test gets a fresh catalog holding unit 3 (кг/kg) and characteristic 2, Масса, measured in
// it. It also holds characteristic 9, whose unit 77 is not among the units inserted here, three
// Parts values for the bolt, and one position numbered 12 on illustration 5.
class DetailsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store.connect(workspace.dataFolder());
        tables = catalog::createCatalog(store, QStringLiteral("К"), QStringLiteral("C"));
        store.insertRow(QStringLiteral("EdIzm"), {QStringLiteral("IndxEdIzmE"), QStringLiteral("NameEdIzm"),
                                                  QStringLiteral("NameEdIzmEn")},
                        {3, QStringLiteral("кг"), QStringLiteral("kg")});
        store.insertRow(QStringLiteral("Har"), {QStringLiteral("HHar"), QStringLiteral("NameHar"), QStringLiteral("IndxEdIzm"),
                                                QStringLiteral("NameHarEn")},
                        {2, QStringLiteral("Масса"), 3, QStringLiteral("Mass")});
        store.insertRow(QStringLiteral("Har"), {QStringLiteral("HHar"), QStringLiteral("NameHar"), QStringLiteral("IndxEdIzm")},
                        {9, QStringLiteral("Без единицы"), 77});
        // Each Parts row holds the item's FNN, a characteristic number and its Russian and English
        // values; the Russian ones use a decimal comma.
        for (const QVariantList &v : QList<QVariantList>{{QStringLiteral("Болт#М8"), 2, QStringLiteral("0,01"), QStringLiteral("0.01")},
                                                         {QStringLiteral("Болт#М8"), 1, QStringLiteral("4,50"), QStringLiteral("4.50")},
                                                         {QStringLiteral("Болт#М8"), 9, QStringLiteral("x"), QStringLiteral("x")}})
            store.insertRow(QStringLiteral("Parts"), {QStringLiteral("FNNP"), QStringLiteral("Har"), QStringLiteral("Znach"),
                                                      QStringLiteral("ZnachEn")},
                            v);
        store.insertRow(tables.positions, {QStringLiteral("RisL"), QStringLiteral("FNNL"), QStringLiteral("Poz"),
                                           QStringLiteral("X1"), QStringLiteral("X2"), QStringLiteral("Y1"), QStringLiteral("Y2")},
                        {5, QStringLiteral("Болт#М8"), QStringLiteral("12"), 1, 2, 3, 4});
        bolt.nameSys = QStringLiteral("Болт");
        bolt.nameSysEn = QStringLiteral("Bolt");
        bolt.obozn = QStringLiteral("М8");
        bolt.oboznEn = QStringLiteral("M8");
        // fnn joins name and designation with '#', the same key the Parts rows and the position
        // row use.
        bolt.fnn = QStringLiteral("Болт#М8");
        bolt.kol = QStringLiteral("4");
        bolt.lkn = QStringLiteral("123456");
    }

    test::TempWorkspace workspace;
    store::Store store;
    schema::CatalogTables tables;
    TreeRow bolt;
};

TEST_F(DetailsTest, LinesInOrderInBothLanguages)
{
    // Passing 5, the illustration the position was stored on, adds the Позиция line. The expected
    // list has no line for characteristic 9, whose value is x.
    const ItemDetails ru = RefreshItemDetails(store, tables, bolt, resources::UiLanguage::Russian, 5);
    EXPECT_EQ(ru.lines, (QStringList{QStringLiteral(" Обозначение М8"), QStringLiteral(" ЛКН 123456"),
                                     QStringLiteral(" Количество 4"), QStringLiteral(" Позиция 12"),
                                     QStringLiteral(" Масса 0,01 кг"), QStringLiteral(" Цена 4,50 руб.")}));
    EXPECT_EQ(ru.card.mass, QStringLiteral("0,01 кг"));
    EXPECT_EQ(ru.card.position, QStringLiteral("12"));

    // With no illustration there is no position line, and the expected English price line is only
    // the value between spaces.
    const ItemDetails en = RefreshItemDetails(store, tables, bolt, resources::UiLanguage::English, std::nullopt);
    EXPECT_EQ(en.lines, (QStringList{QStringLiteral(" Part Number M8"), QStringLiteral(" LKN 123456"),
                                     QStringLiteral(" Quantity 4"), QStringLiteral(" Mass 0.01 kg"), QStringLiteral("  4.50 ")}));
    EXPECT_EQ(en.card.mass, QStringLiteral("0.01 кг")); // the Russian unit in both languages
}

TEST_F(DetailsTest, PositionOnlyFromTheShownIllustrationAndEmptyItem)
{
    // Illustration 6 is not the one the position was stored on, so the Позиция line is left out.
    EXPECT_FALSE(RefreshItemDetails(store, tables, bolt, resources::UiLanguage::Russian, 6).lines.contains(QStringLiteral(" Позиция 12")));
    TreeRow bare;
    bare.nameSys = QStringLiteral("Пусто");
    bare.obozn = QStringLiteral("_");
    bare.fnn = QStringLiteral("Пусто#_");
    // An item whose designation is "_" and that has no quantity, LKN, position or Parts rows gets
    // no lines at all.
    EXPECT_TRUE(RefreshItemDetails(store, tables, bare, resources::UiLanguage::Russian, 5).lines.isEmpty());
}

TEST_F(DetailsTest, ACharacteristicWithoutAValueIsNoLine)
{
    // What adding a price type leaves: a price row with nothing in it.
    TreeRow nut;
    nut.nameSys = QStringLiteral("Гайка");
    nut.obozn = QStringLiteral("_");
    nut.fnn = QStringLiteral("Гайка#_");
    // Price gets null in both languages; mass gets a value in Russian and a single space in
    // English.
    for (const QVariantList &v : QList<QVariantList>{{nut.fnn, 1, QString(), QString()},
                                                     {nut.fnn, 2, QStringLiteral("0,02"), QStringLiteral(" ")}})
        store.insertRow(QStringLiteral("Parts"), {QStringLiteral("FNNP"), QStringLiteral("Har"), QStringLiteral("Znach"),
                                                  QStringLiteral("ZnachEn")},
                        v);
    // A value that is empty or only a space yields no line, so Russian shows only the mass and
    // English shows nothing.
    EXPECT_EQ(RefreshItemDetails(store, tables, nut, resources::UiLanguage::Russian, std::nullopt).lines,
              QStringList{QStringLiteral(" Масса 0,02 кг")});
    EXPECT_TRUE(RefreshItemDetails(store, tables, nut, resources::UiLanguage::English, std::nullopt).lines.isEmpty());
}

} // namespace
