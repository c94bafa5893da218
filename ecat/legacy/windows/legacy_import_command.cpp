/*
 * Adds a menu command that imports the old program's catalogues into either the open workspace or
 * a new one. The constructor places the action in the menu holding Exit and installs default hooks
 * for choosing folders, asking questions and showing the report; setters can replace these hooks.
 * A click chooses the source folder, picks the path (asking only when a store is connected), runs
 * the import under a wait cursor, and shows the report only when the import completed. Store
 * errors end the command with a message and no report.
 */
#include "legacy/windows/legacy_import_command.h"

#include "browser/windows/main.h"
#include "catalog/store_messages.h"
#include "catalog/workspace.h"
#include "catalog/workspace_staging.h"
#include "legacy/legacy_error.h"
#include "legacy/legacy_workspace_add.h"
#include "legacy/legacy_workspace_import.h"
#include "legacy/windows/legacy_report_window.h"
#include "store/store.h"
#include "store/store_error.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMenu>

namespace ecat::legacy {

namespace {

// The hourglass for the length of the import, restored in every outcome.
struct WaitCursor {
    // Override cursors stack, so each construction pairs with exactly one restore, even when the
    // import throws.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

LegacyImportCommand::LegacyImportCommand(browser::TfmMain &window) : QObject(&window), m_window(window)
{
    // The label is fixed in the interface language current at construction.
    m_action = new QAction(english() ? QStringLiteral("Import catalogues of the old version…")
                                     : QStringLiteral("Импорт каталогов старой версии…"),
                           &window);
    m_action->setObjectName(QStringLiteral("mnuImportLegacy"));
    // An authoring command: the catalog menu has it only with viewer mode off.
    m_action->setVisible(!window.state().viewerMode);
    // The action goes just before Exit in the first menu holding Exit. With no Exit action, or no
    // menu holding it, the action is made but placed nowhere.
    if (QAction *before = window.commandAction(browser::MainCommand::Exit)) {
        for (QObject *owner : before->associatedObjects()) {
            if (auto *menu = qobject_cast<QMenu *>(owner)) {
                menu->insertAction(before, m_action);
                break;
            }
        }
    }
    connect(m_action, &QAction::triggered, this, &LegacyImportCommand::mnuImportLegacyClick);

    m_choose = [this](const QString &caption) {
        return QFileDialog::getExistingDirectory(&m_window, caption, QString(), QFileDialog::ShowDirsOnly);
    };
    m_ask = [this](const QString &text) {
        // The dialog title is the action's text with the ellipsis character removed.
        return QMessageBox::question(&m_window, m_action->text().remove(QChar(0x2026)), text,
                                     QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    };
    // By default, the report window blocks until it is closed.
    m_show = [](TfrmLegacyReport &report) { report.exec(); };
}

bool LegacyImportCommand::english() const
{
    return m_window.state().language == resources::UiLanguage::English;
}

void LegacyImportCommand::mnuImportLegacyClick()
{
    const QString source = m_choose(english() ? QStringLiteral("Folder of the old program (or its Baza or data folder)")
                                              : QStringLiteral("Папка старой программы (или её Baza, или папка данных)"));
    // An empty folder means the dialog was cancelled, and nothing happens.
    if (source.isEmpty())
        return;
    LegacyImportReport report;
    bool done = false;
    // Without a connected store there is nothing to add to, so the import goes straight to a new
    // workspace.
    if (m_window.store().isConnected()) {
        const QMessageBox::StandardButton answer =
            m_ask(english() ? QStringLiteral("Add the catalogues to the open workspace?\n"
                                             "\"No\" makes a new workspace in an empty folder.")
                            : QStringLiteral("Добавить каталоги в открытую рабочую область?\n"
                                             "«Нет» — создать новую рабочую область в пустой папке."));
        // Cancel, or any other answer, leaves done false, and the command ends without a report.
        if (answer == QMessageBox::Yes)
            done = addToOpen(source, report);
        else if (answer == QMessageBox::No)
            done = importIntoNew(source, report);
    } else {
        done = importIntoNew(source, report);
    }
    // Failures have already shown their own message, so only a completed import reaches the
    // report.
    if (!done)
        return;
    TfrmLegacyReport window(report, english(), &m_window);
    m_show(window);
}

bool LegacyImportCommand::importIntoNew(const QString &source, LegacyImportReport &report)
{
    const QString target = m_choose(english() ? QStringLiteral("Empty folder for the new workspace")
                                              : QStringLiteral("Пустая папка для новой рабочей области"));
    if (target.isEmpty())
        return false;
    // Only an existing workspace in the target folder is refused here; other contents of the
    // folder are not checked.
    if (catalog::hasWorkspace(catalog::WorkspacePaths(target))) {
        m_window.showMessage(english() ? QStringLiteral("The folder %1 holds a workspace already: choose an empty folder.").arg(target)
                                       : QStringLiteral("В папке %1 уже есть рабочая область: выберите пустую папку.").arg(target));
        return false;
    }
    // The wait cursor lives inside the try block, so it is gone before the error message is shown.
    try {
        WaitCursor wait;
        report = importLegacyWorkspace(source, target);
    } catch (const store::StoreError &error) {
        m_window.showMessage((english() ? QStringLiteral("The import has stopped; nothing was made.\n")
                                        : QStringLiteral("Импорт прерван, ничего не создано.\n"))
                             + catalog::storeErrorText(error, m_window.state().language));
        return false;
    }
    return true;
}

bool LegacyImportCommand::addToOpen(const QString &source, LegacyImportReport &report)
{
    // The language is read once, so every clash question uses the same one.
    const bool en = english();
    // Each name the workspace has already is asked about before anything is written.
    const ClashQuestion ask = [&](const NameClash &clash) {
        // The question runs while WaitCursor's override is active. Lifting it and then setting it
        // again keeps the override stack balanced for WaitCursor's final restore.
        QApplication::restoreOverrideCursor();
        const QMessageBox::StandardButton answer =
            m_ask(en ? QStringLiteral("The workspace has a catalogue \"%1\" already. Add this one as \"%2\"?\n"
                                      "\"No\" leaves it out, \"Cancel\" stops the import.")
                           .arg(clash.name, clash.renamed)
                     : QStringLiteral("В рабочей области уже есть каталог «%1». Добавить этот под именем «%2»?\n"
                                      "«Нет» — не добавлять его, «Отмена» — прервать импорт.")
                           .arg(clash.name, clash.renamed));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Yes adds the catalogue under clash.renamed and No skips it. Cancel, or closing the box,
        // stops the whole add.
        return answer == QMessageBox::Yes ? ClashAnswer::Rename : answer == QMessageBox::No ? ClashAnswer::Skip : ClashAnswer::Cancel;
    };
    try {
        WaitCursor wait;
        report = addLegacyCatalogs(source, m_window.store(), m_window.state().programFolder, ask);
    } catch (const LegacyAddCancelled &) {
        return false;
    } catch (const store::StoreError &error) {
        m_window.showMessage((en ? QStringLiteral("The import has stopped; the workspace is unchanged.\n")
                                 : QStringLiteral("Импорт прерван, рабочая область не изменена.\n"))
                             + catalog::storeErrorText(error, m_window.state().language));
        return false;
    }
    // Only a completed add refreshes the main window's register commands.
    m_window.refreshRegisterCommands();
    return true;
}

} // namespace ecat::legacy
