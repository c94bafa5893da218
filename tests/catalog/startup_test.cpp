/*
 * Tests catalog::startWorkspace on a fresh start and on the recovery paths for Cat_Path.txt, the
 * workspace record and the data folder's database, then tests shutdownWorkspace and initWorkspace.
 * The helpers read back what startup left on disk. firstLineOf gives the first line of
 * Cat_Path.txt, recordedDataFolder gives the DB_path held in the workspace record's Katalog table,
 * and addCatalogRow puts one register row in place. Each test starts from its own TempWorkspace or
 * TempFolder. Checks open a new Store after startup, so they test what is on disk, not what one
 * connection holds.
 */
#include "catalog/startup.h"
#include "catalog/workspace.h"
#include "catalog/workspace_init.h"
#include "store/catalog_schema.h"
#include "store/store.h"
#include "store/store_error.h"
#include "temp_workspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>
#include <vector>

using namespace ecat;
using catalog::WorkspacePaths;
using store::Store;

namespace {

// On a file that cannot be opened this returns a marker text, so a check for an empty first line
// passes only when the file was read and really is empty; trimmed drops the line ending, a CR
// included.
QString firstLineOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<unreadable>");
    return QString::fromUtf8(file.readLine()).trimmed();
}

// Opens the workspace record file directly, without going through startup, and reads the DB_path
// column of Katalog.
QString recordedDataFolder(const WorkspacePaths &paths)
{
    Store workspace;
    workspace.connectFile(paths.workspaceDatabase());
    return workspace.scalar(QStringLiteral("SELECT DB_path FROM Katalog")).toString();
}

// Inserts one register row naming Tree001, enough for registerHasRows to turn true; no catalog
// table is created here.
void addCatalogRow(const QString &dataFolder)
{
    Store store;
    store.connect(dataFolder);
    store.insertRow(schema::kRegisterTable, {QStringLiteral("ModifM"), QStringLiteral("TreeLink")},
                    {QStringLiteral("Грузовик"), QStringLiteral("Tree001")});
}

// A fresh workspace starts with no problem and no notice, and startup leaves the store connected
// with TempSort present.
TEST(Startup, FreshWorkspaceConnectsWithEmptyRegisterAndCreatesTempSort)
{
    test::TempWorkspace workspace;
    Store store;
    const catalog::StartupOutcome outcome = catalog::startWorkspace(store, workspace.path());
    EXPECT_TRUE(outcome.workspaceFound);
    EXPECT_FALSE(outcome.registerHasRows);
    EXPECT_TRUE(outcome.tempSortError.isEmpty());
    EXPECT_EQ(outcome.dataFolder, workspace.dataFolder());
    EXPECT_TRUE(outcome.dataFolderNotice.isEmpty());
    EXPECT_TRUE(store.isConnected());
    EXPECT_TRUE(store.tableExists(schema::kTempSortTable));

    // Startup is run a second time after the row is added, so registerHasRows must come from the
    // register as it is at that start.
    addCatalogRow(workspace.dataFolder());
    Store again;
    EXPECT_TRUE(catalog::startWorkspace(again, workspace.path()).registerHasRows);
}

TEST(Startup, MissingCatPathIsRecreatedWithTheDefault)
{
    test::TempWorkspace workspace;
    const WorkspacePaths paths(workspace.path());
    // With Cat_Path.txt removed, startup writes the default folder both into a new Cat_Path.txt
    // and into the workspace record, as the last two checks show.
    QFile::remove(paths.catPathFile());
    Store store;
    const catalog::StartupOutcome outcome = catalog::startWorkspace(store, workspace.path());
    EXPECT_TRUE(outcome.workspaceFound);
    EXPECT_EQ(outcome.dataFolder, paths.defaultDataFolder());
    EXPECT_EQ(firstLineOf(paths.catPathFile()), paths.defaultDataFolder());
    EXPECT_EQ(recordedDataFolder(paths), paths.defaultDataFolder());
}

