/*
 * Tests the order-mark functions directly against a store in a temporary workspace, with a six-row
 * catalog created for each test. `GZak` holds a row's mark and `KZak` its quantity. The tests
 * cover toggling and setting marks, counting marked rows, entering typed quantities, rounding and
 * parsing quantity text, stepping between marked rows and clearing the order. The last test checks
 * that a missing row or a table name carrying extra SQL throws `StoreError` and leaves the data
 * unchanged.
 */
#include "catalog/catalog_lifecycle.h"
#include "orders/order_marks.h"
#include "store/catalog_schema.h"
#include "store/store.h"
#include "store/store_error.h"
#include "temp_workspace.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace ecat;
using orders::StepDirection;

namespace {

// A catalog whose Parent-index order differs from its display order:
//   display:  1, 11, 10, 20, 2, 12   (11 sorts before 10 among the children of 1)
//   index:    1 (no parent), 2 (-1), 10, 11 (parent 1), 12 (parent 2), 20 (parent 10)
// Rows 11 and 12 are the same item under two parents.
class OrderMarksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store.connect(workspace.dataFolder());
        tree = catalog::createCatalog(store, QStringLiteral("Заказы"), QStringLiteral("Orders")).tree;
        const QStringList fields{QStringLiteral("Child"), QStringLiteral("Parent"), QStringLiteral("NameSys"),
                                 QStringLiteral("FNN"),   QStringLiteral("GZak"),   QStringLiteral("KZak"),
                                 QStringLiteral("SortPoz")};
        // The null value gives row 1 no parent and row 2 no quantity. Every row starts unmarked,
        // and row 10 starts with 3.5.
        const QVariant none;
        for (const QVariantList &row : {QVariantList{1, none, "Рама", "Рама#_", 0, 0.0, 1},
                                        QVariantList{2, -1, "Кабина", "Кабина#_", 0, none, 2},
                                        QVariantList{10, 1, "Мост", "Мост#_", 0, 3.5, 2},
                                        QVariantList{11, 1, "Болт", "Болт#М8", 0, 0.0, 1},
                                        QVariantList{12, 2, "Болт", "Болт#М8", 0, 0.0, 1},
                                        QVariantList{20, 10, "Ступица", "Ступица#_", 0, 0.0, 1}})
            store.insertRow(tree, fields, row);
    }
    orders::OrderMark stored(int child) { return orders::orderMarkOf(store, tree, child); }
    void markInStore(std::initializer_list<int> children)
    {
        // Sets the mark alone through SQL, leaving `KZak` untouched, so a test can start from
        // marked rows without the mark functions.
        for (int child : children)
            store.exec(QStringLiteral("UPDATE %1 SET GZak = 1 WHERE Child = :c").arg(tree), {{QStringLiteral("c"), child}});
    }

    test::TempWorkspace workspace;
    store::Store store;
    QString tree;
};

TEST_F(OrderMarksTest, MarkingKeepsTheQuantityAndUnmarkingSetsItToZero)
{
    // Row 10 is unmarked but holds 3.5. Marking keeps that 3.5, and unmarking stores 0, not null.
    const orders::OrderMark marked = orders::toggleMark(store, tree, 10);
    EXPECT_TRUE(marked.marked);
    EXPECT_DOUBLE_EQ(marked.quantity.toDouble(), 3.5);
    EXPECT_TRUE(stored(10).marked);
    EXPECT_DOUBLE_EQ(stored(10).quantity.toDouble(), 3.5);

    const orders::OrderMark unmarked = orders::toggleMark(store, tree, 10);
    EXPECT_FALSE(unmarked.marked);
    EXPECT_EQ(stored(10).quantity.toDouble(), 0.0);
    EXPECT_FALSE(stored(10).quantity.isNull());

    // The same rules when the mark is set as asked (ecat-cli mark / unmark).
    orders::enterQuantity(store, tree, 20, 2);
    // `setMark` follows the same rules: marking keeps the 2 entered before, and unmarking returns
    // a quantity of 0.
    EXPECT_TRUE(orders::setMark(store, tree, 20, true).marked);
    EXPECT_DOUBLE_EQ(stored(20).quantity.toDouble(), 2.0);
    EXPECT_EQ(orders::setMark(store, tree, 20, false).quantity.toDouble(), 0.0);
}

