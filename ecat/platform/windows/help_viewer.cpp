/*
 * Shows help in one of two ways: a local file goes to the desktop, and any other URL opens in a
 * maximized browser window.
 */
#include "platform/windows/help_viewer.h"

#include <QDesktopServices>
#include <QDialog>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace ecat::platform {

void openHelp(const QUrl &location, QWidget *parent)
{
    if (location.isLocalFile()) {
        QDesktopServices::openUrl(location);
        return;
    }
    auto *dialog = new QDialog(parent);
    // The dialog deletes itself on close, and with it the browser and layout it owns.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("HelpViewer"));
    auto *browser = new QTextBrowser(dialog);
    browser->setSource(location);
    // The title is read after setSource, so it comes from the loaded document.
    dialog->setWindowTitle(browser->documentTitle());
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser);
    // This is the size the window takes when it is restored from maximized.
    dialog->resize(720, 640);
    dialog->setWindowState(Qt::WindowMaximized);
    dialog->show();
}

} // namespace ecat::platform
