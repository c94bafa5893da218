#pragma once

#include "publishing/windows/catalog_check_window.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QAction;

namespace ecat::browser {
class TfmMain;
}

namespace ecat::publishing {

class TfrmSelExp;

// The publishing commands of the main window that work on the whole workspace: "Электронный
// каталог" (Katalog1Click), "Проверка рисунков" (mnuVerRisClick) and, beside the export,
// "Проверка каталога" of the open catalog.
class ElectronicExportCommands : public QObject {
    Q_OBJECT
public:
    // Installs the handlers and the menu entry on the window, which owns the object.
    explicit ElectronicExportCommands(browser::TfmMain &window);

    enum class Question { ReplaceEdition, PublishWithErrors, CleanUpPictures };

    void Katalog1Click();
    void mnuVerRisClick();
    void catalogCheckClick();

    QAction *checkAction() const { return m_checkAction; }
    TfrmCatalogCheck *checkWindow() const { return m_checkWindow; }

    // How the choice dialog is shown (modal unless replaced; tests tick and return a result).
    void setShowChoice(std::function<int(TfrmSelExp &)> show) { m_showChoice = std::move(show); }
    // How a question is asked; true for OK or Yes (message boxes unless replaced).
    void setAsk(std::function<bool(Question, const QString &)> ask) { m_ask = std::move(ask); }

private:
    bool english() const;
    void followExportMenu();

    browser::TfmMain &m_window;
    QAction *m_checkAction = nullptr;
    QPointer<TfrmCatalogCheck> m_checkWindow;
    QString m_checkedTree; // the catalog the list belongs to
    std::function<int(TfrmSelExp &)> m_showChoice;
    std::function<bool(Question, const QString &)> m_ask;
};

} // namespace ecat::publishing
