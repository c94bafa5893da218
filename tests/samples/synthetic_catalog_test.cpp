/*
 * Tests the synthetic catalog generator against a fresh store in a temporary workspace. It covers
 * the shape of the generated tree, the characteristic values of its items, drawings and their
 * position marks, and row counts at odd sizes. It also covers reuse of existing characteristics
 * and units, rollback on failure, and the command-line front end. The fixture connects its Store
 * in SetUp, make runs the generator with a row count, a picture count and a seed, and the helpers
 * read rows back with plain SQL.
 */
#include "catalog/catalog_register.h"
#include "catalog/workspace.h"
#include "samples/synthetic_catalog.h"
#include "store/catalog_schema.h"
#include "store/store.h"
#include "store/store_error.h"
#include "cli_runner.h"
#include "temp_workspace.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>
#include <gtest/gtest.h>

using namespace ecat;
using store::Store;
using store::StoreError;

namespace {

// One tree row: the Child and Parent ids, then NameSys, NameSysEn, Obozn, OboznEn, FNN, Kol, PozT
// and LKN in that order.
struct Row {
    int child;
    int parent;
    QString name, nameEn, designation, designationEn, key, quantity, group, lkn;
};

class SyntheticCatalog : public ::testing::Test {
protected:
    // Each test gets its own store over its own workspace's data folder.
    void SetUp() override { store.connect(workspace.dataFolder()); }

    QString pictureFolder() const { return catalog::pictureFolderOf(workspace.dataFolder()); }

    schema::CatalogTables make(int rows, int pictures, quint32 seed = 1)
    {
        // The returned tables name the tree, picture link and position tables the generator made.
        return samples::createSyntheticCatalog(store, pictureFolder(), {rows, pictures, seed});
    }

    QList<Row> rowsOf(const QString &tree)
    {
        QList<Row> rows;
        // The column order here must match the field order of Row.
        QSqlQuery q = store.exec(QStringLiteral("SELECT Child, Parent, NameSys, NameSysEn, Obozn, OboznEn, FNN, Kol, "
                                                "PozT, LKN FROM %1")
                                     .arg(store::quoteIdentifier(tree)));
        while (q.next()) {
            rows.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString(),
                         q.value(4).toString(), q.value(5).toString(), q.value(6).toString(), q.value(7).toString(),
                         q.value(8).toString(), q.value(9).toString()});
        }
        return rows;
    }

    QList<QVariantList> select(const QString &sql, const store::Params &params = {})
    {
        QList<QVariantList> result;
        QSqlQuery q = store.exec(sql, params);
        while (q.next()) {
            QVariantList row;
            // Every column of each result row, in query order, as variants.
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i);
            result << row;
        }
        return result;
    }

    int characteristic(const QString &name)
    {
        const QVariant id = store.scalar(QStringLiteral("SELECT HHar FROM Har WHERE NameHar = :n"), {{QStringLiteral("n"), name}});
        // -1 when no characteristic has that name.
        return id.isNull() ? -1 : id.toInt();
    }

    test::TempWorkspace workspace;
    Store store;
};

