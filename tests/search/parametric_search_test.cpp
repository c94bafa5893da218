/*
 * Tests the parametric search over a catalog tree: turning a parameter name, an operator word and
 * a value into a criterion, finding the rows whose item meets every criterion, marking found rows
 * for an order, and keeping criteria lists in the store. The fixture fills a fresh workspace with
 * a tree table, characteristic names in Har and per-item values in Parts keyed by the tree's FNN
 * item key. The tests then drive makeCriterion, findRows and markFound against that data. Other
 * tests cover number reading, criterion refusals, list persistence per connection, the lookup
 * indexes and the session's language state.
 */
#include "catalog/catalog_lifecycle.h"
#include "resources/ui_text.h"
#include "orders/order_marks.h"
#include "search/parametric_search.h"
#include "search/search_criteria.h"
#include "search/search_session.h"
#include "search/search_statement.h"
#include "store/catalog_schema.h"
#include "store/store.h"
#include "store/store_error.h"
#include "temp_workspace.h"

#include <QSet>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace ecat;
using search::Criterion;

namespace {

// A small catalog whose names and values hold the characters a statement must not take as
// its own (quotes, "%", "_", ";"), an item under two parents (rows 10 and 11, whose English
// names differ), and two characteristics, "Длина" and "Материал", whose values are spread so
// that each criterion alone finds items the pair does not.
class ParametricSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // connect must come first; createCatalog then gives the tree's table name, which every
        // later query and helper uses.
        store.connect(workspace.dataFolder());
        tree = catalog::createCatalog(store, QStringLiteral("Поиск"), QStringLiteral("Search")).tree;
        // The value order in insertRow below follows this list. FNN gets the item key, GZak starts
        // at 0 (unmarked), KZak holds the quantity, and OboznEn repeats the Russian designation.
        const QStringList fields{QStringLiteral("Child"), QStringLiteral("Parent"),    QStringLiteral("NameSys"),
                                 QStringLiteral("Obozn"), QStringLiteral("FNN"),       QStringLiteral("GZak"),
                                 QStringLiteral("KZak"),  QStringLiteral("NameSysEn"), QStringLiteral("OboznEn")};
        // quantity goes to KZak, so rows 10 (3) and 12 (2.5) let later tests check that marking
        // and unmarking leave quantities alone.
        struct Row { int child; int parent; const char *name; const char *designation; const char *nameEn; double quantity; };
        // Rows 10 and 11 share name and designation, so itemKey gives them one FNN. Values stored
        // for that key belong to both rows, and marking one item marks both.
        const Row rows[] = {
            {1, -1, "Рама", "Р-1", "Frame", 0},
            {2, -1, "Кабина", "_", "Cab", 0},
            {10, 1, "Болт", "М8", "Bolt", 3},
            {11, 2, "Болт", "М8", "Screw", 0},
            {12, 1, "Гайка", "М8", "Nut", 2.5},
            {13, 1, "Шайба 10%", "Ш-10", "Washer 10%", 0},
            {14, 1, "Шайба 10", "Ш-11", "Washer 10", 0},
            {15, 2, "Втулка \"О'Нил\"", "В_1", "Bush", 0},
            {16, 2, "Кольцо", "ВХ1", "Ring", 0},
        };
        for (const Row &r : rows)
            store.insertRow(tree, fields,
                            {r.child, r.parent, QString::fromUtf8(r.name), QString::fromUtf8(r.designation),
                             schema::itemKey(QString::fromUtf8(r.name), QString::fromUtf8(r.designation)), 0, r.quantity,
                             QString::fromUtf8(r.nameEn), QString::fromUtf8(r.designation)});
        const QStringList harFields{QStringLiteral("HHar"), QStringLiteral("NameHar"), QStringLiteral("NameHarEn")};
        store.insertRow(QStringLiteral("Har"), harFields, {10, QStringLiteral("Длина"), QStringLiteral("Length")});
        store.insertRow(QStringLiteral("Har"), harFields, {11, QStringLiteral("Материал"), QStringLiteral("Material")});
        // Characteristic 12 has no Russian name, so only its English name can select it.
        store.insertRow(QStringLiteral("Har"), harFields, {12, QVariant(), QStringLiteral("Unnamed")});
        // Each tuple is (tree child, characteristic id in Har, value text). The texts mix numbers,
        // a comma decimal, padded blanks and non-numbers to exercise comparisons.
        const QList<std::tuple<int, int, const char *>> values = {
            {10, 10, "10"},   {10, 11, "Сталь"},   // both criteria of the pair
            {12, 10, "10"},   {12, 11, "Латунь"},  // the length only
            {13, 10, "9,5"},  {13, 11, "Сталь"},   // the material only
            {14, 10, "abc"},  {14, 11, "Сталь 45"},
            {15, 10, " 9 "},  {15, 11, "'; DROP TABLE Parts; --"},
            {16, 10, "-2"},
        };
        for (const auto &[child, har, value] : values) {
            // Parts is keyed by item key, not by child, so the key is read from the tree row
            // first. For child 10 this is the key that row 11 shares.
            const QString key = store.scalar(QStringLiteral("SELECT FNN FROM %1 WHERE Child = :c").arg(tree),
                                             {{QStringLiteral("c"), child}}).toString();
            store.insertRow(QStringLiteral("Parts"), {QStringLiteral("FNNP"), QStringLiteral("Har"), QStringLiteral("Znach")},
                            {key, har, QString::fromUtf8(value)});
        }
    }

    Criterion criterion(const QString &parameter, const QString &op, const QString &value, bool english = false)
    {
        // Builds the criterion through the library, so parameter lookup and operator mapping are
        // the same as the program's.
        return search::makeCriterion(store, english, parameter, op, value, QStringLiteral("empty"));
    }
    // Keeps the order findRows returns, so the expected lists check the order of rows as well as
    // which rows are found.
    QList<int> children(const QList<search::FoundRow> &rows)
    {
        QList<int> list;
        for (const search::FoundRow &row : rows)
            list << row.child;
        return list;
    }
    QSet<int> markedRows()
    {
        QSet<int> marked;
        // Reads GZak directly instead of going through the orders API, so the tests see exactly
        // what is stored.
        QSqlQuery q = store.exec(QStringLiteral("SELECT Child FROM %1 WHERE GZak = 1").arg(tree));
        while (q.next())
            marked << q.value(0).toInt();
        return marked;
    }
    // Quantity is read through the orders API; a mark change that touched KZak would show up here.
    double quantity(int child) { return orders::orderMarkOf(store, tree, child).quantity.toDouble(); }
    void mark(std::initializer_list<int> rows)
    {
        for (int child : rows)
            orders::setMark(store, tree, child, true);
    }

    // Members are built in declaration order, so the workspace folder exists before SetUp
    // connects, and the store is destroyed before the folder.
    test::TempWorkspace workspace;
    store::Store store;
    QString tree;
};