// A Cat_Path.txt that is there but cannot be read falls back to the default folder and says so,
// and so does a rewrite that fails; a missing file is a first start and says nothing.
TEST(Startup, UnreadableCatPathOrFailedRewriteIsReported)
{
    // unreadable and rewriteFails are the two flags the DataFolderNotice must show for each case.
    struct Case {
        const char *what;
        std::function<void(const WorkspacePaths &)> make;
        bool unreadable;
        bool rewriteFails;
    };
    std::vector<Case> cases = {
        {"missing", [](const WorkspacePaths &p) { QFile::remove(p.catPathFile()); }, false, false},
        {"a folder",
         [](const WorkspacePaths &p) {
             QFile::remove(p.catPathFile());
             // A folder at the file's path is there but cannot be read as a file, and nothing can
             // be written over it, so both flags are expected.
             QDir().mkpath(p.catPathFile());
         },
         true, true},
    };
    // Permissions do not stop the superuser from reading.
    if (::geteuid() != 0)
        cases.push_back({"no permission to read",
                         [](const WorkspacePaths &p) { QFile::setPermissions(p.catPathFile(), QFileDevice::WriteOwner); },
                         true, false});
    // Each case gets its own workspace, so a folder or permission change from one case never
    // reaches the next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        test::TempWorkspace workspace;
        const WorkspacePaths paths(workspace.path());
        c.make(paths);
        Store store;
        const catalog::StartupOutcome outcome = catalog::startWorkspace(store, workspace.path());
        EXPECT_TRUE(outcome.workspaceFound);
        EXPECT_EQ(outcome.dataFolder, paths.defaultDataFolder());
        const catalog::DataFolderNotice &notice = outcome.dataFolderNotice;
        EXPECT_EQ(notice.unreadable, c.unreadable);
        EXPECT_EQ(!notice.rewriteError.isEmpty(), c.rewriteFails);
        // The first line can only be checked against the default when the rewrite succeeded.
        if (!c.rewriteFails) {
            EXPECT_EQ(firstLineOf(paths.catPathFile()), paths.defaultDataFolder());
        }
        const QString russian = catalog::dataFolderNoticeText(notice, resources::UiLanguage::Russian);
        const QString english = catalog::dataFolderNoticeText(notice, resources::UiLanguage::English);
        // A text is empty exactly when its notice is, in both languages, so a missing Cat_Path.txt
        // produces no message at all.
        EXPECT_EQ(russian.isEmpty(), notice.isEmpty());
        EXPECT_EQ(english.isEmpty(), notice.isEmpty());
        if (!notice.isEmpty()) {
            EXPECT_TRUE(russian.contains(QStringLiteral("Cat_Path.txt")) && russian.contains(QStringLiteral("Не удалось")))
                << russian.toStdString();
            // The English text must hold no "Не ", so no Russian fragment is left in the English
            // message.
            EXPECT_TRUE(english.contains(QStringLiteral("Cat_Path.txt")) && !english.contains(QStringLiteral("Не ")))
                << english.toStdString();
            // Each sentence appears only when its flag is set: the "a folder" case gets both
            // sentences, "no permission to read" gets only the unreadable one.
            EXPECT_EQ(english.contains(QStringLiteral("default data folder could not be recorded")), c.rewriteFails);
            EXPECT_EQ(english.contains(QStringLiteral("cannot be read")), c.unreadable);
        }
    }
}

