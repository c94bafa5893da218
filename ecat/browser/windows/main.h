#pragma once

#include "browser/illustration.h"
#include "browser/main_commands.h"
#include "browser/main_window_state.h"
#include "browser/windows/catalog_dialogs.h"

#include <QHash>
#include <QMainWindow>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <functional>

class QLabel;
class QModelIndex;
class QStackedLayout;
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
namespace ecat::picture {
class PictureView;
}

namespace ecat::browser {

class CatalogTreeModel;
class HotspotLayer;
class SidePictureWindow;

// The main window: menus, tool bars, the structure tree side, the illustration side and the
// status line. It owns the open catalog's state; the logic it runs lives in ecat_catalog and
// ecat_browser, and commands of other windows attach their handlers through setHandler.
class TfmMain : public QMainWindow {
    Q_OBJECT
public:
    struct Options {
        QString programFolder;
        bool viewerMode = true;
        resources::UiLanguage language = resources::UiLanguage::Russian;
        QString formStorageFolder; // empty: the user's configuration folder
    };

    TfmMain(store::Store &store, const Options &options, QWidget *parent = nullptr);
    ~TfmMain() override;

    const MainWindowState &state() const { return m_state; }
    store::Store &store() { return m_store; }
    // Where windows keep their places (empty: the user's configuration folder).
    QString formStorageFolder() const { return m_options.formStorageFolder; }

    // Where messages for the user go; a modal box unless replaced (tests record them).
    void setMessageSink(std::function<void(const QString &)> sink) { m_messageSink = std::move(sink); }
    void showMessage(const QString &text);

    // The menu entry (or control action) of a command; nullptr for controls without an action.
    QAction *commandAction(MainCommand command) const { return m_actions.value(command); }
    QToolButton *toolButton(const QString &objectName) const { return m_buttons.value(objectName); }
    QTreeView *tree() const { return m_tree; }
    QListWidget *detailsList() const { return m_details; }
    picture::PictureView *pictureView() const { return m_picture; }
    HotspotLayer *hotspots() const { return m_hotspots; }
    CatalogTreeModel *treeModel() const { return m_treeModel; }
    QLabel *pictureCaption() const { return m_pictureCaption; }
    QLabel *statusPath() const { return m_path; }
    // The placeholder picture shown instead of an illustration ("ZG.jpg", "VTV.jpg"), empty when none.
    QString placeholderFile() const { return m_placeholderFile; }
    bool illustrationVisible() const;
    std::optional<int> shownIllustration() const { return m_shownNumber; }
    int loadsOfIllustrations() const { return m_loads; }
    // The entries of the tree's last pop-up menu (its commands arrive with their windows).
    QStringList lastPopupEntries() const { return m_lastPopupEntries; }
    QStringList lastDisabledPopupEntries() const { return m_lastDisabledPopupEntries; }
    // The handler of a pop-up entry that is no command of the menus ("PpEdit", "PpImport",
    // "PpPrint"); an entry without one is shown disabled.
    void setPopupHandler(const QString &entryName, std::function<void()> handler);
    // Who handles a press on a node while the drag-mode button is down, instead of the usual
    // change of node.
    void setDragPressHandler(std::function<void(const QModelIndex &)> handler) { m_dragPress = std::move(handler); }

    // The tree's handling of a press on a node (also used by stepping).
    void DBTreeListMouseDown(const QModelIndex &index, Qt::MouseButton button);
    // Loads the illustration of the focused node's parent (or of the node itself for BtnIndik).
    void DBTreeListDblClick();
    void RefreshItemDetails();
    void RefreshSidePictures();
    bool HighlightItemPositions();
    // Shows the current node's illustration, positions, details and side pictures again after an
    // editor changed them (the picture is loaded anew even when its number is the same).
    void reloadIllustration();
    void GoToHotspotItem(const Position &position);
    void BtnPrevClick();
    void BtnNextClick();
    void BtnZoomInClick();
    void BtnZoomOutClick();
    void CountMarked();
    void BtnIshClick();
    // Shows the illustration at its natural size ("1:1").
    void BtnNaturalClick();
    // Moves the tree to the row with this Child and handles it as a click on its name.
    void selectChild(int child);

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
    // While the item editor is open the structure edits of the tree are disabled.
    void setItemEditorOpen(bool open);
    // What decides the commands' states now (viewer mode, register, open and read-only catalog,
    // item editor).
    CommandContext commandContext() const;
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
    void openCatalogEntry(const catalog::CatalogEntry &entry);
    // Catalog texts take their English form only in the English UI with viewer mode on.
    bool englishCatalogTexts() const;
    void FormShow();
    void buildMenus();
    void buildToolBars();
    void buildTreeSide();
    void buildPictureSide();
    void applyButtonSizes();
    void applyCommandStates();
    void layoutPlaceholder();
    void toggleView(MainCommand menuCommand, const QString &buttonName);
    void viewButtonClicked(MainCommand menuCommand, const QString &buttonName);
    void buildBrowseHandlers();
    void showPlaceholder(const QString &file);
    void hideIllustration();
    void showIllustration();
    void RemoveHotspotLabels();
    void step(bool forward);
    void moveCurrentTo(const QModelIndex &index);
    // Moves the current row without the refresh that a change of the current row runs.
    void setCurrentQuietly(const QModelIndex &index);
    void showTreePopup(bool emptyTree);
    QString illustrationCaption(const IllustrationRef &ref) const;
    SidePictureWindow *sideWindow(bool externalView, bool create);
    void fitIllustration();
    // The tree side as wide as the names shown need (within its limits and a third of the
    // window), until the user moves the splitter; `growOnly` while browsing.
    void fitTreePanelToNames(bool growOnly);
    void BtnLangClick(bool down);
    void DBTreeListKeyDown(QKeyEvent *event, bool *handled);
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
    QWidget *m_markedPanel = nullptr;   // PnlNavigPoChekam
    QLabel *m_markedCount = nullptr;
    QListWidget *m_details = nullptr;   // LstBxPar
    QLabel *m_pictureCaption = nullptr; // LblNameRis
    QWidget *m_pictureArea = nullptr;   // ScrllBxRis
    QStackedLayout *m_pictureStack = nullptr;
    QWidget *m_placeholderPage = nullptr;
    picture::PictureView *m_picture = nullptr; // ImgRis
    HotspotLayer *m_hotspots = nullptr;
    CatalogTreeModel *m_treeModel = nullptr;
    SidePictureWindow *m_risKat = nullptr;
    SidePictureWindow *m_risUst = nullptr;
    QString m_placeholderFile;
    std::optional<int> m_shownNumber; // shown illustration
    QString m_shownText;              // the same as text; empty when forgotten
    bool m_reloadRequested = false;
    bool m_itemOnIllustration = false;
    bool m_indikTag = false;          // BtnIndik asks for the node's own illustration
    bool m_quietCurrentChange = false;
    bool m_treeWidthChosen = false;   // the user has moved Splitter1
    bool m_treeFitPending = false;
    QPersistentModelIndex m_currentAtPress; // the current row when the tree was last pressed
    int m_loads = 0;
    QStringList m_lastPopupEntries;
    QStringList m_lastDisabledPopupEntries;
    QHash<QString, std::function<void()>> m_popupHandlers;
    std::function<void(const QModelIndex &)> m_dragPress;
    QLabel *m_placeholder = nullptr;    // Image1
    QPixmap m_placeholderPixmap;
    QLabel *m_path = nullptr;           // LblPath
};

} // namespace ecat::browser