// Criteria are combined with AND on one item. For example, Длина=10 matches the items of rows
// 10/11 and 12, and Материал=Сталь matches 10/11 and 13, so the pair finds only 10 and 11.
TEST_F(ParametricSearchTest, EveryCriterionHoldsForTheSameItemAndValuesAreNeverStatementText)
{
    struct Case { QList<std::array<const char *, 3>> criteria; QList<int> found; const char *what; };
    // Under "не равно" only items that have the characteristic count, so row 16, with no material,
    // is left out. "не содержит а" keeps 10, 11 and 16, whose names have no "а". Designation "_"
    // matches row 2 exactly, not as a wildcard.
    const Case cases[] = {
        {{{"Длина", "равно", "10"}, {"Материал", "равно", "Сталь"}}, {10, 11}, "both characteristics on one item"},
        {{{"Длина", "равно", "10"}}, {10, 11, 12}, "the first characteristic alone"},
        {{{"Материал", "равно", "Сталь"}}, {10, 11, 13}, "the second characteristic alone"},
        {{{"Длина", "равно", "10"}, {"Материал", "равно", "Сталь"}, {"Наименование", "равно", "Гайка"}}, {}, "and a name"},
        {{{"Материал", "содержит", "Сталь"}, {"Наименование", "содержит", "Шайба"}}, {13, 14}, "characteristic and name"},
        {{{"Наименование", "содержит", "10%"}}, {13}, "\"%\" is a character, not any text"},
        {{{"Обозначение", "содержит", "В_1"}}, {15}, "\"_\" is a character, not any one"},
        {{{"Наименование", "содержит", "\"О'Нил\""}}, {15}, "quotes and double quotes"},
        {{{"Наименование", "равно", "Втулка \"О'Нил\""}}, {15}, "equal with quotes"},
        {{{"Материал", "равно", "'; DROP TABLE Parts; --"}}, {15}, "a semicolon and a comment"},
        {{{"Наименование", "не содержит", "а"}}, {10, 11, 16}, "not contain"},
        {{{"Материал", "не равно", "Сталь"}}, {12, 14, 15}, "not equal needs the value to be there"},
        {{{"Обозначение", "равно", "_"}}, {2}, "no designation"},
        {{{"Наименование", "содержит", "шАЙБА"}}, {13, 14}, "Cyrillic in either case"},
        {{{"Материал", "содержит", "СТАЛЬ"}}, {10, 11, 13, 14}, "values fold too"},
        {{{"Обозначение", "содержит", "вх"}}, {16}, "designations fold too"},
        {{{"Наименование", "не содержит", "БОЛТ"}}, {1, 2, 12, 13, 14, 15, 16}, "not contain folds"},
    };
    for (const Case &c : cases) {
        QList<Criterion> criteria;
        for (const auto &[parameter, op, value] : c.criteria)
            criteria << criterion(QString::fromUtf8(parameter), QString::fromUtf8(op), QString::fromUtf8(value));
        // The false argument searches the Russian fields.
        EXPECT_EQ(children(search::findRows(store, tree, criteria, false)), c.found) << c.what;
    }
    // After the case whose value reads like a DROP statement, Parts must still exist with all 11
    // values, so the value was bound and not run.
    EXPECT_TRUE(store.tableExists(QStringLiteral("Parts")));
    EXPECT_EQ(store.rowCount(QStringLiteral("Parts")), 11);
}

