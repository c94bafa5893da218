/*
 * Checks the catalog lifecycle against a fresh store in a temporary workspace for each test:
 * creating numbered table sets, copying variants, building from a norm template file, upgrading an
 * old tree on opening, deleting, finding by name or table, and editing register text. The
 * fixture's helpers list every table and index, list the tree link of each register entry as
 * listCatalogs returns them, and insert one tree row. Many tests take the table list before a call
 * that must fail and compare it afterwards, so a failure has to leave the schema and the register
 * as they were.
 */
#include "catalog/catalog_lifecycle.h"
#include "catalog/catalog_register.h"
#include "store/catalog_schema.h"
#include "store/store.h"
#include "store/store_error.h"
#include "temp_workspace.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace ecat;
using catalog::CatalogRefused;
using store::Store;
using store::StoreError;

namespace {

class CatalogLifecycle : public ::testing::Test {
protected:
    void SetUp() override { store.connect(workspace.dataFolder()); }

    // Tables and indexes are listed together, without SQLite's internal names and sorted by name,
    // so two lists are equal only if nothing was added, dropped or renamed.
    QStringList tables()
    {
        QStringList names;
        QSqlQuery q = store.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'index') "
                                                "AND name NOT LIKE 'sqlite_%' ORDER BY name"));
        while (q.next())
            names << q.value(0).toString();
        return names;
    }
    QStringList registerTreeLinks()
    {
        QStringList links;
        for (const catalog::CatalogEntry &e : catalog::listCatalogs(store))
            links << e.tables.tree;
        return links;
    }
    // Obozn is fixed to "_" and FNN is derived from the name by schema::itemKey with an empty
    // second part.
    void addTreeRow(const QString &tree, int child, int parent, const QString &name)
    {
        store.insertRow(tree, {QStringLiteral("Child"), QStringLiteral("Parent"), QStringLiteral("NameSys"),
                               QStringLiteral("Obozn"), QStringLiteral("FNN")},
                        {child, parent, name, QStringLiteral("_"), schema::itemKey(name, QString())});
    }

    test::TempWorkspace workspace;
    // Declared after the workspace, so the store is destroyed first.
    Store store;
};

TEST_F(CatalogLifecycle, NumbersFollowTheLargestAndGapsAreNotReused)
{
    // The first catalog gets number 001 across all four of its tables.
    const auto first = catalog::createCatalog(store, QStringLiteral("Первый"), QStringLiteral("First"));
    EXPECT_EQ(first, (schema::CatalogTables{QStringLiteral("Tree001"), QStringLiteral("RisDocLink001"),
                                            QStringLiteral("ListPoz001"), QStringLiteral("Price001")}));
    catalog::createCatalog(store, QStringLiteral("Второй"), QString());
    catalog::createCatalog(store, QStringLiteral("Третий"), QString());
    // With 001 and 003 left, the next number is the largest plus one, 004; the gap at 002 stays
    // unused.
    catalog::deleteCatalog(store, *catalog::findCatalog(store, QStringLiteral("Tree002")), QString());
    EXPECT_EQ(catalog::createCatalog(store, QStringLiteral("Четвёртый"), QString()).tree, QStringLiteral("Tree004"));
    EXPECT_EQ(registerTreeLinks(), (QStringList{QStringLiteral("Tree001"), QStringLiteral("Tree003"), QStringLiteral("Tree004")}));
    // An empty name is accepted as typed.
    EXPECT_EQ(catalog::findCatalog(store, QStringLiteral("Tree001"))->nameEn, QStringLiteral("First"));
}

TEST_F(CatalogLifecycle, SuffixGrowsPastNinetyNine)
{
    // A register row pointing at Tree099 makes the largest number 99, so the next catalog's
    // positions table is expected as ListPoz0100.
    store.insertRow(schema::kRegisterTable, {QStringLiteral("ModifM"), QStringLiteral("TreeLink")},
                    {QStringLiteral("Старый"), QStringLiteral("Tree099")});
    EXPECT_EQ(catalog::createCatalog(store, QStringLiteral("Новый"), QString()).positions, QStringLiteral("ListPoz0100"));
}

