/*
 * Connects the main window's electronic export, picture clean-up and catalog check commands to the
 * publishing functions. The dialog and the questions go through two replaceable members,
 * m_showChoice and m_ask, which by default are modal Qt boxes. Export first asks for the edition's
 * language and checks the catalogs marked for export. If any has errors, it asks before publishing
 * them, then exports, asking whether to replace an existing edition. Store errors and export
 * refusals become messages in the main window instead of leaving these handlers.
 */
#include "publishing/windows/electronic_export_command.h"

#include "catalog/catalog_register.h"
#include "catalog/store_messages.h"
#include "platform/windows/interface_language.h"
#include "catalog/workspace.h"
#include "browser/windows/main.h"
#include "platform/windows/wait_indication.h"
#include "publishing/catalog_check.h"
#include "publishing/electronic_export.h"
#include "publishing/picture_cleanup.h"
#include "publishing/windows/catalog_check_window.h"
#include "publishing/windows/sel_exp.h"
#include "store/store.h"
#include "store/store_error.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>

namespace ecat::publishing {

ElectronicExportCommands::ElectronicExportCommands(browser::TfmMain &window) : QObject(&window), m_window(window)
{
    m_showChoice = [](TfrmSelExp &dialog) { return dialog.exec(); };
    // ReplaceEdition asks with Ok/No and CleanUpPictures with a captioned Ok/Cancel box.
    // PublishWithErrors falls through to the Yes/No question after the switch. The Ok/No and
    // Yes/No questions default to No.
    m_ask = [this](Question question, const QString &text) {
        switch (question) {
        case Question::ReplaceEdition:
            return QMessageBox::question(&m_window, platform::programName(), text, QMessageBox::Ok | QMessageBox::No, QMessageBox::No)
                == QMessageBox::Ok;
        case Question::CleanUpPictures: {
            QMessageBox box(QMessageBox::Question, pictureCleanupCaption(), text, QMessageBox::Ok | QMessageBox::Cancel, &m_window);
            return box.exec() == QMessageBox::Ok;
        }
        case Question::PublishWithErrors:
            break;
        }
        return QMessageBox::question(&m_window, platform::programName(), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            == QMessageBox::Yes;
    };
    window.setHandler(browser::MainCommand::ElectronicCatalog, [this] { Katalog1Click(); });
    window.setHandler(browser::MainCommand::CheckPictures, [this] { mnuVerRisClick(); });

    // "Проверка каталога" stands first in the export menu and is shown and enabled as the
    // paper catalog is: for authors, while a catalog is open.
    m_checkAction = new QAction(catalogCheckCaption(english()), this);
    m_checkAction->setObjectName(QStringLiteral("mnuCheckKat"));
    connect(m_checkAction, &QAction::triggered, this, [this] { catalogCheckClick(); });
    // The check action is inserted before the electronic catalog entry, so it comes first in the
    // menu. Without that menu the action exists but is in no menu.
    if (QAction *menu = window.commandAction(browser::MainCommand::ExportMenu); menu && menu->menu()) {
        QAction *before = window.commandAction(browser::MainCommand::ElectronicCatalog);
        menu->menu()->insertAction(before, m_checkAction);
    }
    if (QAction *paper = window.commandAction(browser::MainCommand::PaperCatalog)) {
        // changed fires on any property change of the paper action, so the check action follows it
        // each time it is shown, hidden, enabled or disabled.
        connect(paper, &QAction::changed, this, [this] { followExportMenu(); });
        followExportMenu();
    }
}

// Here English depends only on the interface language, not on viewer mode.
bool ElectronicExportCommands::english() const { return m_window.state().language == resources::UiLanguage::English; }

void ElectronicExportCommands::followExportMenu()
{
    const QAction *paper = m_window.commandAction(browser::MainCommand::PaperCatalog);
    m_checkAction->setVisible(paper->isVisible());
    m_checkAction->setEnabled(paper->isEnabled());
    // The caption is also reset, so a change of language reaches it at the next change of the
    // paper action.
    m_checkAction->setText(catalogCheckCaption(english()));
}

void ElectronicExportCommands::Katalog1Click()
{
    store::Store &store = m_window.store();
    // The language is read before the try, so the catch reports errors in the language the command
    // started with.
    const resources::UiLanguage language = m_window.state().language;
    try {
        ExportLanguage edition;
        {
            // The dialog is scoped so that it is gone before checking and exporting start.
            TfrmSelExp dialog(store, &m_window);
            dialog.setMessageSink([this](const QString &text) { m_window.showMessage(text); });
            if (m_showChoice(dialog) != QDialog::Accepted)
                return;
            edition = dialog.language();
        }
        // Catalogs with errors are published only when the author says so.
        const QList<catalog::CatalogEntry> marked = markedForExport(store);
        CheckReport report;
        {
            platform::WaitCursor wait;
            // The wait cursor covers only the check, so the question about errors is asked with
            // the usual cursor.
            report = checkCatalogs(store, marked, english());
        }
        QStringList withErrors;
        for (const catalog::CatalogEntry &entry : marked)
            if (report.errorsOf(entry.tables.tree) > 0)
                withErrors << entry.name;
        // A single marked catalog with at least one error is enough to ask. Declining ends the
        // command without a message.
        if (!withErrors.isEmpty() && !m_ask(Question::PublishWithErrors, publishWithErrorsQuestion(withErrors, english())))
            return;

        ExportOutcome outcome;
        {
            platform::WaitCursor wait;
            outcome = exportElectronicCatalog(store, m_window.state().programFolder, edition, [&] {
                // The question is asked with the usual cursor.
                QApplication::restoreOverrideCursor();
                const bool replace = m_ask(Question::ReplaceEdition, replaceEditionQuestion());
                QApplication::setOverrideCursor(Qt::WaitCursor);
                return replace;
            });
        }
        // No message is shown when the export wrote nothing.
        if (outcome.written)
            m_window.showMessage(editionWrittenText(outcome.root, edition));
    } catch (const ExportRefused &refused) {
        m_window.showMessage(refused.message());
    } catch (const store::StoreError &error) {
        m_window.showMessage(catalog::storeErrorText(error, language));
    }
}

void ElectronicExportCommands::mnuVerRisClick()
{
    if (!m_ask(Question::CleanUpPictures, pictureCleanupQuestion()))
        return;
    store::Store &store = m_window.store();
    try {
        PictureCleanupOutcome outcome;
        {
            platform::WaitCursor wait;
            outcome = cleanUpPictures(store, catalog::pictureFolderOf(store.dataFolder()));
        }
        // Each entry that could not be removed gets its own message. Removed and kept files are
        // not reported.
        for (const QString &failure : std::as_const(outcome.failures))
            m_window.showMessage(failure);
    } catch (const store::StoreError &error) {
        m_window.showMessage(catalog::storeErrorText(error, m_window.state().language));
    }
}

void ElectronicExportCommands::catalogCheckClick()
{
    const browser::MainWindowState &state = m_window.state();
    if (!state.catalogOpen)
        return;
    try {
        const auto entry = catalog::catalogByTreeLink(m_window.store(), state.tables.tree);
        // A tree link that matches no registered catalog ends the command silently.
        if (!entry)
            return;
        CheckReport report;
        {
            platform::WaitCursor wait;
            report = checkCatalogs(m_window.store(), {*entry}, english());
        }
        // The window is created once and reused for later checks while it exists. It deletes
        // itself when closed.
        if (!m_checkWindow) {
            m_checkWindow = new TfrmCatalogCheck(english(), &m_window);
            m_checkWindow->setAttribute(Qt::WA_DeleteOnClose);
            connect(m_checkWindow, &TfrmCatalogCheck::rowChosen, this, [this](int child) {
                // Only into the catalog that was checked: another may be open by now.
                if (m_window.state().catalogOpen && m_window.state().tables.tree == m_checkedTree)
                    m_window.selectChild(child);
            });
        }
        // The checked tree is recorded on every check. A chosen row therefore goes into the
        // catalog of the latest check, and the choice is ignored once another catalog is open.
        m_checkedTree = state.tables.tree;
        m_checkWindow->showReport(state.openCatalogName, report);
        m_checkWindow->show();
        m_checkWindow->raise();
    } catch (const store::StoreError &error) {
        m_window.showMessage(catalog::storeErrorText(error, state.language));
    }
}

} // namespace ecat::publishing
