/*
 * Tests importLegacyWorkspace, which turns an old installation into a new workspace. SetUp writes
 * a fresh installation under folder/old for each test, and imports go to folder/new. The main test
 * opens the result through the catalog register, the tree loader and the picture lookups, and
 * reads the import report. The failure tests damage one old file and require a LegacyError naming
 * the file and record, in both languages, with no workspace or staging left behind. The last test
 * drives the same import through ecat-cli and checks its printed report and exit codes.
 */
#include "catalog/catalog_lifecycle.h"
#include "catalog/catalog_register.h"
#include "catalog/workspace.h"
#include "catalog/workspace_staging.h"
#include "browser/illustration.h"
#include "browser/tree_data.h"
#include "cli_runner.h"
#include "legacy/legacy_error.h"
#include "legacy/legacy_workspace_import.h"
#include "legacy_fixture.h"
#include "store/store.h"
#include "store/store_error.h"
#include "temp_workspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace ecat;

namespace {

class LegacyImportTest : public ::testing::Test {
protected:
    void SetUp() override { test::writeOldInstallation(oldFolder()); }
    QString oldFolder() const { return folder.file(QStringLiteral("old")); }
    QString newFolder() const { return folder.file(QStringLiteral("new")); }
    // The data folder a new workspace gets by default; every check on imported tables connects
    // here.
    QString newData() const { return catalog::WorkspacePaths(newFolder()).defaultDataFolder(); }
    QVariant value(const QString &sql)
    {
        store::Store store;
        store.connect(newData());
        return store.scalar(sql);
    }
    // No workspace, and nothing a staging left, in the new folder.
    void expectNothingLeft()
    {
        EXPECT_FALSE(catalog::hasWorkspace(catalog::WorkspacePaths(newFolder())));
        const QStringList left = QDir(newFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        for (const QString &name : left)
            EXPECT_TRUE(name.startsWith(QLatin1String(".workspace"))) << name.toStdString();
        EXPECT_FALSE(left.contains(QStringLiteral("Baza")));
        for (const QString &name : left)
            EXPECT_FALSE(name.startsWith(QLatin1String(".workspace-in-progress"))) << name.toStdString();
    }
    // An ASSERT inside this void helper only returns from the helper, so the calling test goes on.
    void cutFile(const QString &path, qint64 bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.resize(file.size() - bytes));
    }

    test::TempFolder folder;
};

TEST_F(LegacyImportTest, OldInstallationBecomesAWorkspaceWhoseCatalogsBrowseWithTheirPictures)
{
    const legacy::LegacyImportReport report = legacy::importLegacyWorkspace(oldFolder(), newFolder());

    store::Store store;
    store.connect(newData());
    const QList<catalog::CatalogEntry> catalogs = catalog::listCatalogs(store);
    ASSERT_EQ(catalogs.size(), 2);
    EXPECT_EQ(catalogs[0].name, QStringLiteral("Грузовик"));
    EXPECT_EQ(catalogs[0].nameEn, QStringLiteral("Lorry"));
    EXPECT_EQ(catalogs[0].tables.tree, QStringLiteral("Tree001"));
    EXPECT_EQ(catalogs[0].about, QStringLiteral("Введение к каталогу грузовика"));
    EXPECT_EQ(catalogs[0].infoPage, QStringLiteral("about1.htm"));
    EXPECT_TRUE(catalogs[0].exported);
    EXPECT_EQ(catalogs[1].name, QStringLiteral("Двигатель"));
    EXPECT_EQ(catalogs[1].tables.prices, QStringLiteral("Price002"));

    // The trees browse: every row reachable, the repeated Child left out and reported.
    for (const catalog::CatalogEntry &entry : catalogs)
        catalog::openCatalog(store, entry);
    const browser::TreeData tree = browser::TreeData::load(store, QStringLiteral("Tree001"));
    // One root row. Child 0 has two children because the fourth record repeats Child 2 and is
    // dropped; the next check shows the first record with that key is kept.
    ASSERT_EQ(tree.childrenOf(-1).size(), 1);
    EXPECT_EQ(tree.childrenOf(0).size(), 2);
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT NameSys FROM Tree001 WHERE Child = 2")).toString(), QStringLiteral("Кабина"));
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT KatOpis FROM Tree001 WHERE Child = 0")).toString(),
              QStringLiteral("Описание грузовика: кабина, рама и двигатель в сборе."));
    // The true GZak flag is stored as 1.
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT GZak FROM Tree001 WHERE Child = 1")).toInt(), 1);
    EXPECT_DOUBLE_EQ(store.scalar(QStringLiteral("SELECT KZak FROM Tree001 WHERE Child = 1")).toDouble(), 2.5);
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT LKN FROM Tree001 WHERE Child = 1")).toString(), QStringLiteral("123456"));
    // The older field set of the second catalog still loads both rows.
    EXPECT_EQ(browser::TreeData::load(store, QStringLiteral("Tree002")).rows().size(), 2);