TEST_F(SyntheticCatalog, TreeIsShapedLikeAVehicleCatalog)
{
    const auto tables = make(2000, 0);
    const QList<Row> rows = rowsOf(tables.tree);
    // The row count lands within 20 of the 2000 asked for, one percent either way.
    EXPECT_GE(rows.size(), 1980);
    EXPECT_LE(rows.size(), 2020);

    QHash<int, int> parentOf;
    QHash<int, int> childCount;
    for (const Row &row : rows) {
        // Child ids must be unique, or the parent map below would be ambiguous.
        EXPECT_FALSE(parentOf.contains(row.child)) << "Child " << row.child << " twice";
        parentOf.insert(row.child, row.parent);
        // Roots have Parent -1 and are not counted as anyone's children.
        if (row.parent != -1)
            ++childCount[row.parent];
    }
    int roots = 0;
    int deepest = 0;
    for (const Row &row : rows) {
        if (row.parent == -1)
            ++roots;
        else
            ASSERT_TRUE(parentOf.contains(row.parent)) << "Child " << row.child << " has no parent " << row.parent;
        int depth = 1;
        // Walks up towards the root; the cap of 10 stops a cycle from looping forever, and such a
        // cycle then fails the depth check.
        for (int at = row.parent; at != -1 && depth <= 10; at = parentOf.value(at))
            ++depth;
        // A root has depth 1, so at most four levels of assemblies sit above a part.
        ASSERT_LE(depth, 5) << "Child " << row.child;
        deepest = std::max(deepest, depth);
    }
    EXPECT_GE(deepest, 3);
    EXPECT_GE(roots, 3);
    EXPECT_LE(roots, 40);

    int wellSized = 0;
    for (auto it = childCount.cbegin(); it != childCount.cend(); ++it) {
        EXPECT_LE(it.value(), 40) << "Child " << it.key();
        wellSized += it.value() >= 5 ? 1 : 0;
    }
    // At least 95 percent of the assemblies have five or more children; the division truncates, so
    // 57 assemblies need 54.
    EXPECT_GE(wellSized, childCount.size() * 95 / 100);

    // Both languages everywhere; LKN on about a third of the parts; group labels on some rows.
    int parts = 0;
    int withLkn = 0;
    int labelled = 0;
    for (const Row &row : rows) {
        EXPECT_FALSE(row.name.isEmpty() || row.nameEn.isEmpty() || row.designation.isEmpty()
                     || row.designationEn.isEmpty() || row.quantity.isEmpty())
            << "Child " << row.child;
        EXPECT_EQ(row.key, schema::itemKey(row.name, row.designation));
        labelled += row.group.isEmpty() ? 0 : 1;
        // Rows with children are assemblies; only leaves count as parts for the LKN share.
        if (childCount.contains(row.child))
            continue;
        ++parts;
        if (!row.lkn.isEmpty()) {
            ++withLkn;
            EXPECT_EQ(row.lkn.size(), 6);
        }
    }
    // Between a fifth and a half of the parts carry an LKN.
    EXPECT_GT(withLkn, parts / 5);
    EXPECT_LT(withLkn, parts / 2);
    EXPECT_GT(labelled, 0);
    EXPECT_LT(labelled, rows.size() / 2);

    // Standard parts are the same item in several assemblies.
    QHash<QString, QSet<int>> parentsOfKey;
    for (const Row &row : rows)
        parentsOfKey[row.key].insert(row.parent);
    int reused = 0;
    for (const QSet<int> &parents : parentsOfKey)
        reused += parents.size() > 1 ? 1 : 0;
    EXPECT_GT(reused, 10);

    const auto entry = catalog::findCatalog(store, tables.tree);
    ASSERT_TRUE(entry);
    // The generator registers the catalog under both names, each built from the tree table's name.
    EXPECT_EQ(entry->name, QStringLiteral("Синтетический каталог ") + tables.tree);
    EXPECT_EQ(entry->nameEn, QStringLiteral("Synthetic catalog ") + tables.tree);
}

TEST_F(SyntheticCatalog, EveryItemHasItsValuesOnce)
{
    const auto tables = make(2000, 0);
    const QString tree = store::quoteIdentifier(tables.tree);
    for (const QString &name : {QStringLiteral("Цена"), QStringLiteral("ФНН"), QStringLiteral("Масса"),
                                QStringLiteral("Материал")}) {
        const int id = characteristic(name);
        ASSERT_GT(id, 0) << name.toStdString();
        // Counts the items that lack a non-empty value for the characteristic, which must be none
        // for each of the four.
        EXPECT_EQ(store.scalar(QStringLiteral("SELECT COUNT(DISTINCT FNN) FROM %1 WHERE FNN NOT IN "
                                              "(SELECT FNNP FROM Parts WHERE Har = :h AND Znach <> '')")
                                   .arg(tree),
                               {{QStringLiteral("h"), id}})
                      .toInt(),
                  0)
            << name.toStdString();
    }
    // The price characteristic keeps number 1.
    EXPECT_EQ(characteristic(QStringLiteral("Цена")), 1);
    // No item has two values for the same characteristic.
    EXPECT_TRUE(select(QStringLiteral("SELECT FNNP, Har FROM Parts GROUP BY FNNP, Har HAVING COUNT(*) > 1")).isEmpty());
    // Prices and masses are numbers written with a decimal comma.
    for (const QVariantList &value : select(QStringLiteral("SELECT Znach FROM Parts WHERE Har IN (1, :m)"),
                                            {{QStringLiteral("m"), characteristic(QStringLiteral("Масса"))}})) {
        bool ok = false;
        // The decimal comma becomes a point before parsing, and the value must parse and be
        // positive.
        EXPECT_GT(value[0].toString().replace(u',', u'.').toDouble(&ok), 0.0) << value[0].toString().toStdString();
        EXPECT_TRUE(ok);
    }
    // Some FNN (item key) stands in the tree more than once.
    EXPECT_FALSE(select(QStringLiteral("SELECT FNN FROM %1 GROUP BY FNN HAVING COUNT(*) > 1").arg(tree)).isEmpty());
}

