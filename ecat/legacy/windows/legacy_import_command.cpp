#include "legacy/windows/legacy_import_command.h"

#include "catalog/store_messages.h"
#include "catalog/workspace.h"
#include "catalog/workspace_staging.h"
#include "browser/windows/main.h"
#include "legacy/legacy_workspace_import.h"
#include "legacy/windows/legacy_report_window.h"
#include "store/store_error.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMenu>

namespace ecat::legacy {

namespace {

// The hourglass for the length of the import, restored in every outcome.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

LegacyImportCommand::LegacyImportCommand(browser::TfmMain &window) : QObject(&window), m_window(window)
{
    const bool english = window.state().language == resources::UiLanguage::English;
    m_action = new QAction(english ? QStringLiteral("Import catalogues of the old version…")
                                   : QStringLiteral("Импорт каталогов старой версии…"),
                           &window);
    m_action->setObjectName(QStringLiteral("mnuImportLegacy"));
    // An authoring command: the catalog menu has it only with viewer mode off.
    m_action->setVisible(!window.state().viewerMode);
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
    m_show = [](TfrmLegacyReport &report) { report.exec(); };
}

void LegacyImportCommand::mnuImportLegacyClick()
{
    const bool english = m_window.state().language == resources::UiLanguage::English;
    const QString source = m_choose(english ? QStringLiteral("Folder of the old program (or its Baza or data folder)")
                                            : QStringLiteral("Папка старой программы (или её Baza, или папка данных)"));
    if (source.isEmpty())
        return;
    const QString target = m_choose(english ? QStringLiteral("Empty folder for the new workspace")
                                            : QStringLiteral("Пустая папка для новой рабочей области"));
    if (target.isEmpty())
        return;
    if (catalog::hasWorkspace(catalog::WorkspacePaths(target))) {
        m_window.showMessage(english ? QStringLiteral("The folder %1 holds a workspace already: choose an empty folder.").arg(target)
                                     : QStringLiteral("В папке %1 уже есть рабочая область: выберите пустую папку.").arg(target));
        return;
    }
    const QString stopped = english ? QStringLiteral("The import has stopped; nothing was made.\n")
                                    : QStringLiteral("Импорт прерван, ничего не создано.\n");
    LegacyImportReport report;
    try {
        WaitCursor wait;
        report = importLegacyWorkspace(source, target);
    } catch (const store::StoreError &error) { // a LegacyError too, in both languages
        m_window.showMessage(stopped + catalog::storeErrorText(error, m_window.state().language));
        return;
    }
    TfrmLegacyReport window(report, english, &m_window);
    m_show(window);
}

} // namespace ecat::legacy
