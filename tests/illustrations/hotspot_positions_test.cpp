/*
 * Tests the functions behind the hotspot editor without any window: the breadth-first work tree,
 * looking up, adding, changing and deleting positions, default label text, burning positions into
 * a copy of a drawing, and saving drawn strokes into picture files. Results are read back through
 * positionsOf, store queries and the written images. hashOf compares a file's SHA-256 before and
 * after a call, which proves the source file's bytes did not change.
 */
#include "editing/hotspot_positions.h"
#include "editing/hotspot_strokes.h"
#include "illustration_fixture.h"
#include "picture_file_bytes.h"
#include "store/store_error.h"

#include <QCryptographicHash>
#include <QFile>

using namespace ecat;

namespace {

using HotspotPositionsTest = test::IllustrationFixture;

// If the file cannot be opened, readAll gives empty data, so every unreadable file yields the same
// hash.
QByteArray hashOf(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Keeps the walk order, so the tests compare the order as well as the members.
QList<int> childrenOf(const QList<editing::WorkTreeRow> &rows)
{
    QList<int> list;
    for (const auto &row : rows)
        list << row.child;
    return list;
}

TEST_F(HotspotPositionsTest, WorkTreeHoldsTheSubtreeBreadthFirstAndSurvivesACycle)
{
    // Row 13 under the bolt 11 puts a third level below the axle.
    store.insertRow(tables.tree, {QStringLiteral("Child"), QStringLiteral("Parent"), QStringLiteral("NameSys")},
                    {13, 11, QStringLiteral("Шайба")});
    // Breadth first from row 1: the root, then 10 and 20, then 11, 12 and 21, then 13.
    EXPECT_EQ(childrenOf(editing::workTree(store, tables, 1)), (QList<int>{1, 10, 20, 11, 12, 21, 13}));
    const auto axle = editing::workTree(store, tables, 10);
    EXPECT_EQ(childrenOf(axle), (QList<int>{10, 11, 12, 13}));
    // The root row carries no order quantity; the bolt row carries its KZak of 2 and its key.
    EXPECT_FALSE(axle[0].orderQuantity.has_value());
    EXPECT_EQ(axle[1].orderQuantity, 2.0);
    EXPECT_EQ(axle[1].key, QStringLiteral("Болт#М8"));
    // A row that names a descendant as its parent cannot make the walk endless.
    store.exec(QStringLiteral("UPDATE %1 SET Parent = 13 WHERE Child = 10").arg(tables.tree));
    EXPECT_EQ(childrenOf(editing::workTree(store, tables, 10)), (QList<int>{10, 11, 12, 13}));
    // An unknown row gives an empty tree.
    EXPECT_TRUE(editing::workTree(store, tables, 99).isEmpty());
}

TEST_F(HotspotPositionsTest, PositionsAreAddedChangedAndDeletedAndAnEmptyTextIsRefused)
{
    const auto tree = editing::workTree(store, tables, 10);
    // Item 11 already has position 1 on drawing 7; item 21 has none.
    EXPECT_EQ(editing::existingPositionOf(store, tables, 11), QStringLiteral("1"));
    EXPECT_EQ(editing::existingPositionQuestion(QStringLiteral("1")),
              QStringLiteral("На это изделие уже назначена точка перехода. Позиция номер 1. Продолжить?"));
    EXPECT_FALSE(editing::existingPositionOf(store, tables, 21).has_value());

    // Drawing 7, text "  3 " that must be stored trimmed, the bolt row, and the point and label
    // ends 70, 60 and 20, 10.
    editing::NewPosition position{7, QStringLiteral("  3 "), tree[1], 70, 60, 20, 10};
    const qint64 row = editing::addPosition(store, tables, position);
    const auto stored = browser::positionsOf(store, tables, 7);
    ASSERT_EQ(stored.size(), 3);
    EXPECT_EQ(stored[2].rowId, row);
    EXPECT_EQ(stored[2].number, QStringLiteral("3"));
    EXPECT_EQ(stored[2].itemKey, QStringLiteral("Болт#М8"));
    EXPECT_EQ(stored[2].hint, QStringLiteral("Болт"));
    EXPECT_EQ(std::tuple(*stored[2].x1, *stored[2].y1, *stored[2].x2, *stored[2].y2), std::tuple(70, 60, 20, 10));
    // The bolt's designation М8 is also written into the position row.
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT OboznL FROM %1 WHERE rowid = %2").arg(tables.positions).arg(row)).toString(),
              QStringLiteral("М8"));

    // Both a null string and one of spaces are refused by adding and by changing.
    for (const QString &empty : {QString(), QStringLiteral("   ")}) {
        EXPECT_THROW(editing::addPosition(store, tables, {7, empty, tree[1], 1, 1, 2, 2}), editing::PositionRefused);
        EXPECT_THROW(editing::changePosition(store, tables, row, empty), editing::PositionRefused);
    }
    EXPECT_TRUE(editing::changePosition(store, tables, row, QStringLiteral("3а")));
    EXPECT_EQ(browser::positionsOf(store, tables, 7)[2].number, QStringLiteral("3а"));
    EXPECT_TRUE(editing::deletePosition(store, tables, row));
    // Deleting the same row again reports false, since nothing was removed.
    EXPECT_FALSE(editing::deletePosition(store, tables, row));
    EXPECT_EQ(browser::positionsOf(store, tables, 7).size(), 2);
}

TEST_F(HotspotPositionsTest, DefaultLabelsAreTheDesignationOrTheNextNumberWithinTheirLimits)
{
    const auto tree = editing::workTree(store, tables, 10);
    using editing::PositionType;
    EXPECT_EQ(editing::defaultPositionText(store, tables, 7, tree[1], PositionType::Designation), QStringLiteral("М8"));
    // The nut's designation is "_", so its name is offered instead.
    EXPECT_EQ(editing::defaultPositionText(store, tables, 7, tree[2], PositionType::Designation), QStringLiteral("Гайка"));
    // Number mode offers 3, after positions 1 and 2 on drawing 7.
    EXPECT_EQ(editing::defaultPositionText(store, tables, 7, tree[1], PositionType::Number), QStringLiteral("3"));
    editing::WorkTreeRow longOne = tree[1];
    longOne.designation = QString(30, QLatin1Char('X'));
    // A designation of 30 characters is cut to 22.
    EXPECT_EQ(editing::defaultPositionText(store, tables, 7, longOne, PositionType::Designation).size(), 22);
}

TEST_F(HotspotPositionsTest, BurningR5BmpWritesR5_1JpgAndLeavesTheBmpUnchanged)
{
    const QString bmp = writeImage(QStringLiteral("R5.bmp"), Qt::white, {200, 150});
    addPositionRow(5, 11, QStringLiteral("1"), {20, 20, 150, 120});
    addPositionRow(5, 12, QStringLiteral(""), {10, 10, 40, 40}); // no number: not burnt
    const QByteArray before = hashOf(bmp);
    const QString rendering = editing::burnPositions(store, tables, 5, bmp);
    // The copy goes beside the drawings as R5_1.jpg.
    EXPECT_EQ(rendering, pictures + QStringLiteral("/R5_1.jpg"));
    EXPECT_EQ(hashOf(bmp), before);
    const QImage burnt(rendering);
    ASSERT_EQ(burnt.size(), QSize(200, 150));
    // On the leader, half way.
    EXPECT_LT(qGray(burnt.pixel(85, 70)), 100);
    // Burning leaves the stored positions as they were.
    EXPECT_EQ(browser::positionsOf(store, tables, 5).size(), 2);
}

TEST_F(HotspotPositionsTest, StrokesAreSavedIntoJpgAndBmpAndRefusedForPcxAndDxf)
{
    const QString bmp = writeImage(QStringLiteral("R5.bmp"), Qt::white, {200, 100});
    QString error;
    // Stroke ends are fractions of the given size: (0.1, 0.5) to (0.9, 0.5) on 200 × 100 runs from
    // (20, 50) to (180, 50), 3 pixels wide; the second stroke is an eraser at x 100.
    ASSERT_TRUE(editing::saveDrawnStrokes(bmp, {200, 100},
                                          {{QLineF(0.1, 0.5, 0.9, 0.5), false, 3}, {QLineF(0.5, 0.1, 0.5, 0.9), true, 1}},
                                          &error))
        << error.toStdString();
    const QImage saved(bmp);
    EXPECT_LT(qGray(saved.pixel(30, 50)), 60) << "the line";
    // The eraser comes after the line, so the crossing at (100, 50) is white again.
    EXPECT_GT(qGray(saved.pixel(100, 50)), 200) << "the eraser crossing it keeps its own tool";

    // An upper-case JPG extension is accepted too.
    const QString jpg = writeImage(QStringLiteral("R6.JPG"), Qt::white, {200, 100});
    EXPECT_TRUE(editing::saveDrawnStrokes(jpg, {200, 100}, {{QLineF(0.1, 0.5, 0.9, 0.5), false, 4}}, &error));
    EXPECT_LT(qGray(QImage(jpg).pixel(60, 50)), 80);

    // A DXF with an empty entities section, and a BMP renamed to .pcx, so both are refused by
    // name; each keeps its bytes and reports the refusal text.
    outside.write(QStringLiteral("R8.dxf"), test::dxfGroups({{0, "SECTION"}, {2, "ENTITIES"}, {0, "ENDSEC"}, {0, "EOF"}}));
    const QString pcx = writeImage(outside.file(QStringLiteral("R9.bmp")), Qt::white);
    QFile::rename(pcx, outside.file(QStringLiteral("R9.pcx")));
    for (const QString &name : {QStringLiteral("R8.dxf"), QStringLiteral("R9.pcx")}) {
        const QString path = outside.file(name);
        const QByteArray before = hashOf(path);
        EXPECT_FALSE(editing::strokesAllowed(path));
        EXPECT_FALSE(editing::saveDrawnStrokes(path, {100, 80}, {{QLineF(0, 0, 1, 1), false, 1}}, &error));
        EXPECT_EQ(error, editing::kStrokesRefusedText);
        EXPECT_EQ(hashOf(path), before);
    }
}

} // namespace