TEST_F(OrderMarksTest, RowsAreCountedSoAnItemUnderTwoParentsCountsTwice)
{
    EXPECT_EQ(orders::CountMarked(store, tree), 0);
    // Rows 11 and 12 are the same item under parents 1 and 2. Each marked row counts, giving 2,
    // and neither needs a quantity.
    orders::toggleMark(store, tree, 11);
    orders::toggleMark(store, tree, 12);
    EXPECT_EQ(orders::CountMarked(store, tree), 2);
    // A marked row with no quantity still counts.
    EXPECT_EQ(stored(11).quantity.toDouble(), 0.0);
}

TEST_F(OrderMarksTest, TypedQuantityMarksUnlessItIsZero)
{
    struct Case { int child; bool markedBefore; double typed; bool marked; double quantity; const char *what; };
    // The cases run one after another on the same store but use different rows, so they do not
    // affect each other. Row 10 starts at 3.5 and is set to 0.0004, which rounds to 0 yet still
    // marks. Row 2 starts with a null quantity.
    const Case cases[] = {
        {20, false, 1.23456, true, 1.235, "non-zero: rounded and marked"},
        {11, true, 0, true, 0, "zero keeps a mark"},
        {12, false, 0, false, 0, "zero leaves an unmarked row unmarked"},
        {10, false, 0.0004, true, 0, "non-zero that rounds to zero still marks"},
        {2, false, 7, true, 7, "a row with no quantity yet"},
    };
    for (const Case &c : cases) {
        if (c.markedBefore)
            markInStore({c.child});
        const orders::OrderMark result = orders::enterQuantity(store, tree, c.child, c.typed);
        EXPECT_EQ(result.marked, c.marked) << c.what;
        EXPECT_EQ(stored(c.child).marked, c.marked) << c.what;
        EXPECT_DOUBLE_EQ(stored(c.child).quantity.toDouble(), c.quantity) << c.what;
    }
}

TEST(QuantityRounding, ThreeDecimalsWithTiesToEvenAsTyped)
{
    struct Case { double value; double rounded; };
    // Rounding is to three decimals, and ties are judged on the decimal value as written, then go
    // to the even digit. So 2.0005 becomes 2.0 and 2.0015 becomes 2.002, while 0.00050001 is just
    // above the tie and gives 0.001. Negative values round symmetrically, and 1e20 comes back
    // unchanged.
    const Case cases[] = {
        {1.23456, 1.235}, {2.0005, 2.0},   {2.0015, 2.002},     {0.0005, 0.0},      {0.0015, 0.002},
        {0.0025, 0.002},  {1.0035, 1.004}, {0.0125, 0.012},     {999.9995, 1000.0}, {2.5, 2.5},
        {0.1239999, 0.124}, {1e-7, 0.0},   {-1.0025, -1.002},   {-2.0035, -2.004},  {123456789.1235, 123456789.124},
        {0.00050001, 0.001}, {3, 3},       {1e20, 1e20},
    };
    for (const Case &c : cases)
        EXPECT_EQ(orders::roundQuantity(c.value), c.rounded) << c.value;
}

