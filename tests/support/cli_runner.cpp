/*
 * Runs the ecat-cli program built with the tests as a child process and collects its exit code and
 * UTF-8 stdout and stderr into a CliRun. runCli starts it with stdin closed and hands it to
 * finishCli, which waits with a timeout; runCliOn puts the workspace option first.
 */
#include "cli_runner.h"

#include <QProcess>

namespace ecat::test {

QString cliProgram()
{
    // ECAT_CLI_PATH must be defined when the tests are compiled.
    return QStringLiteral(ECAT_CLI_PATH);
}

CliRun finishCli(QProcess &process, int timeoutMs)
{
    // On timeout the process is killed and waited for again so none is left running; code -1 with
    // a reason in err marks a timeout or crash.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return {-1, {}, QStringLiteral("timed out")};
    }
    if (process.exitStatus() != QProcess::NormalExit)
        return {-1, {}, QStringLiteral("crashed")};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

CliRun runCli(const QStringList &arguments)
{
    QProcess process;
    process.start(cliProgram(), arguments);
    // Closing stdin gives a program that reads it end of input instead of a wait until the
    // timeout.
    process.closeWriteChannel();
    return finishCli(process, 60000);
}

CliRun runCliOn(const QString &workspace, const QStringList &arguments)
{
    return runCli(QStringList{QStringLiteral("--workspace"), workspace} + arguments);
}

QString CliWorkspaceTest::runOk(const QStringList &arguments)
{
    const CliRun done = run(arguments);
    // A nonzero code fails the case with the arguments and stderr, but the output is still
    // returned.
    EXPECT_EQ(done.code, 0) << arguments.join(u' ').toStdString() << ": " << done.err.toStdString();
    return done.out.trimmed();
}

} // namespace ecat::test
