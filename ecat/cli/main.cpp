// ecat-cli: the command-line front end on the catalog logic.

#include "cli/cli.h"

#include <QGuiApplication>
#include <QTextStream>

namespace {
// Standard error carries the tool's own lines only; Qt's notes about the platform stay out of it.
void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        QTextStream(stderr) << message << '\n';
}
} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("ECAT_CLI_DEBUG"))
        qInstallMessageHandler(quietMessages);
    // Pictures are drawn without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return ecat::cli::runCli(application.arguments().mid(1), out, err);
}
