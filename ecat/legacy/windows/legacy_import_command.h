#pragma once

#include <QMessageBox>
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
struct LegacyImportReport;

// "Импорт каталогов старой версии…" in the catalog menu (authors only): asks for the old
// program's folder, then whether its catalogs go into the open workspace (asking about each name
// the workspace has already) or into a new one in an empty folder; imports and shows the report.
class LegacyImportCommand : public QObject {
    Q_OBJECT
public:
    explicit LegacyImportCommand(browser::TfmMain &window);

    QAction *action() const { return m_action; }
    // How folders are chosen (folder dialogs unless replaced); an empty answer cancels.
    using FolderChooser = std::function<QString(const QString &caption)>;
    void setFolderChooser(FolderChooser chooser) { m_choose = std::move(chooser); }
    // How a question with the answers Yes, No and Cancel is asked (a message box unless replaced).
    using Question = std::function<QMessageBox::StandardButton(const QString &text)>;
    void setQuestion(Question question) { m_ask = std::move(question); }
    // How the report window is shown (modal unless replaced).
    void setReportShower(std::function<void(TfrmLegacyReport &)> show) { m_show = std::move(show); }

    void mnuImportLegacyClick();

private:
    bool english() const;
    // The import into a new workspace; false when it did not happen.
    bool importIntoNew(const QString &source, LegacyImportReport &report);
    bool addToOpen(const QString &source, LegacyImportReport &report);

    browser::TfmMain &m_window;
    QAction *m_action = nullptr;
    FolderChooser m_choose;
    Question m_ask;
    std::function<void(TfrmLegacyReport &)> m_show;
};

} // namespace ecat::legacy
