/*
 * Runs the built installer as a separate process with no display, then checks its exit codes, its
 * output and what it leaves on disk. Each test gets a temporary folder holding a tiny medium and a
 * home folder of its own. The medium has an executable catalog script and a text table, and
 * shortcuts land under the test's home.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The code stays -1 when the process does not finish in time.
struct SetupRun {
    int code = -1;
    QString out;
    QString err;
};

// The real installer without a window, with a home folder of its own.
SetupRun runSetup(const QString &home, const QStringList &arguments, const QString &workingFolder)
{
    QProcess process;
    // HOME and both XDG folders point into the test's home so shortcuts stay inside the temporary
    // folder; DISPLAY is removed so the program cannot open a window.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.remove(QStringLiteral("DISPLAY"));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(workingFolder);
    // SETUP_PATH is a build-time macro naming the installer binary.
    process.start(QStringLiteral(SETUP_PATH), arguments);
    SetupRun run;
    // Waits up to 60 s; on timeout the run is returned with code -1 and empty output.
    if (!process.waitForFinished(60000))
        return run;
    run.code = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

class SetupCliTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        medium = dir.filePath(QStringLiteral("medium"));
        home = dir.filePath(QStringLiteral("home"));
        // The medium holds Catalog/Baza, a ten-byte script Catalog/Lumen and Strings.dll with
        // texts 0 to 4 as tab-separated lines.
        QDir().mkpath(medium + QStringLiteral("/Catalog/Baza"));
        QDir().mkpath(home);
        QFile lumen(medium + QStringLiteral("/Catalog/Lumen"));
        ASSERT_TRUE(lumen.open(QIODevice::WriteOnly));
        lumen.write("#!/bin/sh\n");
        lumen.close();
        // Owner read and execute only, so the installed copy being writable shows the installer
        // changes permissions.
        lumen.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        QFile strings(medium + QStringLiteral("/Strings.dll"));
        ASSERT_TRUE(strings.open(QIODevice::WriteOnly));
        strings.write("0\tReplace?\n1\tForbidden character\n2\tLumen\n3\tRestart\n4\tRestart\n");
    }
    QTemporaryDir dir;
    QString medium;
    QString home;
};

TEST_F(SetupCliTest, InstallsFromTheCurrentFolderWithoutAWindow)
{
    const QString target = dir.filePath(QStringLiteral("Program Files/new"));
    // --yes answers the replace question in advance; the working folder is the medium, which the
    // installer uses when --medium is not given.
    const SetupRun run = runSetup(home, {QStringLiteral("--target"), target, QStringLiteral("--yes")}, medium);
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    // The ten-byte script is the whole catalog, and a nonzero total shows as 1 KB.
    EXPECT_TRUE(run.out.contains(QStringLiteral("Требуется: 1 KB"))) << run.out.toStdString();
    // Standard output ends with the installed program's path.
    EXPECT_TRUE(run.out.endsWith(target + QStringLiteral("/Catalog/Catalog/Lumen\n"))) << run.out.toStdString();
    const QFileInfo program(target + QStringLiteral("/Catalog/Catalog/Lumen"));
    EXPECT_TRUE(program.isExecutable());
    EXPECT_TRUE(program.isWritable());
    EXPECT_TRUE(QFileInfo::exists(home + QStringLiteral("/.local/share/applications/Lumen.desktop")));
    EXPECT_TRUE(QFileInfo::exists(home + QStringLiteral("/Desktop/Lumen.desktop")));
    // A second run with --yes replaces; without it the copy goes beside the first.
    EXPECT_EQ(runSetup(home, {QStringLiteral("--target"), target, QStringLiteral("--yes")}, medium).code, 0);
    // Without --yes and with the medium named from another working folder, the question goes to
    // standard error and the run ends with a second copy beside the first.
    const SetupRun beside = runSetup(home, {QStringLiteral("--target"), target, QStringLiteral("--medium"), medium}, dir.path());
    EXPECT_EQ(beside.code, 0) << beside.err.toStdString();
    EXPECT_TRUE(beside.err.contains(QStringLiteral("Replace?")));
    EXPECT_EQ(QDir(target + QStringLiteral("/Catalog")).entryList(QDir::NoDotAndDotDot | QDir::Dirs, QDir::Name),
              QStringList({QStringLiteral("Catalog"), QStringLiteral("Catalog (2)")}));
}

TEST_F(SetupCliTest, RefusalsAndWrongUsage)
{
    const QString target = dir.filePath(QStringLiteral("what?"));
    // The '?' in the target name is refused with exit code 1 and the target is never created.
    const SetupRun refused = runSetup(home, {QStringLiteral("--target"), target}, medium);
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("setup: Forbidden character"))) << refused.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(target));
    // The home folder has no Catalog folder, so a run from there fails before target/Catalog is
    // made.
    const SetupRun noCatalog = runSetup(home, {QStringLiteral("--target"), dir.filePath(QStringLiteral("t"))}, home);
    EXPECT_EQ(noCatalog.code, 1);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("t/Catalog"))));
    const SetupRun noDesktop = [&] {
        // A desktop folder that cannot be made: a file stands in its place.
        QFile blocker(home + QStringLiteral("/Desktop"));
        EXPECT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        return runSetup(home, {QStringLiteral("--target"), dir.filePath(QStringLiteral("d"))}, medium);
    }();
    EXPECT_EQ(noDesktop.code, 1);
    // The shortcut failure ends the run with code 1 and the error text on standard error.
    EXPECT_TRUE(noDesktop.err.contains(QStringLiteral("Invalid CSIDLTarget argument."))) << noDesktop.err.toStdString();
    // --yes without --target, and an unknown option, are usage errors with code 2.
    EXPECT_EQ(runSetup(home, {QStringLiteral("--yes")}, medium).code, 2);
    EXPECT_EQ(runSetup(home, {QStringLiteral("--bogus")}, medium).code, 2);
}

} // namespace