TEST(QuantityText, DecimalPointOrCommaAndNothingElse)
{
    struct Case { const char *text; std::optional<double> value; };
    // The only accepted forms are digits with at most one decimal point or comma, plus surrounding
    // spaces. Empty text means 0. Signs, exponents, inner spaces, "inf", "nan", a lone comma and
    // digits outside 0-9 all give no value.
    const Case cases[] = {
        {"1,5", 1.5},  {"1.5", 1.5},  {" 2 ", 2.0}, {"", 0.0},          {".5", 0.5},         {"3.", 3.0},
        {"0", 0.0},    {"2,0005", 2.0005},          {"abc", std::nullopt}, {"1,5,0", std::nullopt},
        {"-1", std::nullopt}, {"+2", std::nullopt}, {"1e3", std::nullopt}, {"1 5", std::nullopt},
        {"inf", std::nullopt}, {"nan", std::nullopt}, {",", std::nullopt}, {"\u0661", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(orders::parseOrderQuantity(QString::fromUtf8(c.text)), c.value) << c.text;
    // A number too long for a double is refused rather than stored as infinity.
    EXPECT_EQ(orders::parseOrderQuantity(QString(400, QLatin1Char('9'))), std::nullopt);
}

TEST_F(OrderMarksTest, StepsFollowTheParentIndexAndStopAtTheEnds)
{
    // Marked rows are 2 (parent -1), 11 (parent 1) and 20 (parent 10). Sorted by `Parent`, then
    // `Child`, with a null parent first, the step order is 2, 11, 20. From row 11, Next gives 20,
    // although display order would give 2.
    markInStore({2, 11, 20});
    struct Case { std::optional<int> from; StepDirection direction; std::optional<int> expected; const char *what; };
    const auto next = StepDirection::Next;
    const auto previous = StepDirection::Previous;
    const Case cases[] = {
        {std::nullopt, next, 2, "no current row: the first"},
        {std::nullopt, previous, 20, "no current row: the last"},
        {1, next, 2, "a row without a parent comes before the top level of -1"},
        {1, previous, std::nullopt, "nothing before the first row"},
        {2, next, 11, "next parent group"},
        {10, next, 11, "same parent, higher Child"},
        {10, previous, 2, "back to an earlier parent"},
        {11, next, 20, "index order, not display order (which would give 2)"},
        {20, next, std::nullopt, "no wrap past the last"},
        {20, previous, 11, "back"},
        {2, previous, std::nullopt, "no wrap before the first"},
        {999, next, std::nullopt, "a row the table no longer has"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(orders::stepMarked(store, tree, c.from, c.direction), c.expected) << c.what;
}

TEST_F(OrderMarksTest, ClearingRemovesEveryMarkAndQuantity)
{
    markInStore({1, 11, 12});
    orders::enterQuantity(store, tree, 20, 4);
    orders::clearOrder(store, tree);
    EXPECT_EQ(orders::CountMarked(store, tree), 0);
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE GZak <> 0 OR KZak <> 0").arg(tree)).toInt(), 0);
}

TEST_F(OrderMarksTest, AMissingRowOrABadTableNameChangesNothing)
{
    // A row the table lacks, or a table name with SQL appended, throws `StoreError`. Afterwards
    // nothing is marked, and row 10 still holds 3.5, so the failed calls wrote nothing.
    EXPECT_THROW(orders::toggleMark(store, tree, 999), store::StoreError);
    EXPECT_THROW(orders::enterQuantity(store, tree, 999, 5), store::StoreError);
    EXPECT_THROW(orders::setMark(store, tree, 999, true), store::StoreError);
    const QString bad = tree + QStringLiteral(" SET GZak = 1; --");
    EXPECT_THROW(orders::toggleMark(store, bad, 10), store::StoreError);
    EXPECT_THROW(orders::clearOrder(store, bad), store::StoreError);
    EXPECT_THROW(orders::CountMarked(store, bad), store::StoreError);
    EXPECT_THROW(orders::stepMarked(store, bad, 10, StepDirection::Next), store::StoreError);
    EXPECT_EQ(orders::CountMarked(store, tree), 0);
    EXPECT_DOUBLE_EQ(stored(10).quantity.toDouble(), 3.5);
}

} // namespace