TEST_F(CatalogLifecycle, BadTreeLinkStopsBeforeAnythingIsWritten)
{
    // TreeXYZ has no number, so the largest number cannot be worked out; createCatalog must throw
    // before any table is made.
    store.insertRow(schema::kRegisterTable, {QStringLiteral("ModifM"), QStringLiteral("TreeLink")},
                    {QStringLiteral("Чужой"), QStringLiteral("TreeXYZ")});
    const QStringList before = tables();
    EXPECT_THROW(catalog::createCatalog(store, QStringLiteral("Новый"), QString()), StoreError);
    EXPECT_EQ(tables(), before);
    // The only register row is the one planted above.
    EXPECT_EQ(store.rowCount(schema::kRegisterTable), 1);
}

TEST_F(CatalogLifecycle, FailureMidwayLeavesRegisterAndTablesAsTheyWere)
{
    catalog::createCatalog(store, QStringLiteral("Первый"), QString());
    // An index already holding the name the new price table's index needs: creation fails at its last table.
    store.createTable({QStringLiteral("Junk"), {{QStringLiteral("A"), store::FieldType::Integer}}, {}});
    store.exec(QStringLiteral("CREATE INDEX Price002_Idx_NameSys ON Junk (A)"));
    const QStringList before = tables();
    EXPECT_THROW(catalog::createCatalog(store, QStringLiteral("Второй"), QString()), StoreError);
    // The equal table lists show that the second catalog's earlier tables were removed again after
    // its price table failed.
    EXPECT_EQ(tables(), before);
    EXPECT_EQ(registerTreeLinks(), QStringList{QStringLiteral("Tree001")});

    // A variant whose source lost a table fails whole as well.
    store.dropTable(QStringLiteral("ListPoz001"));
    const QStringList beforeVariant = tables();
    EXPECT_THROW(catalog::createVariant(store, *catalog::findCatalog(store, QStringLiteral("Tree001")), QStringLiteral("Копия"),
                                    QString()),
                 StoreError);
    EXPECT_EQ(tables(), beforeVariant);
    EXPECT_EQ(registerTreeLinks(), QStringList{QStringLiteral("Tree001")});
}

TEST_F(CatalogLifecycle, VariantCopiesTheFourTablesWithRowsAndIndexes)
{
    const auto source = catalog::createCatalog(store, QStringLiteral("Основной"), QStringLiteral("Base"));
    addTreeRow(source.tree, 0, -1, QStringLiteral("Двигатель"));
    addTreeRow(source.tree, 1, 0, QStringLiteral("Поршень"));
    // One position row (RisL 1, Poz "3", a 10–20 by 30–40 box) is enough to check that the copy
    // keeps the rows.
    store.insertRow(source.positions, {QStringLiteral("RisL"), QStringLiteral("Poz"), QStringLiteral("X1"), QStringLiteral("X2"),
                                       QStringLiteral("Y1"), QStringLiteral("Y2")},
                    {1, QStringLiteral("3"), 10, 20, 30, 40});
    const auto copy = catalog::createVariant(store, *catalog::findCatalog(store, source.tree), QStringLiteral("Вариант"),
                                         QStringLiteral("Variant"));
    // The variant takes the next number, 002, and its index names carry that number.
    EXPECT_EQ(copy.tree, QStringLiteral("Tree002"));
    EXPECT_EQ(store.rowCount(copy.tree), 2);
    EXPECT_EQ(store.rowCount(copy.positions), 1);
    EXPECT_TRUE(tables().contains(QStringLiteral("Tree002_Indx_Parent")));
    EXPECT_TRUE(tables().contains(QStringLiteral("Price002_Idx_NameSys")));
    // The copy is independent of its source.
    store.emptyTable(source.tree);
    EXPECT_EQ(store.rowCount(copy.tree), 2);
}

