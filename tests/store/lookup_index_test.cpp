/*
 * Checks with SQLite's own query plans that schema::ensureLookupIndexes leaves catalogs with
 * usable lookup indexes. The fixture creates the shared tables and Tree001 with 50 rows whose
 * Parent is child / 5 - 1, so each parent from -1 to 8 has five children. makeParentIndexOld swaps
 * the Parent index for one under NOCASE, which the planner does not use for Parent = 3. plan
 * collects the detail text of EXPLAIN QUERY PLAN, and definitions lists each index's name and SQL
 * from a master table, so tests can compare before and after.
 */
#include "store/catalog_schema.h"
#include "store/store.h"
#include "temp_workspace.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace ecat;
using store::Store;

namespace {

class LookupIndexes : public ::testing::Test {
protected:
    void SetUp() override
    {
        store.connect(folder.path(), Store::OpenMode::CreateIfMissing);
        schema::createMissingSharedTables(store);
        store.createTable(schema::treeTable(tables.tree));
        // Integer division groups children in fives: 0 to 4 get Parent -1, and 20 to 24 get Parent
        // 3.
        for (int child = 0; child < 50; ++child)
            store.insertRow(tables.tree, {QStringLiteral("Child"), QStringLiteral("Parent")}, {child, child / 5 - 1});
    }

    // An index as catalogs of older editions have it: Parent under a text collation.
    void makeParentIndexOld(const QString &schemaName)
    {
        // The schema name lets the same swap work on main or on temp.
        store.exec(QStringLiteral("DROP INDEX %1.Tree001_Indx_Parent").arg(schemaName));
        store.exec(QStringLiteral("CREATE INDEX %1.Tree001_Indx_Parent ON Tree001 (Parent COLLATE NOCASE)").arg(schemaName));
    }

    QString plan(const QString &sql)
    {
        // Column 3 of SQLite's EXPLAIN QUERY PLAN output is the readable detail; each plan step
        // becomes one line.
        QSqlQuery explain = store.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
        QString detail;
        while (explain.next())
            detail += explain.value(3).toString() + QLatin1Char('\n');
        return detail;
    }

    QStringList definitions(const QString &master)
    {
        QStringList rows;
        // master is sqlite_master or sqlite_temp_master; it is put into the statement as text, not
        // bound.
        QSqlQuery q = store.exec(QStringLiteral("SELECT name, sql FROM %1 WHERE type = 'index' ORDER BY name").arg(master));
        while (q.next())
            rows << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
        return rows;
    }

    test::TempFolder folder;
    Store store;
    // Catalog 1 gives the table names Tree001, RisDocLink001, ListPoz001 and Price001.
    const schema::CatalogTables tables = schema::catalogTableNames(1);
};

TEST_F(LookupIndexes, AnOldParentIndexIsMadeOneThatFindsChildrenUnderItsName)
{
    const QString children = QStringLiteral("SELECT Child FROM Tree001 WHERE Parent = 3");
    const QString byIndex = QStringLiteral("Tree001_Indx_Parent (Parent=?)");
    EXPECT_TRUE(plan(children).contains(byIndex)) << "a new catalog's index serves it";
    makeParentIndexOld(QStringLiteral("main"));
    // The test stops here if the NOCASE index is still used, because the repair below would then
    // prove nothing.
    ASSERT_FALSE(plan(children).contains(byIndex)) << "the old one is read whole: " << plan(children).toStdString();

    // The repaired index must match Parent = ? and also cover the whole query.
    schema::ensureLookupIndexes(store, tables);
    EXPECT_TRUE(plan(children).contains(QStringLiteral("USING COVERING INDEX Tree001_Indx_Parent (Parent=?)")))
        << plan(children).toStdString();
    const QStringList once = definitions(QStringLiteral("sqlite_master"));
    // The new definition names the table and column in quotes and has no collation.
    EXPECT_TRUE(once.contains(QStringLiteral("Tree001_Indx_Parent CREATE INDEX \"Tree001_Indx_Parent\" ON \"Tree001\" (\"Parent\")")))
        << once.join(QLatin1Char('\n')).toStdString();
    // A second opening finds nothing to do.
    schema::ensureLookupIndexes(store, tables);
    EXPECT_EQ(definitions(QStringLiteral("sqlite_master")), once);
    // Parent 3 has five children, 20 to 24.
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT COUNT(*) FROM Tree001 WHERE Parent = 3")).toInt(), 5);
}

TEST_F(LookupIndexes, ASessionCopyOfAnOldCatalogFindsChildrenByItsIndexToo)
{
    makeParentIndexOld(QStringLiteral("main"));
    // keepInSession copies the tree into the temp schema, and the old NOCASE index comes along
    // with it.
    store.keepInSession(tables.tree); // as a read-only catalog is opened
    ASSERT_TRUE(definitions(QStringLiteral("sqlite_temp_master")).join(QString()).contains(QStringLiteral("NOCASE")));

    // The repair must reach the temp copy as well, and no NOCASE index may remain there.
    schema::ensureLookupIndexes(store, tables);
    const QString children = QStringLiteral("SELECT Child FROM temp.Tree001 WHERE Parent = 3");
    EXPECT_TRUE(plan(children).contains(QStringLiteral("Tree001_Indx_Parent (Parent=?)"))) << plan(children).toStdString();
    EXPECT_FALSE(definitions(QStringLiteral("sqlite_temp_master")).join(QString()).contains(QStringLiteral("NOCASE")));
}

// The search finds values of a characteristic by number through the index of values by number:
// the statement spells the read as numberReadSql does.
TEST_F(LookupIndexes, ValuesComparedAsNumbersAreFoundByRange)
{
    schema::ensureLookupIndexes(store, tables);
    // The text returned here is an SQL expression that reads Znach as a number or gives NULL.
    const QString number = schema::numberReadSql(QStringLiteral("Znach"));
    // The expression index on Parts is used only when a statement spells the expression exactly as
    // numberReadSql does.
    EXPECT_TRUE(plan(QStringLiteral("SELECT FNNP FROM Parts WHERE Har = 3 AND %1 > 0.5").arg(number))
                    .contains(QStringLiteral("Parts_Idx_HarNumber (Har=? AND <expr>>?)")));
    // What reads as a number, and what does not.
    const std::pair<const char *, QVariant> cases[] = {
        {"12", 12.0},       {" -0,5 ", -0.5},    {"3.", 3.0},          {",25", 0.25},
        {"1,2,3", {}},      {"12 мм", {}},       {"- 5", {}},          {"", {}},
        {"abc", {}},        {"5-", {}},          {"-", {}},            {"  7  ", 7.0},
    };
    for (const auto &[text, expected] : cases) {
        // The text is bound as :t and given the name Znach in a subquery, so the expression reads
        // it as a column would.
        const QVariant read = store.scalar(QStringLiteral("SELECT %1 FROM (SELECT :t AS Znach)").arg(number),
                                           {{QStringLiteral("t"), QString::fromUtf8(text)}});
        // Null-ness is compared first, and numbers only where one is expected: comma or point as
        // decimal mark and spaces around are accepted, while units, a space after the minus sign,
        // a minus alone or at the end, and two commas give NULL.
        EXPECT_EQ(read.isNull(), expected.isNull()) << text;
        if (!expected.isNull()) {
            EXPECT_DOUBLE_EQ(read.toDouble(), expected.toDouble()) << text;
        }
    }
}

} // namespace