TEST_F(ParametricSearchTest, LargerAndSmallerCompareNumbersWhenBothSidesReadAsNumbers)
{
    // Stored lengths: 10 (rows 10, 11, 12), "9,5" (13), "abc" (14), " 9 " (15), "-2" (16).
    struct Case { const char *op; const char *value; QList<int> found; const char *what; };
    // Values compare as numbers only when both sides read as numbers; otherwise they compare as
    // texts. Trace for "меньше 10": 9.5, 9 and -2 are below 10, while the three stored 10s are
    // not.
    const Case cases[] = {
        {"больше", "9", {10, 11, 12, 13, 14}, "10 > 9 as numbers; \"abc\" > \"9\" as texts"},
        {"больше", "9.5", {10, 11, 12, 14}, "a point reads as the comma does"},
        {"меньше", "9,6", {13, 15, 16}, "blanks around a stored number"},
        {"меньше", "-1", {16}, "negative numbers"},
        {"больше", "1a", {13, 14}, "a typed text compares texts: \"9,5\" and \"abc\" sort after \"1a\""},
        {"меньше", "10", {13, 15, 16}, "\"9,5\" < \"10\" though it is not as a text"},
    };
    for (const Case &c : cases) {
        const QList<Criterion> criteria{criterion(QStringLiteral("Длина"), QString::fromUtf8(c.op), QString::fromUtf8(c.value))};
        EXPECT_EQ(children(search::findRows(store, tree, criteria, false)), c.found) << c.what;
    }
}