TEST_F(CatalogLifecycle, NormCopiesTheTemplateTreeAndRefusesWithoutIt)
{
    const QString templateFile = catalog::normTemplateFile(workspace.dataFolder());
    // The template is expected as Baza/OtrNormAuto1.sqlite under the workspace path.
    EXPECT_EQ(templateFile, QDir(workspace.path()).filePath(QStringLiteral("Baza/OtrNormAuto1.sqlite")));
    const QStringList before = tables();
    // Without the template file the refusal is CatalogRefused, not StoreError, and nothing may be
    // written.
    EXPECT_THROW(catalog::createFromNorm(store, templateFile, QStringLiteral("Норма"), QString()), CatalogRefused);
    EXPECT_EQ(tables(), before);
    EXPECT_EQ(store.rowCount(schema::kRegisterTable), 0);

    // Each template row is child, parent and name; a parent of -1 marks the root.
    catalog::writeNormTemplate(templateFile, {{0, -1, QStringLiteral("Двигатель")}, {1, 0, QStringLiteral("Блок цилиндров")}});
    // From here on the local tables hides the fixture's tables() helper.
    const auto tables = catalog::createFromNorm(store, templateFile, QStringLiteral("Норма"), QStringLiteral("Norm"));
    EXPECT_EQ(store.rowCount(tables.tree), 2);
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT NameSys FROM Tree001 WHERE Child = 1")).toString(),
              QStringLiteral("Блок цилиндров"));
    EXPECT_TRUE(store.tableExists(tables.pictureLinks));
    EXPECT_TRUE(store.tableExists(tables.prices));
}

TEST_F(CatalogLifecycle, OpeningUpgradesAnOldTreeAndEmptiesAnUnnamedSingleRow)
{
    // A tree made before the four newer columns existed, holding one row without a name.
    store.createTable({QStringLiteral("Tree001"),
                       {{QStringLiteral("Child"), store::FieldType::Integer}, {QStringLiteral("Parent"), store::FieldType::Integer},
                        {QStringLiteral("NameSys"), store::FieldType::Text, 255}},
                       {}});
    store.insertRow(QStringLiteral("Tree001"), {QStringLiteral("Child"), QStringLiteral("Parent")}, {0, -1});
    store.insertRow(schema::kRegisterTable,
                    {QStringLiteral("ModifM"), QStringLiteral("TreeLink"), QStringLiteral("RisDocLink"),
                     QStringLiteral("ListPozLink"), QStringLiteral("PriceLink")},
                    {QStringLiteral("Старый"), QStringLiteral("Tree001"), QStringLiteral("RisDocLink001"),
                     QStringLiteral("ListPoz001"), QStringLiteral("Price001")});
    const catalog::OpenedCatalog opened = catalog::openCatalog(store, *catalog::findCatalog(store, QStringLiteral("Старый")));
    // The four added columns are reported in this order. The single row, which has no NameSys, is
    // removed.
    EXPECT_EQ(opened.addedColumns, (QStringList{QStringLiteral("SortPoz"), QStringLiteral("LKN"), QStringLiteral("KatOpis"),
                                                QStringLiteral("KatOpisEn")}));
    EXPECT_TRUE(opened.emptied);
    EXPECT_EQ(store.rowCount(QStringLiteral("Tree001")), 0);
    // A second opening finds nothing to change.
    const catalog::OpenedCatalog again = catalog::openCatalog(store, *catalog::findCatalog(store, QStringLiteral("Старый")));
    // Opening twice changes nothing, so no columns are added and nothing is emptied.
    EXPECT_TRUE(again.addedColumns.isEmpty());
    EXPECT_FALSE(again.emptied);
}

