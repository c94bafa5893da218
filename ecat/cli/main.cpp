// ecat-cli: the command-line front end on the catalog logic.

#include "cli/cli.h"

#include <QGuiApplication>
#include <QTextStream>
#include <memory>
#include <string_view>

namespace {
// Standard error carries the tool's own lines only; Qt's notes about the platform stay out of it.
void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        QTextStream(stderr) << message << '\n';
}

// Listing a tree draws nothing: it starts without a platform plugin and its fonts, which cost
// more than a small tree takes to print. The options skipped are those runCli reads.
bool drawsNothing(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--workspace" || arg == "--lang")
            ++i;
        else if (!arg.starts_with("-"))
            return arg == "tree";
        else
            return false;
    }
    return false;
}
} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("ECAT_CLI_DEBUG"))
        qInstallMessageHandler(quietMessages);
    std::unique_ptr<QCoreApplication> application;
    if (drawsNothing(argc, argv)) {
        application = std::make_unique<QCoreApplication>(argc, argv);
    } else {
        // Pictures are drawn without a screen.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        application = std::make_unique<QGuiApplication>(argc, argv);
    }
    QTextStream out(stdout);
    QTextStream err(stderr);
    return ecat::cli::runCli(QCoreApplication::arguments().mid(1), out, err);
}
