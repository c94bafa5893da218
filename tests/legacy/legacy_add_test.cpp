#include "browser/illustration.h"
#include "browser/tree_data.h"
#include "catalog/catalog_lifecycle.h"
#include "catalog/catalog_register.h"
#include "catalog/workspace.h"
#include "cli_runner.h"
#include "legacy/legacy_error.h"
#include "legacy/legacy_sample.h"
#include "legacy/legacy_workspace_add.h"
#include "legacy_fixture.h"
#include "store/store.h"
#include "store/store_error.h"
#include "temp_workspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>

using namespace ecat;

namespace {

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A workspace that has, before the old catalogs come: a catalog "Грузовик" whose illustration is
// picture 1 (another R1.jpg than the old one), picture 2 (an R2.jpg, which the old data misses),
// characteristic 2 "Длина" in unit 3 "мм", a price of "Рама#Р-100" of its own, the price type
// Price1 "Розничная" and an information page about1.htm of its own.
class LegacyAddTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::writeOldInstallation(old.path());
        store.connect(workspace.dataFolder());
        const schema::CatalogTables tables = catalog::createCatalog(store, QStringLiteral("Грузовик"), QStringLiteral("Lorry"));
        ASSERT_EQ(tables.tree, QStringLiteral("Tree001"));
        store.exec(QStringLiteral("INSERT INTO Tree001 (Child, Parent, NameSys, Obozn, FNN) VALUES (0, -1, 'Самосвал', '_', 'Самосвал#_')"));
        store.exec(QStringLiteral("INSERT INTO RisDocLink001 (ChildD, FNNRDL, NmRis) VALUES (0, 'Самосвал#_', 1)"));
        store.exec(QStringLiteral("INSERT INTO ListPoz001 (RisL, Poz, X1, X2, Y1, Y2) VALUES (1, '1', 1, 2, 3, 4)"));
        store.exec(QStringLiteral("INSERT INTO RisLink (NmRis, PathRis) VALUES (1, '..\\Ris\\R1.jpg'), (2, '..\\Ris\\R2.jpg')"));
        store.exec(QStringLiteral("INSERT INTO EdIzm (IndxEdIzmE, NameEdIzm) VALUES (3, 'мм')"));
        store.exec(QStringLiteral("INSERT INTO Har (HHar, NameHar, IndxEdIzm, Sost) VALUES (2, 'Длина', 3, 0)"));
        store.exec(QStringLiteral("INSERT INTO Parts (FNNP, Har, Znach) VALUES ('Рама#Р-100', 1, '999')"));
        store.exec(QStringLiteral("INSERT INTO NamePrice (NmPrc, IDPrc) VALUES ('Розничная', 'Price1')"));
        store.addColumns(tables.prices, {{QStringLiteral("Price1"), store::FieldType::Numeric, 0, false},
                                         {QStringLiteral("DataAct1"), store::FieldType::Date, 0, false}});
        QDir().mkpath(pictures());
        QImage image(30, 20, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(QDir(pictures()).filePath(QStringLiteral("R1.jpg")), "JPG"));
        ASSERT_TRUE(image.save(QDir(pictures()).filePath(QStringLiteral("R2.jpg")), "JPG"));
        workspace.write(QStringLiteral("about1.htm"), QByteArray("<html><body>another page</body></html>"));
    }

    QString pictures() const { return catalog::pictureFolderOf(workspace.dataFolder()); }
    QString oldPictures() const { return QDir(old.path()).filePath(QStringLiteral("Baza/Item/Ris")); }

    legacy::LegacyImportReport add(legacy::ClashAnswer answer)
    {
        return legacy::addLegacyCatalogs(old.path(), store, workspace.path(), [&](const legacy::NameClash &clash) {
            clashes << clash;
            return answer;
        });
    }

    // What the workspace holds, to compare before and after a refused add.
    QStringList snapshot()
    {
        QStringList state;
        for (const QString &table : {QStringLiteral("Modif"), QStringLiteral("RisLink"), QStringLiteral("Har"), QStringLiteral("EdIzm"),
                                     QStringLiteral("Parts"), QStringLiteral("NamePrice"), QStringLiteral("ShapkaZak")})
            state << table + QLatin1Char(' ') + QString::number(store.rowCount(table));
        state << store.scalar(QStringLiteral("SELECT group_concat(name) FROM sqlite_master WHERE type = 'table'")).toString();
        state << QDir(pictures()).entryList(QDir::Files);
        state << QDir(workspace.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        state << QDir(QFileInfo(workspace.dataFolder()).absolutePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        return state;
    }

    test::TempWorkspace workspace;
    test::TempFolder old;
    store::Store store;
    QList<legacy::NameClash> clashes;
};

// Everything that clashes is renumbered and the added catalogs' rows follow their new numbers.
TEST_F(LegacyAddTest, ClashingNumbersAreRenumberedAndTheAddedCatalogsFollowThem)
{
    const QByteArray ownR1 = bytesOf(QDir(pictures()).filePath(QStringLiteral("R1.jpg")));
    const legacy::LegacyImportReport report = add(legacy::ClashAnswer::Rename);

    ASSERT_EQ(clashes.size(), 1);
    EXPECT_EQ(clashes[0].name, QStringLiteral("Грузовик"));
    EXPECT_EQ(clashes[0].renamed, QStringLiteral("Грузовик (2)"));
    EXPECT_EQ(clashes[0].renamedEn, QStringLiteral("Lorry (2)"));
    EXPECT_EQ(clashes[0].clashingTrees, QStringList{QStringLiteral("Tree001")});

    const QList<catalog::CatalogEntry> catalogs = catalog::listCatalogs(store);
    ASSERT_EQ(catalogs.size(), 3);
    const catalog::CatalogEntry &lorry = catalogs[1];
    EXPECT_EQ(lorry.name, QStringLiteral("Грузовик (2)"));
    EXPECT_EQ(lorry.nameEn, QStringLiteral("Lorry (2)"));
    EXPECT_EQ(lorry.tables, schema::catalogTableNames(2));
    EXPECT_EQ(lorry.about, QStringLiteral("Введение к каталогу грузовика"));
    EXPECT_TRUE(lorry.exported);
    EXPECT_EQ(catalogs[2].name, QStringLiteral("Двигатель"));
    EXPECT_EQ(catalogs[2].tables.tree, QStringLiteral("Tree003"));
    ASSERT_EQ(report.catalogs.size(), 2);
    EXPECT_EQ(report.catalogs[0].tree, QStringLiteral("Tree002"));

    for (const catalog::CatalogEntry &entry : catalogs)
        catalog::openCatalog(store, entry);
    EXPECT_EQ(browser::TreeData::load(store, QStringLiteral("Tree002")).childrenOf(0).size(), 2);
    EXPECT_EQ(browser::TreeData::load(store, QStringLiteral("Tree003")).rows().size(), 2);

    // Pictures: the old 1 and 2 clash (now 4 and 5), 3 is free and keeps its number. The old R1.jpg
    // is another file than the workspace's, so it comes as R1_2.jpg; the missing R2.jpg is not
    // let to show the workspace's R2.jpg.
    const auto illustration = browser::illustrationOf(store, lorry.tables, 0);
    ASSERT_TRUE(illustration.has_value());
    EXPECT_EQ(illustration->number, 4);
    EXPECT_EQ(illustration->storedPath, QStringLiteral("..\\Ris\\R1_2.jpg"));
    EXPECT_EQ(bytesOf(browser::picturePath(workspace.dataFolder(), illustration->storedPath)),
              bytesOf(QDir(oldPictures()).filePath(QStringLiteral("R1.jpg"))));
    EXPECT_EQ(browser::positionsOf(store, lorry.tables, 4).size(), 2);
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT NmRis FROM RisDocLink002 WHERE ChildD = 1")).toInt(), 5);
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT PathRis FROM RisLink WHERE NmRis = 5")).toString(), QStringLiteral("..\\Ris\\R2_2.jpg"));
    EXPECT_FALSE(QFileInfo::exists(QDir(pictures()).filePath(QStringLiteral("R2_2.jpg"))));
    ASSERT_EQ(report.picturesMissing.size(), 1);
    EXPECT_EQ(report.picturesMissing[0], QStringLiteral("NmRis 5: ..\\Ris\\R2_2.jpg"));
    const auto side = browser::sidePictureOf(store, lorry.tables, 0, QStringLiteral("Грузовик#_"), browser::SidePicture::ExternalView);
    ASSERT_TRUE(side.has_value());
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT NmRisKat FROM RisDocLink002 WHERE ChildD = 0")).toInt(), 3);
    EXPECT_TRUE(QFileInfo(browser::picturePath(workspace.dataFolder(), *side)).isFile());

    // The workspace's own catalog still shows its own picture 1.
    const auto own = browser::illustrationOf(store, catalogs[0].tables, 0);
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ(own->number, 1);
    EXPECT_EQ(bytesOf(browser::picturePath(workspace.dataFolder(), own->storedPath)), ownR1);
    EXPECT_EQ(browser::positionsOf(store, catalogs[0].tables, 1).size(), 1);

    // Characteristics: 1 is the price in both; "Масса" takes 3 (2 is "Длина" here) with its unit
    // "кг" as unit 4 (3 is "мм" here); "руб." is the workspace's unit 2.
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT COUNT(*) FROM Har WHERE HHar = 1")).toInt(), 1);
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT NameHar FROM Har WHERE HHar = 3")).toString(), QStringLiteral("Масса"));
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT IndxEdIzm FROM Har WHERE HHar = 3")).toInt(), 4);
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT NameEdIzm FROM EdIzm WHERE IndxEdIzmE = 4")).toString(), QStringLiteral("кг"));
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT COUNT(*) FROM EdIzm")).toInt(), 4);
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT Znach FROM Parts WHERE FNNP = 'Рама#Р-100' AND Har = 3")).toString(), QStringLiteral("120,5"));
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT Znach FROM Parts WHERE FNNP = 'Поршень#П-5' AND Har = 3")).toString(), QStringLiteral("0,4"));
    // The workspace's price of the same item is kept; the old one is reported left out.
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT group_concat(Znach) FROM Parts WHERE FNNP = 'Рама#Р-100' AND Har = 1")).toString(),
              QStringLiteral("999"));
    EXPECT_TRUE(report.leftOut.contains(legacy::bilingual("Parts Рама#Р-100, характеристика 1 = 1500: в рабочей области другое значение",
                                                          "Parts Рама#Р-100, characteristic 1 = 1500: the workspace has another value")));

    // Price types: Price1 belongs to the workspace's catalog, so the old Price1 is Price2.
    EXPECT_EQ(store.columnNames(lorry.tables.prices).mid(3), (QStringList{QStringLiteral("Price2"), QStringLiteral("DataAct2")}));
    EXPECT_DOUBLE_EQ(store.scalar(QStringLiteral("SELECT Price2 FROM Price002")).toDouble(), 1500.5);
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT DataAct2 FROM Price002")).toString(), QStringLiteral("2004-03-15"));
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT NmPrc FROM NamePrice WHERE IDPrc = 'Price2'")).toString(), QStringLiteral("Оптовая"));
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT NmPrc FROM NamePrice WHERE IDPrc = 'Price1'")).toString(), QStringLiteral("Розничная"));

    // The catalog's page is another than the workspace's about1.htm: it comes under a new name.
    EXPECT_EQ(lorry.infoPage, QStringLiteral("about1_2.htm"));
    EXPECT_EQ(bytesOf(QDir(workspace.path()).filePath(QStringLiteral("about1.htm"))), QByteArray("<html><body>another page</body></html>"));
    EXPECT_TRUE(QFileInfo::exists(QDir(workspace.path()).filePath(QStringLiteral("about1_2.htm"))));
    EXPECT_TRUE(QFileInfo::exists(QDir(workspace.path()).filePath(QStringLiteral("img/truck.png"))));

    // Nothing of the read is left beside the data folder.
    for (const QString &name : QDir(QFileInfo(workspace.dataFolder()).absolutePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        EXPECT_FALSE(name.startsWith(QLatin1String(".legacy"))) << name.toStdString();
}

// Skipping the clashing catalog brings only the other one and what it refers to; adding the same
// old catalogs again finds the pictures and values already there.
TEST_F(LegacyAddTest, SkippedCatalogLeavesItsPicturesAndValuesBehind)
{
    const legacy::LegacyImportReport report = add(legacy::ClashAnswer::Skip);
    const QList<catalog::CatalogEntry> catalogs = catalog::listCatalogs(store);
    ASSERT_EQ(catalogs.size(), 2);
    EXPECT_EQ(catalogs[1].name, QStringLiteral("Двигатель"));
    EXPECT_EQ(catalogs[1].tables.tree, QStringLiteral("Tree002"));
    EXPECT_EQ(store.rowCount(QStringLiteral("RisLink")), 2);
    EXPECT_EQ(QDir(pictures()).entryList(QDir::Files).size(), 2);
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT COUNT(*) FROM Parts WHERE FNNP = 'Рама#Р-100'")).toInt(), 1);
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT COUNT(*) FROM Parts WHERE FNNP = 'Поршень#П-5'")).toInt(), 1);

    // Again: now both names clash; renamed, they come with the same values (nothing repeated).
    clashes.clear();
    add(legacy::ClashAnswer::Rename);
    ASSERT_EQ(clashes.size(), 2);
    EXPECT_EQ(clashes[1].renamed, QStringLiteral("Двигатель (2)"));
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT COUNT(*) FROM Parts WHERE FNNP = 'Поршень#П-5'")).toInt(), 1);
    EXPECT_EQ(catalog::listCatalogs(store).size(), 4);
}

// A Cancel, a damaged old table or a failure half-way leaves the workspace as it was.
TEST_F(LegacyAddTest, CancelDamageOrFailureLeavesTheWorkspaceAsItWas)
{
    const QStringList before = snapshot();
    EXPECT_THROW(add(legacy::ClashAnswer::Cancel), legacy::LegacyAddCancelled);
    EXPECT_EQ(snapshot(), before);

    // The order header table lacks a column: the add fails after the pictures and tables were made.
    store.dropTable(QStringLiteral("ShapkaZak"));
    store.exec(QStringLiteral("CREATE TABLE ShapkaZak (HarShapki VARCHAR(255))"));
    const QStringList broken = snapshot();
    EXPECT_THROW(add(legacy::ClashAnswer::Rename), store::StoreError);
    EXPECT_EQ(snapshot(), broken);

    QFile tree(QDir(test::oldDataFolder(old.path())).filePath(QStringLiteral("Tree001.DB")));
    ASSERT_TRUE(tree.open(QIODevice::ReadWrite));
    ASSERT_TRUE(tree.resize(tree.size() - 300));
    tree.close();
    clashes.clear();
    try {
        add(legacy::ClashAnswer::Rename);
        FAIL() << "added";
    } catch (const legacy::LegacyError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("Tree001.DB"))) << error.message().toStdString();
    }
    EXPECT_TRUE(clashes.isEmpty()); // refused before anything was asked
    EXPECT_EQ(snapshot(), broken);
}