// readNumber accepts surrounding blanks, one leading minus, and digits with at most one point or
// comma, with either side of the separator allowed to be empty. Any other form gives nullopt,
// including a plus sign, an exponent, inner blanks, a double minus, a lone separator, and the
// escaped character in the last case.
TEST(SearchNumbers, ATextReadsAsANumberWithOnePointOrCommaAndAnOptionalMinus)
{
    struct Case { const char *text; std::optional<double> number; };
    const Case cases[] = {
        {"10", 10.0}, {"9,5", 9.5}, {"9.5", 9.5}, {" 7 ", 7.0}, {"-2", -2.0}, {",5", 0.5}, {"3.", 3.0},
        {"", std::nullopt}, {"-", std::nullopt}, {"1,5,0", std::nullopt}, {"1e3", std::nullopt}, {"+2", std::nullopt},
        {"1 5", std::nullopt}, {"abc", std::nullopt}, {"--2", std::nullopt}, {".", std::nullopt}, {"\u0661", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(search::readNumber(QString::fromUtf8(c.text)), c.number) << c.text;
}

// English names choose English fields. "Nomenclature" matches NameSysEn, so "Bolt" finds row 10
// but not row 11 ("Screw"), and the found name is the English one.
TEST_F(ParametricSearchTest, EnglishParametersSearchTheEnglishFields)
{
    const QList<Criterion> byName{criterion(QStringLiteral("Nomenclature"), QStringLiteral("equal"), QStringLiteral("Bolt"), true)};
    const QList<search::FoundRow> rows = search::findRows(store, tree, byName, true);
    ASSERT_EQ(children(rows), QList<int>{10});
    EXPECT_EQ(rows.first().name, QStringLiteral("Bolt"));
    // Part Number searches OboznEn, which holds the Cyrillic designation, so "Ш" matches 13 and
    // 14. Both also pass Length > 9: 9.5 as a number, "abc" as a text.
    const QList<Criterion> byValue{criterion(QStringLiteral("Length"), QStringLiteral("larger"), QStringLiteral("9"), true),
                                   criterion(QStringLiteral("Part Number"), QStringLiteral("contain"), QStringLiteral("Ш"), true)};
    EXPECT_EQ(children(search::findRows(store, tree, byValue, true)), (QList<int>{13, 14}));
}

TEST_F(ParametricSearchTest, ACriterionIsCheckedBeforeItIsKept)
{
    const QString notAll = resources::UiText(73);
    const QString notExisting = resources::UiText(74);
    const QString twice = resources::UiText(75);
    struct Case { const char *parameter; const char *op; const char *value; bool english; QString refusal; };
    // A blank parameter, blank value or empty operator is refused with one text, and an unknown
    // name with another. A name from the other language counts as unknown. In the English list the
    // refusal uses its own text id.
    const Case cases[] = {
        {"Длина", "равно", "  ", false, notAll},
        {" ", "равно", "1", false, notAll},
        {"Длина", "", "1", false, notAll},
        {"Ширина", "равно", "1", false, notExisting},
        {"Length", "равно", "1", false, notExisting},   // the other language's name
        {"Длина", "equal", "1", true, resources::UiText(1074)},
        {"Unnamed", "equal", "1", true, {}},            // named in English only
        {"Наименование", "равно", "1", true, {}},      // the fixed names of both languages
        {"Длина", "вровень", "1", false, {}},          // an unknown operator is "равно"
    };
    for (const Case &c : cases) {
        const bool english = c.english;
        // The list lives in the store for the connection, so clear starts each case empty. A
        // refused add must leave it empty.
        search::CriteriaList list(store, english);
        list.clear();
        try {
            list.add(QString::fromUtf8(c.parameter), QString::fromUtf8(c.op), QString::fromUtf8(c.value));
            EXPECT_TRUE(c.refusal.isEmpty()) << c.parameter << " was kept";
            EXPECT_EQ(list.criteria().size(), 1);
        } catch (const search::CriterionRefused &refused) {
            EXPECT_EQ(refused.message(), c.refusal) << c.parameter;
            EXPECT_TRUE(list.empty());
        }
    }
    search::CriteriaList list(store, false);
    list.clear();
    // An unknown operator word maps to index 0, and the criterion keeps the typed word as its
    // text.
    EXPECT_EQ(search::operatorIndexOf(QStringLiteral("вровень"), false), 0);
    list.add(QStringLiteral("Длина"), QStringLiteral("вровень"), QStringLiteral("1"));
    EXPECT_EQ(list.criteria().first().operatorIndex, 0);
    EXPECT_EQ(list.criteria().first().operatorText, QStringLiteral("вровень"));

    // One criterion per parameter when adding; changing may repeat one, with its own empty text.
    try {
        // add refuses a second criterion for a parameter that is already in the list.
        list.add(QStringLiteral("Длина"), QStringLiteral("больше"), QStringLiteral("2"));
        ADD_FAILURE() << "a second criterion for the same parameter was kept";
    } catch (const search::CriterionRefused &refused) {
        EXPECT_EQ(refused.message(), twice);
    }
    const qint64 second = list.add(QStringLiteral("Материал"), QStringLiteral("равно"), QStringLiteral("Сталь"));
    // change may point a criterion at a parameter already used; "меньше" maps to operator index 3.
    list.change(second, QStringLiteral("Длина"), QStringLiteral("меньше"), QStringLiteral("20"));
    EXPECT_EQ(list.criteria()[1].parameter, QStringLiteral("Длина"));
    EXPECT_EQ(list.criteria()[1].operatorIndex, 3);
    try {
        // change still checks the value and refuses an empty one.
        list.change(second, QStringLiteral("Длина"), QStringLiteral("меньше"), QString());
        ADD_FAILURE() << "an empty value was kept";
    } catch (const search::CriterionRefused &refused) {
        EXPECT_EQ(refused.message(), QStringLiteral("Выбраны не все критерии поиска !!!"));
    }
}

// Criteria added through one list object reappear, in insertion order and without removed ones,
// when another list is opened on the same connection.
TEST_F(ParametricSearchTest, CriteriaStayInInsertionOrderForTheRunOfTheConnection)
{
    {
        search::CriteriaList list(store, false);
        const qint64 a = list.add(QStringLiteral("Обозначение"), QStringLiteral("содержит"), QStringLiteral("М"));
        list.add(QStringLiteral("Длина"), QStringLiteral("больше"), QStringLiteral("9"));
        list.add(QStringLiteral("Наименование"), QStringLiteral("не равно"), QStringLiteral("x"));
        list.remove(a);
    }
    // The next opening finds them.
    search::CriteriaList reopened(store, false);
    QStringList parameters;
    for (const Criterion &c : reopened.criteria())
        parameters << c.parameter;
    EXPECT_EQ(parameters, (QStringList{QStringLiteral("Длина"), QStringLiteral("Наименование")}));
    // Reopened criteria keep their resolved target: Длина keeps its characteristic id 10, and
    // Наименование keeps the Name field.
    EXPECT_EQ(reopened.criteria().first().characteristic, 10);
    EXPECT_EQ(reopened.criteria().last().field, search::SearchField::Name);

    // Another program on the same workspace has lists of its own.
    store::Store other;
    // A second Store connected to the same folder sees no criteria, so lists belong to the
    // connection, not to the workspace.
    other.connect(workspace.dataFolder());
    EXPECT_TRUE(search::CriteriaList(other, false).empty());
    reopened.clear();
    EXPECT_TRUE(reopened.empty());
}

TEST_F(ParametricSearchTest, OnlyFoundRemovesOtherMarksAndEveryRowOfAFoundItemIsMarked)
{
    mark({1, 16});
    // "Bolt" is row 10's English name only; row 11 is the same item and is marked with it.
    const QList<Criterion> criteria{criterion(QStringLiteral("Nomenclature"), QStringLiteral("equal"), QStringLiteral("Bolt"), true)};
    // The arguments after criteria are english and only-found. Only-found removes the earlier
    // marks on 1 and 16. Every row of the found item is marked, while outcome.rows lists only the
    // matching row.
    search::MarkOutcome outcome = search::markFound(store, tree, criteria, true, true);
    EXPECT_EQ(children(outcome.rows), QList<int>{10}); // rows are counted, not items
    EXPECT_EQ(outcome.foundKeys, QStringList{QStringLiteral("Болт#М8")});
    EXPECT_TRUE(outcome.unmarkedOthers);
    EXPECT_TRUE(outcome.message.isEmpty());
    EXPECT_EQ(markedRows(), (QSet<int>{10, 11}));

    // Without "Только найденные" earlier marks stay.
    const QList<Criterion> nut{criterion(QStringLiteral("Наименование"), QStringLiteral("равно"), QStringLiteral("Гайка"))};
    // With only-found false, the earlier marks on 10 and 11 stay and 12 is added.
    outcome = search::markFound(store, tree, nut, false, false);
    EXPECT_FALSE(outcome.unmarkedOthers);
    EXPECT_EQ(markedRows(), (QSet<int>{10, 11, 12}));
    // Quantities stay whatever happens to the marks.
    EXPECT_DOUBLE_EQ(quantity(10), 3.0);
    EXPECT_DOUBLE_EQ(quantity(12), 2.5);

    // "Снять пометки" removes every mark, found or not, and keeps the quantities.
    mark({2});
    // Clears GZak on every row but leaves KZak, so the quantities checked next are unchanged.
    search::removeAllMarks(store, tree);
    EXPECT_TRUE(markedRows().isEmpty());
    EXPECT_DOUBLE_EQ(quantity(10), 3.0);
    EXPECT_DOUBLE_EQ(quantity(12), 2.5);
}

TEST_F(ParametricSearchTest, NoCriteriaOrNothingFoundIsToldAfterTheMarksAreRemoved)
{
    mark({1, 12});
    // With no criteria and only-found true, the marks are removed first and the outcome carries a
    // message instead of rows.
    search::MarkOutcome outcome = search::markFound(store, tree, {}, false, true);
    EXPECT_EQ(outcome.message, resources::UiText(76));
    EXPECT_TRUE(markedRows().isEmpty());
    EXPECT_DOUBLE_EQ(quantity(12), 2.5);

    mark({1});
    const QList<Criterion> none{criterion(QStringLiteral("Наименование"), QStringLiteral("равно"), QStringLiteral("Нет такого"))};
    // Nothing found with only-found false keeps the old marks. The message id differs from the
    // Russian call below (1077 vs 77), following the english argument.
    outcome = search::markFound(store, tree, none, true, false);
    EXPECT_EQ(outcome.message, resources::UiText(1077));
    EXPECT_TRUE(outcome.rows.isEmpty());
    EXPECT_EQ(markedRows(), QSet<int>{1});
    outcome = search::markFound(store, tree, none, false, true);
    EXPECT_EQ(outcome.message, resources::UiText(77));
    EXPECT_TRUE(markedRows().isEmpty()) << "the marks removed first stay removed";
}

TEST_F(ParametricSearchTest, AFailedSearchLeavesTheMarksAsTheyWere)
{
    mark({1, 12});
    const QList<Criterion> criteria{criterion(QStringLiteral("Длина"), QStringLiteral("равно"), QStringLiteral("10"))};
    // Renaming Parts makes the search fail with StoreError. Marks 1 and 12 must survive, so the
    // only-found removal does not outlast the failure.
    store.exec(QStringLiteral("ALTER TABLE Parts RENAME TO PartsAway"));
    EXPECT_THROW(search::markFound(store, tree, criteria, false, true), store::StoreError);
    EXPECT_EQ(markedRows(), (QSet<int>{1, 12}));
}

TEST_F(ParametricSearchTest, OpeningAnOlderCatalogAddsTheSearchIndexesOnce)
{
    const schema::CatalogTables tables = catalog::findCatalog(store, tree)->tables;
    // The tree's index is dropped by its physical name, quoted. Below it is found by the name tree
    // + "_Idx_FNN".
    store.exec(QStringLiteral("DROP INDEX %1").arg(store::quoteIdentifier(store::physicalIndexName(tree, QStringLiteral("Idx_FNN")))));
    store.exec(QStringLiteral("DROP INDEX Parts_Idx_HarFNNP"));
    const auto indexes = [&] {
        QStringList names;
        // Names starting with "sqlite" are left out, so only indexes created by the schema code
        // are compared.
        QSqlQuery q = store.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND name NOT LIKE 'sqlite%' ORDER BY name"));
        while (q.next())
            names << q.value(0).toString();
        return names;
    };
    EXPECT_FALSE(indexes().contains(tree + QStringLiteral("_Idx_FNN")));
    schema::ensureLookupIndexes(store, tables);
    const QStringList once = indexes();
    EXPECT_TRUE(once.contains(tree + QStringLiteral("_Idx_FNN")));
    EXPECT_TRUE(once.contains(QStringLiteral("Parts_Idx_HarFNNP")));
    // A second call must create nothing, leaving the index list identical.
    schema::ensureLookupIndexes(store, tables);
    EXPECT_EQ(indexes(), once);
}

TEST(SearchSessionState, CriteriaGoWhenTheLanguageChangesAndTheCountAddsUp)
{
    search::SearchSession session;
    // open returns true only when the language differs from the previous call, meaning the
    // criteria must be dropped. The first call returns false because the session starts in
    // Russian.
    EXPECT_FALSE(session.open(false)) << "the program starts in Russian";
    EXPECT_TRUE(session.open(true));
    EXPECT_FALSE(session.open(true));
    EXPECT_TRUE(session.open(false));

    search::FoundCount count;
    EXPECT_TRUE(count.empty());
    // FoundCount sums every add; adding 0 changes nothing, and clear makes it empty again.
    count.add(3);
    count.add(0);
    count.add(4);
    EXPECT_EQ(count.value(), 7);
    count.clear();
    EXPECT_TRUE(count.empty());
    count.add(2);
    EXPECT_EQ(count.value(), 2);
}

} // namespace
