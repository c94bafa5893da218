#include "catalog/catalog_lifecycle.h"
#include "catalog/catalog_register.h"
#include "store/store.h"
#include "temp_workspace.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace ecat;

namespace {

QString planOf(store::Store &store, const QString &sql)
{
    QSqlQuery explain = store.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
    QString detail;
    while (explain.next())
        detail += explain.value(3).toString() + QLatin1Char('\n');
    return detail;
}

// A catalog file of an older edition, whose Indx_Parent has a text collation on the numeric
// Parent, is opened: its children are then found by the index, under the index's old name.
TEST(OldCatalogOpening, ChildrenAreFoundByTheParentIndexAfterOpening)
{
    test::TempWorkspace workspace;
    {
        store::Store writer;
        writer.connect(workspace.dataFolder());
        const schema::CatalogTables tables = catalog::createCatalog(writer, QStringLiteral("Старый"), QStringLiteral("Old"));
        writer.exec(QStringLiteral("DROP INDEX Tree001_Indx_Parent"));
        writer.exec(QStringLiteral("CREATE INDEX Tree001_Indx_Parent ON Tree001 (Parent COLLATE NOCASE)"));
        for (int child = 0; child < 20; ++child)
            writer.insertRow(tables.tree, {QStringLiteral("Child"), QStringLiteral("Parent"), QStringLiteral("NameSys")},
                             {child, child < 4 ? -1 : child % 4, QStringLiteral("Узел %1").arg(child)});
    }

    store::Store store;
    store.connect(workspace.dataFolder());
    const QString children = QStringLiteral("SELECT Child FROM Tree001 WHERE Parent = 2");
    ASSERT_FALSE(planOf(store, children).contains(QStringLiteral("Indx_Parent (Parent=?)"))) << "the old index is read whole";

    catalog::openCatalog(store, *catalog::findCatalog(store, QStringLiteral("Старый")));
    EXPECT_TRUE(planOf(store, children).contains(QStringLiteral("INDEX Tree001_Indx_Parent (Parent=?)")))
        << planOf(store, children).toStdString();
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT COUNT(*) FROM Tree001 WHERE Parent = 2")).toInt(), 4);

    // Another program opening the file later finds the index as this one left it.
    store.disconnect();
    store::Store other;
    other.connect(workspace.dataFolder());
    catalog::openCatalog(other, *catalog::findCatalog(other, QStringLiteral("Tree001")));
    EXPECT_TRUE(planOf(other, children).contains(QStringLiteral("INDEX Tree001_Indx_Parent (Parent=?)")));
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'Tree001_Indx_Parent'")).toInt(), 1);
}

} // namespace