TEST(Startup, EmptyFirstLineGivesNoDataFolderAndNoCatalog)
{
    test::TempWorkspace workspace;
    const WorkspacePaths paths(workspace.path());
    // The first line is empty and a second line follows, which shows that only the first line
    // counts as the data folder.
    workspace.write(QStringLiteral("Baza/Cat_Path.txt"), "\nsecond line\n");
    Store store;
    const catalog::StartupOutcome outcome = catalog::startWorkspace(store, workspace.path());
    EXPECT_FALSE(outcome.workspaceFound);
    EXPECT_TRUE(outcome.dataFolder.isEmpty());
    EXPECT_FALSE(outcome.registerHasRows);
    // An empty data folder means nothing is connected; the store is not pointed at the current or
    // program folder.
    EXPECT_FALSE(store.isConnected());
    // The empty path is what the workspace record now holds; the file itself is kept.
    EXPECT_EQ(recordedDataFolder(paths), QString());
    EXPECT_EQ(firstLineOf(paths.catPathFile()), QString());
    // With no usable data folder TempSort can be neither created nor emptied: that is reported.
    EXPECT_FALSE(outcome.tempSortError.isEmpty());
    // Nothing was created in the program folder for the empty path.
    EXPECT_FALSE(QFileInfo::exists(QDir(workspace.path()).filePath(Store::databaseFileName())));
}

// Without the workspace record startup stops before Cat_Path.txt, so neither file is recreated.
TEST(Startup, MissingWorkspaceRecordStopsQuietlyBeforeCatPath)
{
    test::TempWorkspace workspace;
    const WorkspacePaths paths(workspace.path());
    QFile::remove(paths.workspaceDatabase());
    QFile::remove(paths.catPathFile());
    Store store;
    const catalog::StartupOutcome outcome = catalog::startWorkspace(store, workspace.path());
    EXPECT_FALSE(outcome.workspaceFound);
    EXPECT_FALSE(store.isConnected());
    EXPECT_FALSE(QFileInfo::exists(paths.catPathFile()));
    EXPECT_FALSE(QFileInfo::exists(paths.workspaceDatabase()));
}

TEST(Startup, UnusableDataFolderOrMissingRegister)
{
    test::TempWorkspace workspace;
    const WorkspacePaths paths(workspace.path());
    // elsewhere is never created, so the recorded data folder is missing and startup fails.
    workspace.write(QStringLiteral("Baza/Cat_Path.txt"), workspace.file(QStringLiteral("elsewhere")).toUtf8());
    Store store;
    EXPECT_FALSE(catalog::startWorkspace(store, workspace.path()).workspaceFound);

    // A data folder whose database has no register.
    workspace.write(QStringLiteral("Baza/Cat_Path.txt"), workspace.dataFolder().toUtf8());
    {
        // The store lives in its own scope, so it is destroyed before startWorkspace opens the
        // same database.
        Store direct;
        direct.connect(workspace.dataFolder());
        direct.dropTable(schema::kRegisterTable);
    }
    // The same Store object is used again after the failed start above.
    const catalog::StartupOutcome outcome = catalog::startWorkspace(store, workspace.path());
    EXPECT_FALSE(outcome.workspaceFound);
    EXPECT_FALSE(outcome.registerHasRows);
}

TEST(Startup, EmptyWorkspaceRecordGetsItsFirstRow)
{
    test::TempWorkspace workspace;
    const WorkspacePaths paths(workspace.path());
    {
        Store record;
        record.connectFile(paths.workspaceDatabase());
        // The table is emptied, not dropped, so startup must add the first row itself, holding the
        // data folder.
        record.emptyTable(schema::kWorkspaceTable);
    }
    Store store;
    EXPECT_TRUE(catalog::startWorkspace(store, workspace.path()).workspaceFound);
    EXPECT_EQ(recordedDataFolder(paths), workspace.dataFolder());
}

// The program folder has a Cyrillic name, so the windows-1251 bytes of its path differ from UTF-8.
// Startup must still read back the default folder, with the CRLF ending dropped.
TEST(Startup, LegacyCatPathInCodePage1251IsRead)
{
    test::TempFolder folder;
    const QString programFolder = folder.file(QStringLiteral("Каталог"));
    catalog::initWorkspace(programFolder);
    const WorkspacePaths paths(programFolder);
    QStringEncoder cp1251("windows-1251");
    // The test stops here if this Qt build cannot encode windows-1251.
    ASSERT_TRUE(cp1251.isValid());
    QFile file(paths.catPathFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(cp1251.encode(paths.defaultDataFolder() + QStringLiteral("\r\n"))));
    file.close();
    Store store;
    const catalog::StartupOutcome outcome = catalog::startWorkspace(store, programFolder);
    EXPECT_TRUE(outcome.workspaceFound);
    EXPECT_EQ(outcome.dataFolder, paths.defaultDataFolder());
}