TEST_F(CatalogLifecycle, OpeningRefusesHostileTableNames)
{
    // The tree link names Modif instead of a numbered tree table. Both opening and deleting must
    // throw, and the register table and its one row must survive.
    store.insertRow(schema::kRegisterTable,
                    {QStringLiteral("ModifM"), QStringLiteral("TreeLink"), QStringLiteral("RisDocLink"),
                     QStringLiteral("ListPozLink"), QStringLiteral("PriceLink")},
                    {QStringLiteral("Злой"), QStringLiteral("Modif"), QStringLiteral("RisDocLink001"),
                     QStringLiteral("ListPoz001"), QStringLiteral("Price001")});
    EXPECT_THROW(catalog::openCatalog(store, *catalog::findCatalog(store, QStringLiteral("Злой"))), StoreError);
    EXPECT_THROW(catalog::deleteCatalog(store, *catalog::findCatalog(store, QStringLiteral("Злой")), QString()), StoreError);
    EXPECT_TRUE(store.tableExists(schema::kRegisterTable));
    EXPECT_EQ(store.rowCount(schema::kRegisterTable), 1);
}

TEST_F(CatalogLifecycle, DeleteRefusesTheOpenCatalogAndKeepsSharedTablesAndPictures)
{
    const auto tables = catalog::createCatalog(store, QStringLiteral("Каталог"), QString());
    store.insertRow(QStringLiteral("RisLink"), {QStringLiteral("NmRis"), QStringLiteral("PathRis")},
                    {1, QStringLiteral("..\\Ris\\R1.jpg")});
    workspace.write(QStringLiteral("Baza/Item/Ris/R1.jpg"), "picture");
    const catalog::CatalogEntry entry = *catalog::findCatalog(store, tables.tree);
    try {
        // The third argument is the open catalog's tree table; it matches this entry, so deletion
        // is refused with this message.
        catalog::deleteCatalog(store, entry, tables.tree);
        FAIL() << "the open catalog was deleted";
    } catch (const CatalogRefused &refused) {
        EXPECT_EQ(refused.message(), QStringLiteral("Нельзя удалить открытый каталог!"));
    }
    EXPECT_TRUE(store.tableExists(tables.tree));

    // Tree999 is not this catalog's tree, so deletion goes ahead.
    catalog::deleteCatalog(store, entry, QStringLiteral("Tree999"));
    for (const QString &table : {tables.tree, tables.pictureLinks, tables.positions, tables.prices})
        EXPECT_FALSE(store.tableExists(table)) << table.toStdString();
    EXPECT_EQ(store.rowCount(schema::kRegisterTable), 0);
    // The shared RisLink row, the Har table and the picture file outlive the catalog's four
    // tables.
    EXPECT_EQ(store.rowCount(QStringLiteral("RisLink")), 1);
    EXPECT_TRUE(store.tableExists(QStringLiteral("Har")));
    EXPECT_TRUE(QFile::exists(workspace.file(QStringLiteral("Baza/Item/Ris/R1.jpg"))));
}

TEST_F(CatalogLifecycle, RegisterRowsAreFoundByTheirTablesAndStaleChoicesAreRefused)
{
    catalog::createCatalog(store, QStringLiteral("Первый"), QString());
    const auto second = catalog::createCatalog(store, QStringLiteral("Второй"), QString());
    const catalog::CatalogEntry stale = *catalog::findCatalog(store, second.tree);
    catalog::deleteCatalog(store, stale, QString());
    // The next catalog gets the deleted one's row number and table names.
    const auto third = catalog::createCatalog(store, QStringLiteral("Третий"), QString());
    ASSERT_EQ(third.tree, second.tree);

    // A choice made before the change reaches neither the new catalog's row nor its tables.
    EXPECT_THROW(catalog::deleteCatalog(store, stale, QString()), CatalogRefused);
    EXPECT_THROW(catalog::createVariant(store, stale, QStringLiteral("Копия"), QString()), CatalogRefused);
    EXPECT_EQ(registerTreeLinks(), (QStringList{QStringLiteral("Tree001"), QStringLiteral("Tree002")}));
    EXPECT_TRUE(store.tableExists(third.tree));

    // Register text is changed by tree table. Only that catalog's About changes, and an unknown
    // table throws StoreError.
    catalog::updateCatalogText(store, third.tree, catalog::RegisterText::About, QStringLiteral("Введение"));
    EXPECT_EQ(catalog::findCatalog(store, QStringLiteral("Третий"))->about, QStringLiteral("Введение"));
    EXPECT_EQ(catalog::findCatalog(store, QStringLiteral("Первый"))->about, QString());
    EXPECT_THROW(catalog::updateCatalogText(store, QStringLiteral("Tree009"), catalog::RegisterText::Name, QStringLiteral("x")),
                 StoreError);
}