    // Prices with their type columns, characteristics and their units.
    EXPECT_DOUBLE_EQ(store.scalar(QStringLiteral("SELECT Price1 FROM Price001")).toDouble(), 1500.5);
    // Dates come back as ISO text.
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT DataAct1 FROM Price001")).toString(), QStringLiteral("2004-03-15"));
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT COUNT(*) FROM Parts")).toInt(), 3);
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT NameHar FROM Har WHERE HHar = 2")).toString(), QStringLiteral("Масса"));
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT COUNT(*) FROM Har")).toInt(), 2);
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT TextShapki FROM ShapkaZak")).toString(), QStringLiteral("ООО \"Ромашка\""));

    // The illustration and its hotspots; the picture files in the new picture folder under the
    // stored form, the absolute Windows path mapped, the missing one listed.
    const schema::CatalogTables &tables = catalogs[0].tables;
    const auto illustration = browser::illustrationOf(store, tables, 0);
    ASSERT_TRUE(illustration.has_value());
    EXPECT_EQ(illustration->storedPath, QStringLiteral("..\\Ris\\R1.jpg"));
    EXPECT_TRUE(QFileInfo(browser::picturePath(newData(), illustration->storedPath)).isFile());
    // Two positions remain on picture 1; the third had no RisL.
    EXPECT_EQ(browser::positionsOf(store, tables, 1).size(), 2);
    const auto side = browser::sidePictureOf(store, tables, 0, QStringLiteral("Грузовик#_"), browser::SidePicture::ExternalView);
    ASSERT_TRUE(side.has_value());
    // The absolute Windows path is stored in the relative form, even though the file on disk was
    // g3.PNG. The next line checks that it resolves to a real file.
    EXPECT_EQ(*side, QStringLiteral("..\\Ris\\G3.png"));
    EXPECT_TRUE(QFileInfo(browser::picturePath(newData(), *side)).isFile());
    // Two pictures are copied, R1.jpg and the G3 picture; R2.jpg is the one listed missing.
    EXPECT_EQ(report.picturesCopied.size(), 2);
    ASSERT_EQ(report.picturesMissing.size(), 1);
    EXPECT_TRUE(report.picturesMissing[0].contains(QStringLiteral("R2.jpg")));

    // Rows left out name the file, the record and the reason.
    QStringList russian, english;
    for (const legacy::LegacyText &row : report.leftOut) {
        russian << row.russian;
        english << row.english;
    }
    const QString leftOut = english.join(QLatin1Char('\n'));
    // Records are counted from 1, so record 4 is the repeated Tree001 row.
    EXPECT_TRUE(leftOut.contains(QStringLiteral("Tree001.DB, record 4: key 2 repeats"))) << leftOut.toStdString();
    EXPECT_TRUE(leftOut.contains(QStringLiteral("ListPoz001.DB, record 3: required field RisL is empty"))) << leftOut.toStdString();
    EXPECT_TRUE(russian.contains(QStringLiteral("ListPoz001.DB, запись 3: обязательное поле RisL пусто"))) << russian.join('\n').toStdString();

    // The workspace record points at the new data folder; the template and the pages came along.
    store::Store workspace;
    // The workspace record lives in its own database file, apart from the data folder.
    workspace.connectFile(catalog::WorkspacePaths(newFolder()).workspaceDatabase());
    EXPECT_EQ(workspace.scalar(QStringLiteral("SELECT DB_path FROM Katalog")).toString(), newData());
    EXPECT_EQ(workspace.scalar(QStringLiteral("SELECT Name_Razd FROM Katalog")).toString(), QStringLiteral("Раздел 1"));
    store::Store norm;
    norm.connectFile(catalog::normTemplateFile(newData()));
    EXPECT_EQ(norm.scalar(QStringLiteral("SELECT COUNT(*) FROM OtrNormAuto1")).toInt(), 2);
    const QDir pages(newFolder());
    EXPECT_TRUE(pages.exists(QStringLiteral("about1.htm")));
    EXPECT_TRUE(pages.exists(QStringLiteral("img/truck.png")));
    EXPECT_TRUE(pages.exists(QStringLiteral("SECOND.HTM")));
    // ../secret.png, taken from the page's folder, would land beside old and new; nothing may be
    // written there.
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("secret.png"))));
}

