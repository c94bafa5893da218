// The catalog installer: setup [--target DIR [--yes]] [--medium DIR] [--lang ru|en]

#include "console_dialogs.h"
#include "linux_setup_platform.h"
#include "setup_installer.h"
#include "setup_options.h"
#include "windows/frm_setup.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>
#include <QTextStream>
#include <memory>

namespace {

// The medium: as given, else the current folder when it holds the catalog, else the installer's own folder.
QString mediumFolder(const installer::SetupOptions &options)
{
    // An explicit medium is made absolute against the current folder. An empty option falls
    // through to the two guesses below.
    if (!options.medium.isEmpty())
        return QDir(options.medium).absolutePath();
    const QString catalog = QLatin1String(installer::SetupInstaller::kCatalogFolder);
    // The current folder counts as the medium only when it holds the catalog folder as a
    // subfolder.
    if (QFileInfo(QDir::current().filePath(catalog)).isDir())
        return QDir::currentPath();
    return QCoreApplication::applicationDirPath();
}

int runWithoutWindow(const installer::SetupOptions &options)
{
    installer::LinuxSetupPlatform platform;
    installer::ConsoleDialogs dialogs(options.replace);
    // A relative target is resolved here, before start changes the current folder.
    const QString target = QDir::current().absoluteFilePath(options.target);
    installer::SetupInstaller setup(platform, dialogs, mediumFolder(options), QCoreApplication::applicationFilePath());
    setup.setLocale(options.locale);
    setup.start(target);
    QTextStream out(stdout);
    out << setup.freeLabel() << '\n' << setup.requiredLabel() << '\n';
    out.flush();
    // A medium without the catalog folder stops here with exit code 1, after the sizes are printed
    // and before install touches the target.
    if (!QFileInfo(setup.sourceFolder()).isDir()) {
        QTextStream(stderr) << "setup: the medium has no catalog folder " << QDir::toNativeSeparators(setup.sourceFolder()) << '\n';
        return 1;
    }
    const installer::InstallOutcome outcome = setup.install(target);
    // close runs the recorded restart step before the outcome is judged, so it runs even when
    // install failed.
    setup.close();
    if (outcome != installer::InstallOutcome::Installed)
        return 1;
    out << QDir::toNativeSeparators(installer::SetupInstaller::installedProgram(target)) << '\n';
    // An installation that completed but reported errors along the way still exits with 1.
    return dialogs.errors() > 0 ? 1 : 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QString error;
    const auto options = installer::parseSetupOptions(arguments, &error);
    if (!options || options->help) {
        QTextStream err(stderr);
        if (!options)
            err << "setup: " << error << '\n';
        err << installer::kSetupUsage;
        // --help exits with 0 after the usage text; a parse error exits with 2.
        return options ? 0 : 2;
    }
    // A target on the command line selects the run without a window, which needs only a
    // QCoreApplication.
    if (!options->target.isEmpty()) {
        QCoreApplication application(argc, argv);
        return runWithoutWindow(*options);
    }

    QApplication application(argc, argv);
    // The buttons of the message boxes ("Нет") in the installer's language.
    QTranslator qtTexts;
    // The Qt translation is installed only for Russian; if loading fails, the default texts stay.
    if (options->locale == installer::Locale::Russian
        && qtTexts.load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
    installer::LinuxSetupPlatform platform;
    installer::WindowDialogs dialogs;
    installer::SetupInstaller setup(platform, dialogs, mediumFolder(*options), QCoreApplication::applicationFilePath());
    // The target starts at the user's home folder, where anyone may write.
    const QString initialTarget = QDir::toNativeSeparators(QDir::homePath() + u'/');
    setup.setLocale(options->locale);
    setup.start(initialTarget);
    installer::TFrmSetup window(setup, initialTarget);
    // The parent window is set only here, so any message that start showed came before it had a
    // parent.
    dialogs.setParentWindow(&window);
    window.show();
    return application.exec();
}
