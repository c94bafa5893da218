#pragma once

#include "browser/main_commands.h"
#include "browser/main_window_state.h"
#include "browser/windows/catalog_dialogs.h"

#include <QHash>
#include <QMainWindow>
#include <QPixmap>
#include <functional>

class QLabel;
class QListWidget;
class QScrollArea;
class QSplitter;
class QStandardItemModel;
class QToolBar;
class QToolButton;
class QTreeView;
class QWidget;

namespace ecat::store {
class Store;
}

namespace ecat::browser {

// The main window: menus, tool bars, the structure tree side, the illustration side and the
// status line. It owns the open catalog's state; the logic it runs lives in ecat_app and
// ecat_browser, and commands of other windows attach their handlers through setHandler.
class TfmMain : public QMainWindow {
    Q_OBJECT
public:
    struct Options {
        QString programFolder;
        bool viewerMode = true;
        app::UiLanguage language = app::UiLanguage::Russian;
        QString formStorageFolder; // empty: the user's configuration folder
    };

    TfmMain(store::Store &store, const Options &options, QWidget *parent = nullptr);
    ~TfmMain() override;

    const MainWindowState &state() const { return m_state; }
    store::Store &store() { return m_store; }

    // Where messages for the user go; a modal box unless replaced (tests record them).
    void setMessageSink(std::function<void(const QString &)> sink) { m_messageSink = std::move(sink); }
    void showMessage(const QString &text);

    // The menu entry (or control action) of a command; nullptr for controls without an action.
    QAction *commandAction(MainCommand command) const { return m_actions.value(command); }
    QToolButton *toolButton(const QString &objectName) const { return m_buttons.value(objectName); }
    QTreeView *tree() const { return m_tree; }

    void setHandler(MainCommand command, std::function<void()> handler);
    void runCommand(MainCommand command);
    // Runs the command of a typed letter; false when the letter stands for none now.
    bool runLetterCommand(QChar typed);

    // How the catalog commands ask their questions (modal dialogs unless replaced).
    void setCatalogDialogs(std::unique_ptr<CatalogDialogs> dialogs) { m_dialogs = std::move(dialogs); }

    // The commands of the "Каталог" menu.
    void mnuNewMClick();
    void mnuNMSushClick();
    void mnuNMNormClick();
    void mnuSelMClick();
    void mnuDelMClick();

    void EnableCatalogCommands();
    void DisableCatalogCommands();
    void setRegisterHasRows(bool hasRows);
    // Re-reads the register's row count and sets the register commands from it.
    void refreshRegisterCommands();

Q_SIGNALS:
    void commandRun(ecat::browser::MainCommand command);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void FormCreate();
    void bindCatalogCommands();
    void putViewAside();
    void openCatalogEntry(const app::CatalogEntry &entry);
    // Catalog texts take their English form only in the English UI with viewer mode on.
    bool englishCatalogTexts() const;
    void FormShow();
    void buildMenus();
    void buildToolBars();
    void buildTreeSide();
    void buildPictureSide();
    void applyButtonSizes();
    void applyCommandStates();
    void loadPlaceholder(const QString &path);
    void layoutPlaceholder();
    void toggleView(MainCommand menuCommand, const QString &buttonName);
    void BtnLangClick(bool down);
    void mnuHelpClick();
    void loadViewToggles();
    void saveViewToggles();
    void addCommandButton(QToolBar *bar, const QString &objectName, MainCommand command, bool checkable);

    store::Store &m_store;
    Options m_options;
    MainWindowState m_state;
    std::function<void(const QString &)> m_messageSink;
    std::unique_ptr<CatalogDialogs> m_dialogs;
    QHash<MainCommand, QAction *> m_actions;
    QHash<MainCommand, std::function<void()>> m_handlers;
    QHash<QString, QToolButton *> m_buttons;
    QHash<QString, MainCommand> m_buttonCommands;
    QHash<QString, QAction *> m_toolBarActions;
    QStringList m_pendingErrors;
    bool m_shown = false;
    bool m_shutDown = false;

    QToolBar *m_mainToolBar = nullptr;
    QToolBar *m_treeToolBar = nullptr;
    QSplitter *m_splitter = nullptr;
    QWidget *m_treePanel = nullptr;     // Panel2
    QWidget *m_picturePanel = nullptr;  // Panel3
    QWidget *m_pictureHeader = nullptr; // PnlRis
    QTreeView *m_tree = nullptr;
    QStandardItemModel *m_emptyTreeModel = nullptr;
    QWidget *m_markedPanel = nullptr;   // PnlNavigPoChekam
    QLabel *m_markedCount = nullptr;
    QListWidget *m_details = nullptr;   // LstBxPar
    QLabel *m_pictureCaption = nullptr; // LblNameRis
    QScrollArea *m_pictureArea = nullptr; // ScrllBxRis
    QLabel *m_placeholder = nullptr;    // Image1
    QPixmap m_placeholderPixmap;
    QLabel *m_path = nullptr;           // LblPath
};

} // namespace ecat::browser
