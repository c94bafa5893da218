#include "cli_runner.h"

#include <QProcess>

namespace ecat::test {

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

} // namespace ecat::test
