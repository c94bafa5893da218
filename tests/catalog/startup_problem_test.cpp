/*
 * Checks that catalog::startWorkspace, given a workspace damaged in one of seven ways, reports no
 * workspace, the matching StartupProblem kind and the exact path at fault. Each case builds a
 * fresh TempWorkspace and runs its spoil function, which damages it and returns the path the
 * problem must name. The reported path is compared after QDir::cleanPath, so differences in
 * separators or dots do not count. The Russian and English texts from startupProblemText must both
 * carry that path in native form and point to the catalog commands. A last, untouched workspace
 * shows that a sound start gives an empty problem and an empty text.
 */
#include "catalog/startup.h"
#include "catalog/workspace.h"
#include "store/catalog_schema.h"
#include "store/store.h"
#include "temp_workspace.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

using namespace ecat;
using Kind = catalog::StartupProblem::Kind;

// A workspace that cannot be used says which file or folder is at fault and why, in both
// languages, with the path as it lies on this system.
TEST(StartupProblem, NamesTheFolderOrFileAndTheReason)
{
    // One case: a label for SCOPED_TRACE, a function that damages a fresh workspace, and the kind
    // startWorkspace must report for that damage.
    struct Case {
        const char *what;
        std::function<QString(const test::TempWorkspace &)> spoil; // returns the path to be named
        Kind kind;
    };
    const Case cases[] = {
        {"no workspace record",
         [](const test::TempWorkspace &w) {
             QFile::remove(catalog::WorkspacePaths(w.path()).workspaceDatabase());
             // The file is gone, but its path is still what the problem must name, so the same
             // path is built again for the return.
             return catalog::WorkspacePaths(w.path()).workspaceDatabase();
         },
         Kind::NoWorkspaceRecord},
        {"workspace record without its table",
         [](const test::TempWorkspace &w) {
             store::Store workspace;
             workspace.connectFile(catalog::WorkspacePaths(w.path()).workspaceDatabase());
             // The file stays and only its table is dropped; the test expects this to be reported
             // the same way as a missing record.
             workspace.dropTable(schema::kWorkspaceTable);
             return catalog::WorkspacePaths(w.path()).workspaceDatabase();
         },
         Kind::NoWorkspaceRecord},
        {"empty Cat_Path.txt",
         [](const test::TempWorkspace &w) {
             // A lone newline leaves the first line empty, so no data folder is set; the problem
             // names Cat_Path.txt, not a folder.
             w.write(QStringLiteral("Baza/Cat_Path.txt"), "\n");
             return catalog::WorkspacePaths(w.path()).catPathFile();
         },
         Kind::NoDataFolderSet},
        {"missing data folder",
         [](const test::TempWorkspace &w) {
             const QString folder = w.file(QStringLiteral("gone"));
             // The path points at a folder that is never created.
             w.write(QStringLiteral("Baza/Cat_Path.txt"), folder.toUtf8());
             return folder;
         },
         Kind::DataFolderMissing},
        {"folder without a database",
         [](const test::TempWorkspace &w) {
             const QString folder = w.file(QStringLiteral("empty"));
             QDir().mkpath(folder);
             w.write(QStringLiteral("Baza/Cat_Path.txt"), folder.toUtf8());
             return folder;
         },
         Kind::NoCatalogDatabase},
        {"database without the register",
         [](const test::TempWorkspace &w) {
             store::Store direct;
             direct.connect(w.dataFolder());
             direct.dropTable(schema::kRegisterTable);
             // Here the named path is the database file inside the data folder, not the folder
             // itself.
             return QDir(w.dataFolder()).filePath(store::Store::databaseFileName());
         },
         Kind::NoRegister},
        {"not a database",
         [](const test::TempWorkspace &w) {
             const QString file = QDir(w.dataFolder()).filePath(store::Store::databaseFileName());
             QFile::remove(file);
             QFile garbage(file);
             EXPECT_TRUE(garbage.open(QIODevice::WriteOnly));
             // 4096 bytes of 'x' take the database's place, so the file exists but cannot be used
             // as a database.
             garbage.write(QByteArray(4096, 'x'));
             return file;
         },
         Kind::DatabaseUnusable},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        test::TempWorkspace workspace;
        const QString named = c.spoil(workspace);
        store::Store store;
        const catalog::StartupOutcome outcome = catalog::startWorkspace(store, workspace.path());
        ASSERT_FALSE(outcome.workspaceFound);
        EXPECT_EQ(outcome.problem.kind, c.kind);
        // cleanPath on both sides lets the comparison ignore doubled or trailing separators.
        EXPECT_EQ(QDir::cleanPath(outcome.problem.path), QDir::cleanPath(named));
        const QString russian = catalog::startupProblemText(outcome.problem, resources::UiLanguage::Russian);
        const QString english = catalog::startupProblemText(outcome.problem, resources::UiLanguage::English);
        for (const QString &text : {russian, english})
            EXPECT_TRUE(text.contains(QDir::toNativeSeparators(outcome.problem.path))) << text.toStdString();
        EXPECT_TRUE(russian.contains(QStringLiteral("Команды работы с каталогами"))) << russian.toStdString();
        EXPECT_TRUE(english.contains(QStringLiteral("catalog commands"))) << english.toStdString();
    }

    test::TempWorkspace sound;
    store::Store store;
    const catalog::StartupOutcome outcome = catalog::startWorkspace(store, sound.path());
    // A workspace left as TempWorkspace made it gives no problem, and an empty problem gives no
    // text.
    EXPECT_TRUE(outcome.problem.isEmpty());
    EXPECT_TRUE(catalog::startupProblemText(outcome.problem, resources::UiLanguage::English).isEmpty());
}
