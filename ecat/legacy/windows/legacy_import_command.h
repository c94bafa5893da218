#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QAction;

namespace ecat::browser {
class TfmMain;
}

namespace ecat::legacy {

class TfrmLegacyReport;

// "Импорт каталогов старой версии…" in the catalog menu (authors only): asks for the old
// program's folder and for an empty folder for the new workspace, imports, and shows the report.
class LegacyImportCommand : public QObject {
    Q_OBJECT
public:
    explicit LegacyImportCommand(browser::TfmMain &window);

    QAction *action() const { return m_action; }
    // How folders are chosen (folder dialogs unless replaced); an empty answer cancels.
    using FolderChooser = std::function<QString(const QString &caption)>;
    void setFolderChooser(FolderChooser chooser) { m_choose = std::move(chooser); }
    // How the report window is shown (modal unless replaced).
    void setReportShower(std::function<void(TfrmLegacyReport &)> show) { m_show = std::move(show); }

    void mnuImportLegacyClick();

private:
    browser::TfmMain &m_window;
    QAction *m_action = nullptr;
    FolderChooser m_choose;
    std::function<void(TfrmLegacyReport &)> m_show;
};

} // namespace ecat::legacy
