/*
 * Manages the main window a case drives: enterFolder records the current folder only on its first
 * call, makeWindow replaces any earlier window and builds one with collected messages and a
 * catalog picker, and TearDown destroys the window before restoring the folder.
 */
#include "main_window_fixture.h"

#include "pick_catalog.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>

namespace ecat::test {

void MainWindowTest::TearDown()
{
    // The window goes first, while its folder is still current.
    window.reset();
    if (!m_previous.isEmpty())
        QDir::setCurrent(m_previous);
}

void MainWindowTest::enterFolder(const QString &folder)
{
    // Only the first call records the folder, so repeated entries still restore the one from
    // before the case.
    if (m_previous.isEmpty())
        m_previous = QDir::currentPath();
    QDir::setCurrent(folder);
}

browser::TfmMain &MainWindowTest::makeWindow(const QString &programFolder, browser::TfmMain::Options options,
                                             const QString &catalog)
{
    // The old window is destroyed before the folder changes and a new one is made.
    window.reset();
    enterFolder(programFolder);
    options.programFolder = programFolder;
    options.formStorageFolder = config.path();
    window = std::make_unique<browser::TfmMain>(store, options);
    // Messages are appended to `messages` for the case to check instead of being shown.
    window->setMessageSink([this](const QString &text) { messages << text; });
    window->setCatalogDialogs(std::make_unique<PickCatalog>(catalog));
    return *window;
}

void MainWindowTest::showAndOpenCatalog(bool waitActive)
{
    window->resize(1200, 800);
    window->show();
    if (waitActive) {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    // Lets the show and layout take effect before the command, and the command's own events settle
    // after it.
    QCoreApplication::processEvents();
    window->runCommand(browser::MainCommand::OpenCatalog);
    QCoreApplication::processEvents();
}

} // namespace ecat::test
