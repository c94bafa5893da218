/*
 * Checks the naming rules for per-catalog tables and the creation of the shared tables. A catalog
 * number maps to a table-name suffix and back, table names are checked against that pattern, and
 * item keys join a name with a size. createMissingSharedTables runs on a real Store in a temporary
 * folder to show that it creates only the tables that are missing and seeds only the tables it
 * creates.
 */
#include "store/catalog_schema.h"
#include "store/store.h"
#include "store/store_error.h"
#include "temp_workspace.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace ecat;
using store::Store;
using store::StoreError;

namespace {

TEST(CatalogSchema, SuffixRule)
{
    // Numbers below 100 are padded to three digits, and from 100 on one zero is put in front: 100
    // gives 0100, 1234 gives 01234.
    const std::pair<int, const char *> cases[] = {{1, "001"}, {9, "009"}, {10, "010"}, {12, "012"},
                                                  {99, "099"}, {100, "0100"}, {1234, "01234"}};
    for (const auto &[number, suffix] : cases)
        EXPECT_EQ(schema::catalogSuffix(number), QString::fromLatin1(suffix)) << number;
    // The four tables of catalog 100 share its suffix, in the order tree, document link, list,
    // price.
    const schema::CatalogTables tables = schema::catalogTableNames(100);
    EXPECT_EQ(tables, (schema::CatalogTables{QStringLiteral("Tree0100"), QStringLiteral("RisDocLink0100"),
                                             QStringLiteral("ListPoz0100"), QStringLiteral("Price0100")}));
}

TEST(CatalogSchema, CatalogNumberFromTreeLink)
{
    // The digits after "Tree" are read as the number, so leading zeros drop out: Tree003 gives 3.
    EXPECT_EQ(schema::catalogNumberOf(QStringLiteral("Tree003")), 3);
    EXPECT_EQ(schema::catalogNumberOf(QStringLiteral("Tree0100")), 100);
    // Letters after the prefix, or no digits at all, throw StoreError.
    EXPECT_THROW(schema::catalogNumberOf(QStringLiteral("TreeAbc")), StoreError);
    EXPECT_THROW(schema::catalogNumberOf(QStringLiteral("Tree")), StoreError);
}

TEST(CatalogSchema, TableNameRule)
{
    // A known prefix in exact case followed by a digit suffix of at least three digits is
    // accepted.
    for (const char *good : {"Tree001", "RisDocLink012", "ListPoz0100", "Price999"})
        EXPECT_TRUE(schema::isCatalogTableName(QString::fromLatin1(good))) << good;
    // Rejected: two digits, lower case, anything after the digits (even a space or an SQL
    // fragment), an unknown name and the empty string.
    for (const char *bad : {"Tree01", "tree001", "Tree001; DROP TABLE Modif", "Parts", "Tree001 ", "Price00x", ""})
        EXPECT_FALSE(schema::isCatalogTableName(QString::fromLatin1(bad))) << bad;
    // One bad name, here the third, is enough to make the whole set throw.
    EXPECT_THROW(schema::checkedCatalogTables({QStringLiteral("Tree001"), QStringLiteral("RisDocLink001"),
                                               QStringLiteral("ListPoz001\"--"), QStringLiteral("Price001")}),
                 StoreError);
}

TEST(CatalogSchema, ItemKey)
{
    // Name and size are joined with '#'.
    EXPECT_EQ(schema::itemKey(QStringLiteral("Болт"), QStringLiteral("М8х20")), QStringLiteral("Болт#М8х20"));
    // An empty size is written as "_", so it gives the same key as a size that is literally "_".
    EXPECT_EQ(schema::itemKey(QStringLiteral("Шайба"), QString()), QStringLiteral("Шайба#_"));
    EXPECT_EQ(schema::itemKey(QStringLiteral("Шайба"), QStringLiteral("_")), QStringLiteral("Шайба#_"));
}

TEST(CatalogSchema, SharedTablesAreSeededOnlyWhenCreated)
{
    test::TempFolder folder;
    Store store;
    store.connect(folder.path(), Store::OpenMode::CreateIfMissing);
    // Har exists already with a user's row: it is left as it is.
    store.createTable(schema::sharedTableDef(QStringLiteral("Har")));
    store.insertRow(QStringLiteral("Har"), {QStringLiteral("HHar"), QStringLiteral("NameHar")}, {7, QStringLiteral("Масса")});

    schema::createMissingSharedTables(store);

    // The existing Har keeps its single user row and gets no seed row.
    EXPECT_EQ(store.rowCount(QStringLiteral("Har")), 1);
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT NameHar FROM Har")).toString(), QStringLiteral("Масса"));
    // EdIzm is new, so it is seeded with two units: number 1 is a single space and number 2 is
    // "руб.".
    EXPECT_EQ(store.rowCount(QStringLiteral("EdIzm")), 2);
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT NameEdIzm FROM EdIzm WHERE IndxEdIzmE = 1")).toString(), QStringLiteral(" "));
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT NameEdIzm FROM EdIzm WHERE IndxEdIzmE = 2")).toString(),
              QStringLiteral("руб."));
    // The remaining shared tables only have to exist; their contents are not checked here.
    for (const char *table : {"DocLink", "DocType", "NamePrice", "RisLink", "Parts", "ShapkaZak", "Zakaz"})
        EXPECT_TRUE(store.tableExists(QString::fromLatin1(table))) << table;

    // A fresh Har gets its single seed row: the current price, in roubles, chosen as an order column.
    store.dropTable(QStringLiteral("Har"));
    // After Har is dropped, the next call creates it again and seeds it.
    schema::createMissingSharedTables(store);
    QSqlQuery row = store.exec(QStringLiteral("SELECT HHar, NameHar, IndxEdIzm, Sost FROM Har"));
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value(0).toInt(), 1);
    EXPECT_EQ(row.value(1).toString(), QStringLiteral("Цена"));
    // Unit 2 is the "руб." row of EdIzm, and Sost is true.
    EXPECT_EQ(row.value(2).toInt(), 2);
    EXPECT_TRUE(row.value(3).toBool());
    EXPECT_FALSE(row.next());
}

} // namespace
