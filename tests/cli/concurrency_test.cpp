// Several ecat-cli programs on one workspace, and programs killed in the middle of their work:
// every command either applies whole or not at all, and says truly which.

#include "catalog/catalog_register.h"
#include "catalog/workspace.h"
#include "cli_runner.h"
#include "store/store.h"
#include "temp_workspace.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

#include <thread>
#include <unistd.h>

using namespace ecat;

namespace {

using test::CliRun;
using test::runCli;

// Runs ecat-cli as separate processes against temporary workspaces to check behaviour under
// contention and interruption: parallel creators, racing deletes, readers beside a long writer,
// processes killed at timed points, and a write-protected published edition. withWorkspace puts
// the workspace option ahead of every argument list. runCli runs a command to completion, while
// startCli only launches one that finishCli collects later, so a test can keep several programs
// alive at once. After each scenario the test either opens the data folder through store::Store or
// lists catalogs through the program itself to see what survived, and leftovers scans for the
// temporary names an interrupted write could leave behind.
QStringList withWorkspace(const QString &workspace, QStringList arguments)
{
    return QStringList{QStringLiteral("--workspace"), workspace} + arguments;
}

// Returns as soon as the process has started, not when it has finished. The input channel is
// closed first, so the program sees end of input instead of waiting on it. The caller owns the
// process and either collects it with finishCli or kills it.
std::unique_ptr<QProcess> startCli(const QStringList &arguments)
{
    auto process = std::make_unique<QProcess>();
    process->start(test::cliProgram(), arguments);
    process->closeWriteChannel();
    process->waitForStarted();
    return process;
}

// Expects the catalogs command to print one non-empty line per catalog. A failing run is recorded
// as a non-fatal failure, and its output is still split and returned.
QStringList catalogLines(const QString &workspace)
{
    const CliRun run = runCli(withWorkspace(workspace, {QStringLiteral("catalogs")}));
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    return run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Walks the whole tree, hidden entries included, and keeps the file names that match the
// in-progress, .new or pending-pictures patterns. An empty result means none of those entries
// remained anywhere below the folder.
QStringList leftovers(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = QFileInfo(it.next()).fileName();
        if (name.startsWith(QLatin1String(".workspace-in-progress-")) || name.endsWith(QLatin1String(".new"))
            || name.startsWith(QLatin1String(".pending-pictures-")))
            found << name;
    }
    return found;
}

// Two threads each run kEach new commands in sequence, so up to two programs write at once. With
// kEach = 8 the workspace must end with 16 catalogs, each with its own tree table and all four of
// its tables present.
TEST(Concurrency, TwoProgramsCreatingCatalogsLoseNothing)
{
    test::TempWorkspace workspace;
    constexpr int kEach = 8;
    // Each thread writes only to the list at its own index, so the two threads never touch the
    // same list.
    QStringList failures[2];
    auto lane = [&](int which) {
        for (int i = 0; i < kEach; ++i) {
            const QString name = QStringLiteral("Катал %1-%2").arg(which).arg(i);
            const CliRun run = runCli(withWorkspace(workspace.path(), {QStringLiteral("new"), name, name}));
            if (run.code != 0)
                failures[which] << run.err;
        }
    };
    std::thread first(lane, 0);
    std::thread second(lane, 1);
    first.join();
    second.join();
    EXPECT_TRUE(failures[0].isEmpty()) << failures[0].join(u'|').toStdString();
    EXPECT_TRUE(failures[1].isEmpty()) << failures[1].join(u'|').toStdString();

    const QStringList lines = catalogLines(workspace.path());
    ASSERT_EQ(lines.size(), 2 * kEach);
    store::Store store;
    store.connect(workspace.dataFolder());
    QSet<QString> trees;
    // Counting distinct tree table names catches two catalogs that a race gave the same table,
    // which the line count alone would miss.
    for (const catalog::CatalogEntry &entry : catalog::listCatalogs(store)) {
        trees.insert(entry.tables.tree);
        for (const QString &table : {entry.tables.tree, entry.tables.pictureLinks, entry.tables.positions,
                                     entry.tables.prices})
            EXPECT_TRUE(store.tableExists(table)) << table.toStdString();
    }
    EXPECT_EQ(trees.size(), 2 * kEach);
}

TEST(Concurrency, ADeleteRacingANewAndAnotherDeleteRemovesOnlyWhatWasAsked)
{
    test::TempWorkspace workspace;
    // Five rounds. Each round recreates the doomed catalog and adds one kept catalog, so by round
    // r there are r+1 kept catalogs to check.
    for (int round = 0; round < 5; ++round) {
        const QString doomed = QStringLiteral("Удаляемый");
        const QString kept = QStringLiteral("Новый %1").arg(round);
        ASSERT_EQ(runCli(withWorkspace(workspace.path(), {QStringLiteral("new"), doomed, QString()})).code, 0);
        // Both deletes and the new command are started before any of them is collected, so all
        // three can overlap. finishCli is then called in a fixed order that does not constrain the
        // race.
        auto deleteA = startCli(withWorkspace(workspace.path(), {QStringLiteral("delete"), doomed, QStringLiteral("--yes")}));
        auto create = startCli(withWorkspace(workspace.path(), {QStringLiteral("new"), kept, QString()}));
        auto deleteB = startCli(withWorkspace(workspace.path(), {QStringLiteral("delete"), doomed, QStringLiteral("--yes")}));
        const CliRun a = test::finishCli(*deleteA);
        const CliRun made = test::finishCli(*create);
        const CliRun b = test::finishCli(*deleteB);

        EXPECT_EQ(made.code, 0) << made.err.toStdString();
        // One delete found the catalog; the other says truly that it was gone.
        EXPECT_EQ(a.code + b.code, 1) << a.err.toStdString() << " / " << b.err.toStdString();
        // Exit codes summing to 1 leave exactly one failed run; it is a if a returned 1 and b
        // otherwise.
        const CliRun refused = a.code == 1 ? a : b;
        EXPECT_TRUE(refused.err.contains(QStringLiteral("ecat-cli: Каталога %1 нет.").arg(doomed))) << refused.err.toStdString();

        store::Store store;
        store.connect(workspace.dataFolder());
        EXPECT_FALSE(catalog::findCatalog(store, doomed).has_value());
        // Every kept catalog from every earlier round must still exist with its tables. A delete
        // that removed the wrong catalog's tables would therefore also fail a later round.
        for (int earlier = 0; earlier <= round; ++earlier) {
            const auto entry = catalog::findCatalog(store, QStringLiteral("Новый %1").arg(earlier));
            ASSERT_TRUE(entry.has_value()) << "round " << round << " lost catalog " << earlier;
            EXPECT_TRUE(store.tableExists(entry->tables.tree));
            EXPECT_TRUE(store.tableExists(entry->tables.prices));
        }
    }
}

TEST(Concurrency, ReadersAndASecondWriterGoOnWhileALongWriteRuns)
{
    test::TempWorkspace workspace;
    auto synth = startCli(withWorkspace(workspace.path(), {QStringLiteral("synth"), QStringLiteral("--rows"),
                                                           QStringLiteral("40000")}));
    // The 300 ms pause gives synth time to begin its 40000-row write before the readers start.
    QThread::msleep(300);
    QElapsedTimer clock;
    for (int i = 0; i < 3; ++i) {
        clock.start();
        const CliRun read = runCli(withWorkspace(workspace.path(), {QStringLiteral("catalogs")}));
        EXPECT_EQ(read.code, 0) << read.err.toStdString();
        // A read that takes 3 s or more counts as having waited for the writer.
        EXPECT_LT(clock.elapsed(), 3000) << "a reader waited for the writer";
    }
    // A second writer must succeed while synth is still running. The final count of 2 expects one
    // catalog from synth and one from this command.
    const CliRun second = runCli(withWorkspace(workspace.path(), {QStringLiteral("new"), QStringLiteral("Второй"),
                                                                 QString()}));
    EXPECT_EQ(second.code, 0) << second.err.toStdString();
    const CliRun long_ = test::finishCli(*synth);
    EXPECT_EQ(long_.code, 0) << long_.err.toStdString();
    EXPECT_EQ(catalogLines(workspace.path()).size(), 2);
}

// Kills a command at points spread over its usual run time and checks that what stays is a
// whole workspace or none, and that the command can then be run again.
void killAtSpreadPoints(const QString &command, int expectedCatalogs)
{
    test::TempFolder folder;
    QElapsedTimer clock;
    clock.start();
    // One uninterrupted run, in its own workspace, measures the command. The time is floored at 20
    // ms so the kill points do not all fall at zero.
    ASSERT_EQ(runCli(withWorkspace(folder.file(QStringLiteral("whole")), {command})).code, 0);
    const qint64 usual = std::max<qint64>(clock.elapsed(), 20);

    constexpr int kPoints = 8;
    for (int point = 0; point < kPoints; ++point) {
        const QString workspace = folder.file(QStringLiteral("killed%1").arg(point));
        auto process = startCli(withWorkspace(workspace, {command}));
        // Point p sleeps usual*(p+1)/9. With usual = 900 ms the kills fall at 100, 200, … 800 ms,
        // spread across the run and never past its usual end.
        QThread::msleep(usual * (point + 1) / (kPoints + 1));
        // On Unix QProcess::kill sends a signal the program cannot catch, so the command gets no
        // chance to tidy up.
        process->kill();
        process->waitForFinished();

        const catalog::WorkspacePaths paths(workspace);
        if (QFileInfo::exists(paths.bazaFolder())) {
            // It finished before the kill: the workspace must be whole.
            EXPECT_EQ(catalogLines(workspace).size(), expectedCatalogs) << "point " << point;
        } else {
            // When the kill came first, nothing it left may block a fresh run: the same command
            // must succeed and give the full catalog count.
            const CliRun again = runCli(withWorkspace(workspace, {command}));
            ASSERT_EQ(again.code, 0) << "point " << point << ": " << again.err.toStdString();
            EXPECT_EQ(catalogLines(workspace).size(), expectedCatalogs) << "point " << point;
        }
        // Checked in both branches, so neither a finished workspace nor a rerun one may keep
        // temporary entries.
        EXPECT_EQ(leftovers(workspace), QStringList()) << "point " << point;
    }
}

TEST(Concurrency, AKilledInitOrDemoLeavesAWholeWorkspaceOrNone)
{
    // The expected counts are no catalogs after init and three after demo.
    killAtSpreadPoints(QStringLiteral("init"), 0);
    killAtSpreadPoints(QStringLiteral("demo"), 3);
}

// Four synth runs, killed at 1/5 to 4/5 of the usual time, may leave picture files that no row
// refers to. The small synth afterwards is the next writer, and once it ends every file in the
// picture folder must be referenced.
TEST(Concurrency, DrawingsOfAKilledSynthAreRemovedByTheNextWriter)
{
    test::TempWorkspace workspace;
    const QStringList synth = {QStringLiteral("synth"), QStringLiteral("--rows"), QStringLiteral("3000"),
                               QStringLiteral("--pictures"), QStringLiteral("40")};
    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(runCli(withWorkspace(workspace.path(), synth)).code, 0);
    const qint64 usual = clock.elapsed();
    for (int point = 1; point <= 4; ++point) {
        auto process = startCli(withWorkspace(workspace.path(), synth));
        // Point 1 to 4 sleeps usual*point/5; with usual = 1000 ms that is 200, 400, 600 and 800
        // ms.
        QThread::msleep(usual * point / 5);
        process->kill();
        process->waitForFinished();
    }
    ASSERT_EQ(runCli(withWorkspace(workspace.path(), {QStringLiteral("synth"), QStringLiteral("--rows"),
                                                      QStringLiteral("100"), QStringLiteral("--pictures"),
                                                      QStringLiteral("1")}))
                  .code,
              0);

    store::Store store;
    store.connect(workspace.dataFolder());
    QSet<QString> referenced;
    QSqlQuery q = store.exec(QStringLiteral("SELECT PathRis FROM RisLink"));
    while (q.next())
        referenced.insert(q.value(0).toString().section(QLatin1Char('\\'), -1).toLower());
    const QDir pictures(catalog::pictureFolderOf(workspace.dataFolder()));
    // Hidden files are listed too, so a leftover hidden file also counts as stray.
    for (const QString &file : pictures.entryList(QDir::Files | QDir::Hidden))
        EXPECT_TRUE(referenced.contains(file.toLower())) << "stray file " << file.toStdString();
}

TEST(Concurrency, APublishedEditionOpensWithoutAnyWriteAccess)
{
    test::TempFolder folder;
    const QString workspace = folder.file(QStringLiteral("edition"));
    ASSERT_EQ(runCli(withWorkspace(workspace, {QStringLiteral("demo")})).code, 0);
    {
        // The store lives only in this block, so it is closed before any permission is taken away.
        store::Store store;
        store.connect(catalog::WorkspacePaths(workspace).defaultDataFolder());
        store.useRollbackJournal();
    }
    // Read-only media: no file or folder of the workspace may be written.
    QStringList everything{folder.path()};
    // The parent folder, the workspace and every entry below it all lose write rights, so nothing
    // can be created beside the workspace or inside it. Folders keep execute rights so they can
    // still be entered.
    QDirIterator it(workspace, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        everything << it.next();
    everything << workspace;
    for (const QString &path : everything) {
        QFile::Permissions read = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
        if (QFileInfo(path).isDir())
            read |= QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
        QFile::setPermissions(path, read);
    }
    // Root writes whatever the rights say, so the edition is read as an unprivileged user.
    QStringList runner;
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    // Under root the program runs through setpriv as user and group 65534 with no supplementary
    // groups, so the permission bits apply to it. Without setpriv the test is skipped.
    if (geteuid() == 0) {
        if (setpriv.isEmpty())
            GTEST_SKIP() << "setpriv is needed to read as an unprivileged user";
        runner = {setpriv, QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                  QStringLiteral("--clear-groups"), test::cliProgram()};
    } else {
        runner = {test::cliProgram()};
    }
    auto run = [&](const QStringList &arguments) {
        QProcess process;
        process.start(runner.first(), runner.mid(1) + withWorkspace(workspace, arguments));
        return test::finishCli(process);
    };
    const CliRun catalogs = run({QStringLiteral("catalogs")});
    EXPECT_EQ(catalogs.code, 0) << catalogs.err.toStdString();
    // One newline-terminated line for each of demo's three catalogs.
    EXPECT_EQ(catalogs.out.count(QLatin1Char('\n')), 3);
    const CliRun tree = run({QStringLiteral("tree"), QStringLiteral("Tree001")});
    EXPECT_EQ(tree.code, 0) << tree.err.toStdString();
    // More than 50 lines shows the tree was actually read, not merely opened.
    EXPECT_GT(tree.out.count(QLatin1Char('\n')), 50);

    // Owner write is given back so the temporary folder can be removed. The side-file checks that
    // follow confirm the reads created no -wal or -shm file.
    for (const QString &path : everything)
        QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner);
    const QString database = QDir(catalog::WorkspacePaths(workspace).defaultDataFolder()).filePath(store::Store::databaseFileName());
    EXPECT_FALSE(QFileInfo::exists(database + QStringLiteral("-wal")));
    EXPECT_FALSE(QFileInfo::exists(database + QStringLiteral("-shm")));
}

} // namespace