TEST_F(LegacyImportTest, DataFolderOrBazaGivenDirectlyIsFoundToo)
{
    // Both the data folder and Baza are accepted as the place to import from. Each import goes
    // into its own fresh target.
    for (const QString &given : {test::oldDataFolder(oldFolder()), QDir(oldFolder()).filePath(QStringLiteral("Baza"))}) {
        test::TempFolder target;
        const auto report = legacy::importLegacyWorkspace(given, target.path());
        EXPECT_EQ(report.catalogs.size(), 2) << given.toStdString();
        EXPECT_EQ(report.picturesCopied.size(), 2) << given.toStdString();
    }
}

// A damaged table stops the import with its file and record named, and nothing is left.
TEST_F(LegacyImportTest, DamagedTableIsRefusedWholeNamingFileAndRecord)
{
    // The original bytes are read once, so each case damages a clean copy.
    const QString tree = QDir(test::oldDataFolder(oldFolder())).filePath(QStringLiteral("Tree001.DB"));
    QFile file(tree);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray original = file.readAll();
    file.close();

    struct Case {
        const char *what;
        std::function<QByteArray(QByteArray)> damage;
        const char *expected;
    };
    const Case cases[] = {
        {"cut short", [](QByteArray bytes) { return bytes.left(bytes.size() - 100); }, "Tree001.DB: is cut short: record 1"},
        {"claims more records",
         [](QByteArray bytes) {
             // Raising this byte by 5 makes the header claim 9 records while the file holds 4, as
             // the expected message says.
             bytes[6] = char(bytes[6] + 5);
             return bytes;
         },
         "Tree001.DB: claims 9 records but holds 4: record 5"},
        {"header cut", [](QByteArray bytes) { return bytes.left(40); }, "Tree001.DB: too short"},
        // The first block names itself as the next one: pxlib would follow the chain forever.
        {"chain loops",
         [](QByteArray bytes) {
             // The header size is read as a little-endian 16-bit value from bytes 2 and 3. The
             // first block starts at that offset, and the two bytes written there form the value
             // 1.
             const int headerSize = quint8(bytes[2]) | (quint8(bytes[3]) << 8);
             bytes[headerSize] = 1;
             bytes[headerSize + 1] = 0;
             return bytes;
         },
         "Tree001.DB: has a broken chain of blocks at record"},
        // A password word pxlib would decrypt every block with (a forged one made it work for minutes).
        {"password",
         [](QByteArray bytes) {
             bytes[0x25] = char(0x01);
             return bytes;
         },
         "Tree001.DB: is protected by a password"},
    };
    // Each case overwrites Tree001.DB and imports into the same new folder. This works only
    // because each failure leaves nothing there, which expectNothingLeft checks.
    for (const Case &c : cases) {
        QFile out(tree);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.damage(original));
        out.close();
        try {
            legacy::importLegacyWorkspace(oldFolder(), newFolder());
            ADD_FAILURE() << c.what << ": imported";
        } catch (const legacy::LegacyError &error) {
            EXPECT_TRUE(error.english().contains(QString::fromUtf8(c.expected))) << c.what << ": " << error.english().toStdString();
            // The localized message also starts with the file name but differs from the English
            // one, so both languages are filled.
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("Tree001.DB: "))) << c.what << ": " << error.message().toStdString();
            EXPECT_NE(error.message(), error.english()) << c.what;
        }
        expectNothingLeft();
    }
}