TEST_F(SyntheticCatalog, DrawingsHaveOneInsidePositionPerChild)
{
    const auto tables = make(2000, 5);
    const QString tree = store::quoteIdentifier(tables.tree);
    const QList<QVariantList> links = select(QStringLiteral("SELECT ChildD, NmRis FROM %1")
                                                 .arg(store::quoteIdentifier(tables.pictureLinks)));
    // Five pictures were asked for, so there must be five links.
    ASSERT_EQ(links.size(), 5);

    QHash<int, QSet<int>> childrenOf;
    for (const QVariantList &row : select(QStringLiteral("SELECT Parent, Child FROM %1").arg(tree)))
        childrenOf[row[0].toInt()].insert(row[1].toInt());

    // Starts above any child count, which the tree test caps at 40.
    int fewestIllustrated = 1000;
    QSet<int> illustrated;
    for (const QVariantList &link : links) {
        const int owner = link[0].toInt();
        const int picture = link[1].toInt();
        illustrated.insert(owner);
        fewestIllustrated = std::min(fewestIllustrated, int(childrenOf.value(owner).size()));

        const QString path = store.scalar(QStringLiteral("SELECT PathRis FROM RisLink WHERE NmRis = :n"),
                                          {{QStringLiteral("n"), picture}})
                                 .toString();
        // The stored path is split at backslashes, and only the file name is looked up in the
        // picture folder.
        const QString file = QDir(pictureFolder()).filePath(path.section(u'\\', -1));
        ASSERT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
        QImageReader reader(file);
        EXPECT_EQ(reader.format(), QByteArray("jpeg"));
        const QSize size = reader.size();
        // Every drawing is a 1600 by 1200 JPEG, and all its marks must lie inside it.
        EXPECT_EQ(size, QSize(1600, 1200));

        QSet<int> positioned;
        QSet<QString> numbers;
        for (const QVariantList &pos : select(QStringLiteral("SELECT ChildL, Poz, X1, X2, Y1, Y2 FROM %1 WHERE RisL = :r")
                                                  .arg(store::quoteIdentifier(tables.positions)),
                                              {{QStringLiteral("r"), picture}})) {
            positioned.insert(pos[0].toInt());
            numbers.insert(pos[1].toString());
            for (int i : {2, 3})
                EXPECT_TRUE(pos[i].toInt() >= 0 && pos[i].toInt() < size.width()) << pos[i].toInt();
            for (int i : {4, 5})
                EXPECT_TRUE(pos[i].toInt() >= 0 && pos[i].toInt() < size.height()) << pos[i].toInt();
        }
        // Each child of the illustrated assembly has a position on its drawing, and no other row
        // has one.
        EXPECT_EQ(positioned, childrenOf.value(owner)) << "picture " << picture;
        // Position numbers are distinct within a drawing.
        EXPECT_EQ(numbers.size(), positioned.size());
    }
    EXPECT_EQ(illustrated.size(), 5);
    // The drawings go to the assemblies with the most children.
    for (auto it = childrenOf.cbegin(); it != childrenOf.cend(); ++it) {
        if (it.key() != -1 && !illustrated.contains(it.key())) {
            // No assembly without a drawing has more children than the fewest among the
            // illustrated ones.
            EXPECT_LE(it.value().size(), fewestIllustrated) << "Child " << it.key();
        }
    }
}