TEST_F(LegacyAddTest, CliAddsIntoAWorkspaceOnlyWithAnAnswerToTheClash)
{
    const QStringList before = snapshot();
    const QStringList command{QStringLiteral("import-legacy"), old.path(), QStringLiteral("--into"), workspace.path()};
    const test::CliRun refused = test::runCli(command);
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("Грузовик"))) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(QStringLiteral("--rename"))) << refused.err.toStdString();
    EXPECT_EQ(snapshot(), before);

    const test::CliRun added = test::runCli(command + QStringList{QStringLiteral("--rename")});
    ASSERT_EQ(added.code, 0) << added.err.toStdString();
    EXPECT_TRUE(added.out.contains(QStringLiteral("catalog\tTree002\tГрузовик (2)\n"))) << added.out.toStdString();
    EXPECT_TRUE(added.out.contains(QStringLiteral("catalog\tTree003\tДвигатель\n"))) << added.out.toStdString();
    const test::CliRun tree = test::runCli({QStringLiteral("--workspace"), workspace.path(), QStringLiteral("tree"), QStringLiteral("Tree003")});
    ASSERT_EQ(tree.code, 0) << tree.err.toStdString();
    EXPECT_TRUE(tree.out.contains(QStringLiteral("1\t1\t0\tПоршень\tП-5\t6"))) << tree.out.toStdString();

    const test::CliRun skipped = test::runCli(command + QStringList{QStringLiteral("--skip")});
    ASSERT_EQ(skipped.code, 0) << skipped.err.toStdString();
    EXPECT_FALSE(skipped.out.contains(QStringLiteral("catalog\t"))) << skipped.out.toStdString();

    const test::CliRun both = test::runCli(command + QStringList{QStringLiteral("--skip"), QStringLiteral("--rename")});
    EXPECT_EQ(both.code, 2);
    test::TempFolder empty;
    const test::CliRun noWorkspace = test::runCli({QStringLiteral("import-legacy"), old.path(), QStringLiteral("--into"), empty.path()});
    EXPECT_EQ(noWorkspace.code, 1);
}

// Stored picture paths from elsewhere that are no plain file name in the picture folder are kept
// as they were; nothing is copied from or to outside the picture folders.
TEST_F(LegacyAddTest, PicturePathsThatLeaveThePictureFolderAreKeptAsStored)
{
    legacy::writeOldTable(test::oldDataFolder(old.path()), QStringLiteral("RisLink"), legacy::oldSharedFields(QStringLiteral("RisLink")),
                          {{1, QStringLiteral("..\\Ris\\R1.jpg")}, {2, QStringLiteral("..\\Ris\\..")}, {3, QStringLiteral("..\\Ris\\.")}});
    add(legacy::ClashAnswer::Rename);
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT PathRis FROM RisLink WHERE NmRis = 5")).toString(), QStringLiteral("..\\Ris\\.."));
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT PathRis FROM RisLink WHERE NmRis = 3")).toString(), QStringLiteral("..\\Ris\\."));
    EXPECT_EQ(QDir(pictures()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("R1.jpg"), QStringLiteral("R1_2.jpg"), QStringLiteral("R2.jpg")}));
}

} // namespace