TEST_F(LegacyImportTest, MemoReferenceOutsideTheMemoFileIsRefused)
{
    // The memo file loses its last block: a description stored there points outside it.
    const QString memo = QDir(test::oldDataFolder(oldFolder())).filePath(QStringLiteral("Tree001.MB"));
    // Only the first 4096 bytes are kept, so a description whose block lay beyond them now points
    // outside the file.
    const qint64 size = QFileInfo(memo).size();
    ASSERT_GT(size, 4096);
    cutFile(memo, size - 4096);
    try {
        legacy::importLegacyWorkspace(oldFolder(), newFolder());
        FAIL() << "imported";
    } catch (const legacy::LegacyError &error) {
        // Record 1 is the first record whose memo reference fails; the Russian text names the
        // field.
        EXPECT_TRUE(error.english().contains(QStringLiteral("Tree001.DB, record 1"))) << error.english().toStdString();
        EXPECT_TRUE(error.message().contains(QStringLiteral("Tree001.DB, запись 1: поле "))) << error.message().toStdString();
    }
    expectNothingLeft();
}

TEST_F(LegacyImportTest, ExistingWorkspaceIsNotOverwritten)
{
    test::TempWorkspace existing;
    // The import refuses a folder that already holds a workspace, and the next lines show its
    // register was left empty.
    EXPECT_THROW(legacy::importLegacyWorkspace(oldFolder(), existing.path()), store::StoreError);
    store::Store store;
    store.connect(existing.dataFolder());
    EXPECT_EQ(catalog::listCatalogs(store).size(), 0);
}

TEST_F(LegacyImportTest, CliPrintsTheReportAndTheCatalogsBrowse)
{
    const test::CliRun run = test::runCli({QStringLiteral("import-legacy"), oldFolder(), QStringLiteral("--workspace"), newFolder()});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("catalog\tTree001\tГрузовик\n"))) << run.out.toStdString();
    // Three rows of Tree001 remain from four records, and the two rows left out are the repeated
    // key and the position without RisL.
    EXPECT_TRUE(run.out.contains(QStringLiteral("rows\tTree001\t3\n"))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("pictures copied\t2\n")));
    EXPECT_TRUE(run.out.contains(QStringLiteral("picture missing\tNmRis 2: ..\\Ris\\R2.jpg\n"))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("rows left out\t2\n"))) << run.out.toStdString();

    // The tree command finds the catalog by its name as well as by its table.
    const test::CliRun tree = test::runCli({QStringLiteral("--workspace"), newFolder(), QStringLiteral("tree"), QStringLiteral("Двигатель")});
    ASSERT_EQ(tree.code, 0) << tree.err.toStdString();
    EXPECT_TRUE(tree.out.contains(QStringLiteral("1\t1\t0\tПоршень\tП-5\t6"))) << tree.out.toStdString();

    // A damaged table: exit 1 with the file and record, nothing made.
    test::TempFolder other;
    const QString data = test::oldDataFolder(oldFolder());
    // The lower-case file name as on disk is the one the error message reports.
    cutFile(QDir(data).filePath(QStringLiteral("tree002.db")), 200);
    const test::CliRun damaged = test::runCli({QStringLiteral("import-legacy"), oldFolder(), QStringLiteral("--workspace"), other.path()});
    EXPECT_EQ(damaged.code, 1);
    // Messages are Russian unless --lang en is given, as the next run shows.
    EXPECT_TRUE(damaged.err.startsWith(QStringLiteral("ecat-cli: tree002.db: файл обрезан: запись"))) << damaged.err.toStdString();
    const test::CliRun english =
        test::runCli({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("import-legacy"), oldFolder(), QStringLiteral("--workspace"), other.path()});
    EXPECT_EQ(english.code, 1);
    EXPECT_TRUE(english.err.startsWith(QStringLiteral("ecat-cli: tree002.db: is cut short: record"))) << english.err.toStdString();
    // Neither failed run left a workspace in the target folder.
    EXPECT_FALSE(catalog::hasWorkspace(catalog::WorkspacePaths(other.path())));
}

} // namespace