TEST_F(SyntheticCatalog, RowCountHoldsForSmallAndOddSizes)
{
    for (int rows : {1, 2, 7, 41, 451, 3001}) {
        // Pictures are made only above 40 rows, and the seed changes with the size.
        const auto tables = make(rows, rows > 40 ? 1 : 0, quint32(rows));
        const qint64 made = store.rowCount(tables.tree);
        // rows / 100 truncates, so up to 99 rows the count must be exact, while 3001 rows allow 30
        // either way.
        EXPECT_LE(std::abs(made - rows), rows / 100) << rows;
        // Counts the rows whose parent is not in the tree; there must be none.
        EXPECT_EQ(store.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 c WHERE Parent <> -1 AND NOT EXISTS "
                                              "(SELECT 1 FROM %1 p WHERE p.Child = c.Parent)")
                                   .arg(store::quoteIdentifier(tables.tree)))
                      .toInt(),
                  0)
            << rows;
    }
}

TEST_F(SyntheticCatalog, CharacteristicsAreFoundByNameOrAdded)
{
    struct Case {
        const char *title;
        std::function<void(Store &)> prepare;
        int massId;     // expected HHar of "Масса", 0: a new one after the largest
        int massUnit;   // expected IndxEdIzm of the new "Масса", 0: a new "кг"
    };
    // Three starting states: an empty store, one that already has a кг unit numbered 9, and one
    // that already has Масса numbered 7.
    const Case cases[] = {
        {"nothing there", [](Store &) {}, 0, 0},
        {"the unit is there",
         [](Store &s) {
             s.insertRow(QStringLiteral("EdIzm"), {QStringLiteral("IndxEdIzmE"), QStringLiteral("NameEdIzm")},
                         {9, QStringLiteral("кг")});
         },
         0, 9},
        {"the characteristic is there",
         [](Store &s) {
             s.insertRow(QStringLiteral("Har"), {QStringLiteral("HHar"), QStringLiteral("NameHar"), QStringLiteral("IndxEdIzm")},
                         {7, QStringLiteral("Масса"), 1});
         },
         7, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        test::TempWorkspace ws;
        Store s;
        s.connect(ws.dataFolder());
        c.prepare(s);
        // MAX over an empty table is NULL, which toInt reads as 0.
        const int largestBefore = s.scalar(QStringLiteral("SELECT MAX(HHar) FROM Har")).toInt();
        const int unitsBefore = s.scalar(QStringLiteral("SELECT MAX(IndxEdIzmE) FROM EdIzm")).toInt();
        const QString pictures = catalog::pictureFolderOf(ws.dataFolder());
        samples::createSyntheticCatalog(s, pictures, {300, 0, 1});
        samples::createSyntheticCatalog(s, pictures, {300, 0, 2}); // finds what the first one added

        for (const char *name : {"Цена", "ФНН", "Масса", "Материал"}) {
            // Each of the four characteristics exists exactly once after two runs.
            EXPECT_EQ(s.scalar(QStringLiteral("SELECT COUNT(*) FROM Har WHERE NameHar = :n"),
                               {{QStringLiteral("n"), QString::fromUtf8(name)}})
                          .toInt(),
                      1)
                << name;
        }
        const int mass = s.scalar(QStringLiteral("SELECT HHar FROM Har WHERE NameHar = 'Масса'")).toInt();
        if (c.massId) {
            EXPECT_EQ(mass, c.massId);
        } else {
            EXPECT_GT(mass, largestBefore);
        }
        // New characteristics follow the largest number.
        EXPECT_EQ(s.scalar(QStringLiteral("SELECT MAX(HHar) FROM Har")).toInt(), largestBefore + (c.massId ? 2 : 3));
        // When a кг unit exists, the new Масса uses it. When none exists, a new unit follows the
        // largest unit number. A Масса that was already there keeps its own unit, which is not
        // checked.
        const int unit = s.scalar(QStringLiteral("SELECT IndxEdIzm FROM Har WHERE HHar = :h"), {{QStringLiteral("h"), mass}})
                             .toInt();
        if (c.massUnit > 0) {
            EXPECT_EQ(unit, c.massUnit);
        } else if (c.massUnit == 0) {
            EXPECT_EQ(unit, unitsBefore + 1);
        }
        // Neither run adds a second кг unit.
        EXPECT_LE(s.scalar(QStringLiteral("SELECT COUNT(*) FROM EdIzm WHERE NameEdIzm = 'кг'")).toInt(), 1);
        EXPECT_GT(s.scalar(QStringLiteral("SELECT COUNT(*) FROM Parts WHERE Har = :h"), {{QStringLiteral("h"), mass}}).toInt(),
                  0);
        // Fasteners shared by both catalogs keep one value per characteristic.
        EXPECT_EQ(s.scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM Parts GROUP BY FNNP, Har "
                                          "HAVING COUNT(*) > 1)"))
                      .toInt(),
                  0);
    }
}

