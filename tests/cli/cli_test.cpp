#include "app/workspace.h"
#include "temp_workspace.h"

#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

using namespace ecat;

namespace {

struct CliRun {
    int code;
    QString out;
    QString err;
};

// Runs the real ecat-cli program.
CliRun runCli(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(ECAT_CLI_PATH), arguments);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000))
        return {-1, {}, QStringLiteral("timed out")};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

TEST(Cli, HelpAndUsageErrors)
{
    const CliRun help = runCli({QStringLiteral("--help")});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("usage: ecat-cli")));
    EXPECT_TRUE(help.out.contains(QStringLiteral("init")));

    for (const QStringList &args : {QStringList{}, QStringList{QStringLiteral("frobnicate")},
                                    QStringList{QStringLiteral("--lang"), QStringLiteral("de"), QStringLiteral("init")},
                                    QStringList{QStringLiteral("init"), QStringLiteral("extra")}}) {
        const CliRun run = runCli(args);
        EXPECT_EQ(run.code, 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("usage: ecat-cli"))) << run.err.toStdString();
    }
}

TEST(Cli, InitMakesAWorkspaceOnceAndRefusesASecondTime)
{
    test::TempFolder folder;
    const QString ws = folder.file(QStringLiteral("new workspace"));
    const CliRun first = runCli({QStringLiteral("--workspace"), ws, QStringLiteral("init")});
    EXPECT_EQ(first.code, 0) << first.err.toStdString();
    const app::WorkspacePaths paths(ws);
    EXPECT_TRUE(QFileInfo(paths.catPathFile()).isFile());
    EXPECT_TRUE(QFileInfo(paths.workspaceDatabase()).isFile());
    EXPECT_TRUE(QFileInfo(paths.defaultDataFolder() + QStringLiteral("/VegaCom.sqlite")).isFile());
    EXPECT_TRUE(QFileInfo(paths.titlePicture()).isFile());

    const CliRun second = runCli({QStringLiteral("--workspace"), ws, QStringLiteral("init")});
    EXPECT_EQ(second.code, 1);
    EXPECT_TRUE(second.err.startsWith(QStringLiteral("ecat-cli: "))) << second.err.toStdString();
    EXPECT_EQ(second.err.count(u'\n'), 1);
}

} // namespace