TEST_F(CatalogLifecycle, ANameThatMatchesSeveralCatalogsIsRefusedWithTheirTables)
{
    catalog::createCatalog(store, QStringLiteral("Двойник"), QString());
    catalog::createCatalog(store, QStringLiteral("Двойник"), QString());
    // This third catalog is named "Tree001" and gets table Tree003, so looking up that text
    // matches one catalog by table and another by name.
    catalog::createCatalog(store, QStringLiteral("Tree001"), QString()); // a name that is another's table
    catalog::createCatalog(store, QStringLiteral("Один"), QString());
    const struct {
        const char *text;
        const char *trees; // the tree tables the refusal names; empty: found
        const char *found;
    } cases[] = {
        {"Двойник", "Tree001, Tree002", ""},
        {"Tree001", "Tree001, Tree003", ""},
        {"Один", "", "Tree004"},
        {"tree004", "", "Tree004"},
    };
    // A found entry's case must have empty trees. A refusal's message must end with the listed
    // tree tables, in the order shown.
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        // "tree004" is found although its case differs from the table name Tree004.
        try {
            const auto entry = catalog::findCatalog(store, text);
            ASSERT_TRUE(entry.has_value()) << c.text;
            EXPECT_EQ(entry->tables.tree, QString::fromUtf8(c.found)) << c.text;
            EXPECT_STREQ(c.trees, "") << c.text;
        } catch (const catalog::AmbiguousCatalog &refused) {
            EXPECT_TRUE(refused.message().endsWith(QString::fromUtf8(c.trees))) << refused.message().toStdString();
        }
    }
    // An unknown name gives an empty optional instead of an exception.
    EXPECT_FALSE(catalog::findCatalog(store, QStringLiteral("Нет такого")).has_value());
}

TEST_F(CatalogLifecycle, HostileRegisterValuesAreRefusedOrCut)
{
    // Tree2147483647 is the largest 32-bit signed integer, so the next catalog number would be
    // beyond that range.
    store.insertRow(schema::kRegisterTable, {QStringLiteral("ModifM"), QStringLiteral("TreeLink")},
                    {QStringLiteral("Край"), QStringLiteral("Tree2147483647")});
    try {
        catalog::createCatalog(store, QStringLiteral("Новый"), QString());
        FAIL() << "a catalog number beyond the integer range was made";
    } catch (const StoreError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("is not a valid integer value"))) << error.message().toStdString();
    }
    // The failed creation leaves only the planted row, which is then cleared before the name test.
    EXPECT_EQ(store.rowCount(schema::kRegisterTable), 1);
    store.emptyTable(schema::kRegisterTable);

    // Names of 10000 characters are cut to kCatalogNameLength in both languages, for a created
    // catalog and for its variant.
    const QString longName(10000, QChar(u'Я'));
    const auto made = catalog::createCatalog(store, longName, longName);
    const auto copy = catalog::createVariant(store, *catalog::findCatalog(store, made.tree), longName, longName);
    for (const QString &tree : {made.tree, copy.tree}) {
        const auto entry = catalog::findCatalog(store, tree);
        EXPECT_EQ(entry->name.size(), catalog::kCatalogNameLength);
        EXPECT_EQ(entry->nameEn.size(), catalog::kCatalogNameLength);
    }
}

} // namespace