TEST_F(SyntheticCatalog, FailureLeavesNoTableRowOrPicture)
{
    // Snapshots of the tables, picture files and characteristic rows, compared after the failed
    // run.
    const QStringList tablesBefore = store.database().tables();
    const QStringList filesBefore = QDir(pictureFolder()).entryList(QDir::Files);
    const int harBefore = store.rowCount(QStringLiteral("Har"));
    // The second drawing cannot be saved: a folder holds its file name.
    ASSERT_TRUE(QDir(pictureFolder()).mkdir(QStringLiteral("R2.jpg")));

    EXPECT_THROW(make(500, 3), StoreError);

    // The failed run must leave tables, register, links, values, characteristics and files as they
    // were.
    EXPECT_EQ(store.database().tables(), tablesBefore);
    EXPECT_EQ(store.rowCount(schema::kRegisterTable), 0);
    EXPECT_EQ(store.rowCount(QStringLiteral("RisLink")), 0);
    EXPECT_EQ(store.rowCount(QStringLiteral("Parts")), 0);
    EXPECT_EQ(store.rowCount(QStringLiteral("Har")), harBefore);
    EXPECT_EQ(QDir(pictureFolder()).entryList(QDir::Files), filesBefore);
    // The store is usable afterwards.
    EXPECT_EQ(make(50, 1).tree, QStringLiteral("Tree001"));
}

using test::CliRun;
using test::runCli;

TEST_F(SyntheticCatalog, CommandLine)
{
    // Every run uses the fixture's workspace, so the fixture's store sees what the command line
    // writes.
    auto cli = [&](const QStringList &args) { return runCli(QStringList{QStringLiteral("--workspace"), workspace.path()} + args); };
    const QString synth = QStringLiteral("synth");
    const QString rows = QStringLiteral("--rows");
    const QString pictures = QStringLiteral("--pictures");
    // A missing, zero or non-numeric row count, a negative or too large picture count, and a stray
    // argument each end with status 2 and the usage text.
    for (const QStringList &args : {QStringList{synth}, QStringList{synth, rows}, QStringList{synth, rows, QStringLiteral("0")},
                                    QStringList{synth, rows, QStringLiteral("ten")},
                                    QStringList{synth, rows, QStringLiteral("10"), pictures, QStringLiteral("-1")},
                                    QStringList{synth, rows, QStringLiteral("10"), pictures, QStringLiteral("100001")},
                                    QStringList{synth, rows, QStringLiteral("10"), QStringLiteral("extra")}}) {
        const CliRun run = cli(args);
        EXPECT_EQ(run.code, 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("usage: ecat-cli"))) << run.err.toStdString();
    }
    // None of the rejected runs registered a catalog.
    EXPECT_EQ(store.rowCount(schema::kRegisterTable), 0);

    const CliRun made = cli({synth, rows, QStringLiteral("300"), pictures, QStringLiteral("2")});
    ASSERT_EQ(made.code, 0) << made.err.toStdString();
    // The command prints the name of the tree table it made.
    EXPECT_EQ(made.out, QStringLiteral("Tree001\n"));
    // catalogs lists the table name and both catalog names, separated by tabs.
    EXPECT_EQ(cli({QStringLiteral("catalogs")}).out,
              QStringLiteral("Tree001\tСинтетический каталог Tree001\tSynthetic catalog Tree001\n"));
    EXPECT_NEAR(store.rowCount(QStringLiteral("Tree001")), 300, 3);
    // Two pictures give two rows in the first catalog's picture link table.
    EXPECT_EQ(store.rowCount(QStringLiteral("RisDocLink001")), 2);
    // --help answers without a workspace and names the synth arguments.
    EXPECT_TRUE(runCli({QStringLiteral("--help")}).out.contains(QStringLiteral("synth --rows N [--pictures M]")));
}

} // namespace
