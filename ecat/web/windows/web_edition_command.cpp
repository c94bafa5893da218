/*
 * Adds a web-catalog action to the main window's export menu, right after the electronic-catalog
 * command, and keeps it visible and enabled as that command is. When triggered, it runs the same
 * catalog-and-language dialog, asks for a folder, and publishes the edition there. It reports
 * success or any StoreError through the window's message line.
 */
#include "web/windows/web_edition_command.h"

#include "catalog/store_messages.h"
#include "browser/windows/main.h"
#include "publishing/electronic_export.h"
#include "publishing/windows/sel_exp.h"
#include "store/store.h"
#include "store/store_error.h"
#include "web/web_edition.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QDir>
#include <QMenu>

namespace ecat::web {

namespace {

bool englishUi(const browser::TfmMain &window) { return window.state().language == resources::UiLanguage::English; }

QString caption(bool english) { return english ? QStringLiteral("Web catalog...") : QStringLiteral("Web-каталог..."); }

} // namespace

// The action and this object are parented to the window, so they go with it. If the electronic
// action or the menu is missing, the action is created but never placed in any menu or followed.
WebEditionCommand::WebEditionCommand(browser::TfmMain &window) : QObject(&window), m_window(window)
{
    m_action = new QAction(caption(englishUi(window)), this);
    m_action->setObjectName(QStringLiteral("mnuWebKatalog"));
    connect(m_action, &QAction::triggered, this, [this] { run(); });
    QAction *electronic = window.commandAction(browser::MainCommand::ElectronicCatalog);
    QAction *menu = window.commandAction(browser::MainCommand::ExportMenu);
    if (!electronic || !menu || !menu->menu())
        return;
    // Right after the electronic edition.
    const QList<QAction *> actions = menu->menu()->actions();
    const qsizetype at = actions.indexOf(electronic);
    // insertAction places the action before the item after the electronic command. With nullptr,
    // when that command is last or not found, the action is appended at the end.
    menu->menu()->insertAction(at >= 0 && at + 1 < actions.size() ? actions[at + 1] : nullptr, m_action);
    // follow runs only when the electronic action changes, so the caption's language also updates
    // only then.
    connect(electronic, &QAction::changed, this, [this] { follow(); });
    follow();
}

// Shown and enabled as the electronic edition is.
void WebEditionCommand::follow()
{
    const QAction *electronic = m_window.commandAction(browser::MainCommand::ElectronicCatalog);
    m_action->setVisible(electronic->isVisible());
    m_action->setEnabled(electronic->isEnabled());
    m_action->setText(caption(englishUi(m_window)));
}

void WebEditionCommand::run()
{
    store::Store &store = m_window.store();
    const bool english = englishUi(m_window);
    try {
        publishing::ExportLanguage language;
        {
            // The dialog is scoped so it closes before the folder dialog opens. Only its chosen
            // language is kept.
            publishing::TfrmSelExp dialog(store, &m_window);
            dialog.setMessageSink([this](const QString &text) { m_window.showMessage(text); });
            if (dialog.exec() != QDialog::Accepted)
                return;
            language = dialog.language();
        }
        const QString folder = QFileDialog::getExistingDirectory(
            &m_window, english ? QStringLiteral("Folder of the web catalog") : QStringLiteral("Папка web-каталога"),
            m_window.state().programFolder);
        if (folder.isEmpty())
            return;
        WebOutcome outcome;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            // The catalogs published are those markedForExport returns from the store. The
            // edition's language comes from the dialog, not from the interface.
            outcome = publishWebEdition(store, m_window.state().programFolder, publishing::markedForExport(store), folder,
                                        language == publishing::ExportLanguage::English);
        } catch (...) {
            QApplication::restoreOverrideCursor();
            throw;
        }
        QApplication::restoreOverrideCursor();
        m_window.showMessage((english ? QStringLiteral("The web catalog is written to %1") : QStringLiteral("Web-каталог записан в %1"))
                                 .arg(QDir::toNativeSeparators(outcome.root)));
    } catch (const store::StoreError &error) {
        // The error text follows the interface language, whatever language the edition was written
        // in.
        m_window.showMessage(catalog::storeErrorText(error, englishUi(m_window) ? resources::UiLanguage::English : resources::UiLanguage::Russian));
    }
}

} // namespace ecat::web