TEST(Startup, TempSortLeftFromLastRunIsEmptiedAndExitDropsWorkTables)
{
    test::TempWorkspace workspace;
    {
        Store store;
        store.connect(workspace.dataFolder());
        // These are leftovers of an earlier run: TempSort with one row, TempDB, and the find
        // table.
        store.createTable(schema::tempSortTable());
        store.insertRow(schema::kTempSortTable, {QStringLiteral("Child")}, {3});
        store.createTable({QStringLiteral("TempDB"), {{QStringLiteral("X"), store::FieldType::Integer}}, {}});
        store.createTable({schema::kFindTable, {{QStringLiteral("X"), store::FieldType::Integer}}, {}});
    }
    Store store;
    const catalog::StartupOutcome outcome = catalog::startWorkspace(store, workspace.path());
    ASSERT_TRUE(outcome.workspaceFound);
    EXPECT_TRUE(outcome.tempSortError.isEmpty());
    // TempSort is emptied, not dropped, while TempDB is removed as a leftover.
    EXPECT_EQ(store.rowCount(schema::kTempSortTable), 0);
    EXPECT_FALSE(store.tableExists(QStringLiteral("TempDB"))); // a crashed command's leftover

    // Shutdown closes the store and drops the work tables TempSort and the find table; the
    // register and Zakaz stay.
    catalog::shutdownWorkspace(store);
    EXPECT_FALSE(store.isConnected());
    // A new connection shows what shutdown left in the database file.
    Store check;
    check.connect(workspace.dataFolder());
    EXPECT_FALSE(check.tableExists(schema::kTempSortTable));
    EXPECT_FALSE(check.tableExists(schema::kFindTable));
    EXPECT_TRUE(check.tableExists(schema::kRegisterTable));
    EXPECT_TRUE(check.tableExists(QStringLiteral("Zakaz"))); // shared tables are never work tables
}

TEST(WorkspaceInit, RefusesAnExistingWorkspaceAndChangesNothing)
{
    test::TempWorkspace workspace;
    const WorkspacePaths paths(workspace.path());
    // An unchanged modification time shows that the existing record file was not rewritten.
    const QDateTime before = QFileInfo(paths.workspaceDatabase()).lastModified();
    EXPECT_THROW(catalog::initWorkspace(workspace.path()), store::StoreError);
    EXPECT_EQ(QFileInfo(paths.workspaceDatabase()).lastModified(), before);
    EXPECT_TRUE(QFileInfo(paths.titlePicture()).isFile());
    EXPECT_TRUE(QFileInfo(paths.noPositionPicture()).isFile());
    EXPECT_TRUE(QFileInfo(catalog::pictureFolderOf(workspace.dataFolder())).isDir());
    // The picture folder of the data folder lies at Item/Ris under the Baza folder.
    EXPECT_EQ(catalog::pictureFolderOf(workspace.dataFolder()), QDir(paths.bazaFolder()).filePath(QStringLiteral("Item/Ris")));
}

TEST(WorkspaceInit, FailureLeavesNoHalfWorkspace)
{
    test::TempFolder folder;
    // A folder where the last file must go makes the creation fail at its end.
    folder.write(QStringLiteral("ws/ZG.jpg/blocker"), "x");
    EXPECT_THROW(catalog::initWorkspace(folder.file(QStringLiteral("ws"))), store::StoreError);
    // Everything init made before the failure is removed, while blocker, which init did not make,
    // is kept.
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("ws/Baza"))));
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("ws/VTV.jpg"))));
    EXPECT_TRUE(QFileInfo::exists(folder.file(QStringLiteral("ws/ZG.jpg/blocker"))));
}

} // namespace
