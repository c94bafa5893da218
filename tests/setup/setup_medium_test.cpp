/*
 * Checks the whole path from demo workspace to installed edition by running real programs as child
 * processes. The command-line program first builds a demo workspace, then scripts/medium.sh lays
 * out a medium from it, and then the medium's own Setup installs into a folder whose name contains
 * a space. run is the one helper for every child process; it turns a timeout or a crash into code
 * -1, so each assertion on code 0 fails instead of passing. One environment is built up step by
 * step: BUILD_DIR for the script, then a private home for the installer.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Outcome of one child process; code stays -1 unless the process ended normally within the wait.
struct Finished {
    int code = -1;
    QString out;
    QString err;
};

// Starts program with arguments in env, optionally in folder, waits up to 300000 ms and returns
// the exit code and both output streams decoded as UTF-8.
Finished run(const QString &program, const QStringList &arguments, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment(),
             const QString &folder = QString())
{
    QProcess process;
    process.setProcessEnvironment(env);
    // An empty folder leaves the child in the test's own working directory.
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(program, arguments);
    Finished done;
    // When the wait runs out, the default Finished comes back with code -1 and empty out and err.
    if (!process.waitForFinished(300000))
        return done;
    // After a crash the exit code means nothing, so -1 is reported instead.
    done.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    done.out = QString::fromUtf8(process.readAllStandardOutput());
    done.err = QString::fromUtf8(process.readAllStandardError());
    return done;
}

// The demo workspace published, put on a medium by scripts/medium.sh and installed from it by
// the real installer: the installed folder is a workspace the programs open.
TEST(SetupMedium, DemoEditionOnAMediumInstallsIntoANewFolder)
{
    // Every path lives under this one temporary directory, which is removed when the test ends.
    QTemporaryDir dir;
    const QString workspace = dir.filePath(QStringLiteral("ws"));
    const QString medium = dir.filePath(QStringLiteral("medium"));
    ASSERT_EQ(run(QStringLiteral(ECAT_CLI_PATH), {QStringLiteral("--workspace"), workspace, QStringLiteral("demo")}).code, 0);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The script receives the build folder through BUILD_DIR, added to a copy of the system
    // environment.
    env.insert(QStringLiteral("BUILD_DIR"), QStringLiteral(BUILD_DIR));
    const Finished assembled = run(QStringLiteral(SOURCE_DIR "/scripts/medium.sh"),
                                   {QStringLiteral("--workspace"), workspace, QStringLiteral("--out"), medium, QStringLiteral("--no-iso")}, env);
    ASSERT_EQ(assembled.code, 0) << assembled.err.toStdString();
    // Files the medium must carry, checked one by one so a failure names the missing file.
    for (const char *file : {"Setup", "Strings.dll", "Bde5/install.sh", "Catalog/Lumen", "Catalog/Second.htm",
                             "Catalog/Baza/Item/Baza/VegaCom.sqlite"})
        EXPECT_TRUE(QFileInfo::exists(medium + u'/' + QLatin1String(file))) << file;
    EXPECT_TRUE(QFileInfo(medium + QStringLiteral("/Catalog/Lumen")).isExecutable());
    // Cat_Path.txt must not be copied onto the medium.
    EXPECT_FALSE(QFileInfo::exists(medium + QStringLiteral("/Catalog/Baza/Cat_Path.txt")));

    // HOME and the XDG folders point inside the temporary directory, so the desktop entry checked
    // below lands there and the real home is untouched.
    env.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("home/.local/share")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("home/.config")));
    env.remove(QStringLiteral("DISPLAY"));
    // The space in the folder name makes the installer handle paths that contain spaces.
    const QString target = dir.filePath(QStringLiteral("new folder"));
    // Setup runs with the medium as its working directory.
    const Finished installed = run(medium + QStringLiteral("/Setup"), {QStringLiteral("--target"), target}, env, medium);
    ASSERT_EQ(installed.code, 0) << installed.err.toStdString();
    const QString program = target + QStringLiteral("/Catalog/Catalog/Lumen");
    // The installer's output must end with the installed program's full path followed by a
    // newline.
    EXPECT_TRUE(installed.out.endsWith(program + u'\n')) << installed.out.toStdString();
    EXPECT_TRUE(QFileInfo(program).isExecutable());
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("home/.local/share/applications/Каталог Lumen.desktop"))));

    // The installed edition is a workspace: its catalogs are there.
    const Finished catalogs = run(QStringLiteral(ECAT_CLI_PATH),
                                  {QStringLiteral("--workspace"), target + QStringLiteral("/Catalog/Catalog"), QStringLiteral("catalogs")});
    ASSERT_EQ(catalogs.code, 0) << catalogs.err.toStdString();
    // Three newlines in the output, so three catalogs listed.
    EXPECT_EQ(catalogs.out.count(u'\n'), 3) << catalogs.out.toStdString();
}

} // namespace
