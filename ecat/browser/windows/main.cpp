/*
 * Builds the browser's main window: a picture panel and a catalog tree panel side by side in a
 * splitter, with menus and tool buttons generated from tables and a path label in the status bar.
 * Every menu entry and button goes through runCommand, which calls the handler registered with
 * setHandler, if there is one, and then emits commandRun. m_state holds the flags that stateOf
 * turns into visible and enabled states in applyCommandStates, which runs again after each flag
 * change. An application-wide event filter routes tree mouse and key events and turns single typed
 * letters into commands. The workspace starts on the first show and is shut down once, by
 * closeEvent or else by the destructor.
 */
#include "browser/windows/main.h"

#include "catalog/help_location.h"
#include "platform/single_letter_keys.h"
#include "catalog/startup.h"
#include "catalog/store_messages.h"
#include "resources/ui_text.h"
#include "platform/windows/form_fitting.h"
#include "platform/windows/help_viewer.h"
#include "platform/windows/interface_language.h"
#include "catalog/workspace.h"
#include "browser/catalog_tree_model.h"
#include "browser/windows/hotspot_layer.h"
#include "browser/windows/side_picture_window.h"
#include "browser/menu_accelerators.h"
#include "browser/window_texts.h"
#include "picture/picture_view.h"
#include "platform/form_storage.h"
#include "resources/command_icons.h"
#include "resources/placeholder_pictures.h"
#include "store/catalog_schema.h"
#include "store/store.h"
#include "store/store_error.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QSplitter>
#include <QStackedLayout>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace ecat::browser {

using resources::UiText;

namespace {

const QColor kTreeBackground(153, 206, 239);
const QColor kTreeHeader(159, 175, 175);
const QColor kTreeHeaderFont(24, 65, 26);
const QColor kDetailsBackground(209, 249, 205);
const QColor kPictureArea(133, 155, 106);
const QColor kTreeSelection(16, 48, 128);

QString colourCss(const QColor &c) { return c.name(QColor::HexRgb); }
const QColor kSplitterHandle(84, 96, 110);

// A handle that stands out from the panels on both sides, with a lighter line to grip.
QString splitterCss(const QString &name, Qt::Orientation orientation)
{
    // The gradient runs across the handle, along x for a horizontal splitter and along y for a
    // vertical one, so the light stop at 0.5 draws a grip line down the handle's middle.
    return QStringLiteral("QSplitter#%1::handle { background: qlineargradient(x1:0, y1:0, x2:%2, y2:%3, stop:0 %4, "
                          "stop:0.45 %4, stop:0.5 #d0d8e0, stop:0.55 %4, stop:1 %4); }"
                          "QSplitter#%1::handle:hover { background: %5; }")
        .arg(name, orientation == Qt::Horizontal ? QStringLiteral("1") : QStringLiteral("0"),
             orientation == Qt::Horizontal ? QStringLiteral("0") : QStringLiteral("1"), colourCss(kSplitterHandle),
             colourCss(kSplitterHandle.darker(130)));
}


struct MenuEntry {
    MainCommand command;
    bool checkable = false;
};

struct MenuSpec {
    MainCommand menu;
    QList<MenuEntry> entries;
};

// Menu bar in order; a null command in an entry list stands for a separator.
const QList<MenuSpec> &menuBarSpec()
{
    using C = MainCommand;
    // Built once on the first call. buildMenus matches captions to entries by each entry's offset
    // from the start of these lists, so the caption lists follow this order.
    static const QList<MenuSpec> spec = {
        {C::CatalogMenu,
         {{C::NewCatalog}, {C::CreateVariant}, {C::CreateFromNorm}, {C::OpenCatalog}, {C::DeleteCatalog},
          {C::CheckPictures}, {C::Exit}}},
        {C::ViewMenu,
         {{C::ExternalView, true}, {C::InstallationSite, true}, {C::CatalogDescription, true}, {C::Nomenclator, true},
          {C::OrderColumn, true}, {C::Lkn, true}, {C::ImportLkn}, {C::ExportLkn}}},
        {C::OrderMenu, {{C::FormOrder}, {C::ClearOrder}}},
        {C::Search, {}},
        {C::EditMenu, {{C::AddFirstLevel}, {C::AddSubLevel}, {C::DeleteLevel}, {C::Price}, {C::Composition}}},
        {C::FnnMenu, {{C::ImportFnn}, {C::ExportFnn}}},
        {C::ExportMenu, {{C::ElectronicCatalog}, {C::PaperCatalog}}},
        {C::InfoMenu, {{C::AboutProduct}, {C::AboutFactory}, {C::FactoryProducts}, {C::AttachInfo}}},
        {C::HelpMenu, {{C::Help}}},
    };
    return spec;
}

} // namespace

// FormCreate makes the actions, buttons and tree that the later steps refer to. The event filter
// is installed last, once m_tree exists, because eventFilter dereferences m_tree for every event
// in the application.
TfmMain::TfmMain(store::Store &store, const Options &options, QWidget *parent)
    : QMainWindow(parent), m_store(store), m_options(options)
{
    setObjectName(QStringLiteral("fmMain"));
    // Copied into m_state, where commandContext and the texts read them from now on.
    m_state.viewerMode = options.viewerMode;
    m_state.language = options.language;
    m_state.programFolder = options.programFolder;
    // The default sink shows each message in a modal information box titled with the program name;
    // showMessage does nothing while the sink is empty.
    m_messageSink = [this](const QString &text) {
        QMessageBox::information(this, platform::programName(), text);
    };
    m_dialogs = makeModalCatalogDialogs(options.formStorageFolder);
    FormCreate();
    bindCatalogCommands();
    buildBrowseHandlers();
    qApp->installEventFilter(this);
}

TfmMain::~TfmMain()
{
    qApp->removeEventFilter(this);
    // Shuts the workspace down only if closeEvent has not already done so.
    if (!m_shutDown)
        catalog::shutdownWorkspace(m_store);
}

void TfmMain::showMessage(const QString &text)
{
    if (m_messageSink)
        m_messageSink(text);
}

// Window creation: layout, command states, texts, placeholder and cursor.
void TfmMain::FormCreate()
{
    resize(1024, 768);
    buildMenus();
    buildToolBars();
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("PnlClient"));
    auto *clientLayout = new QHBoxLayout(client);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    m_splitter = new QSplitter(Qt::Horizontal, client);
    m_splitter->setObjectName(QStringLiteral("Splitter1"));
    m_splitter->setHandleWidth(7);
    m_splitter->setStyleSheet(splitterCss(m_splitter->objectName(), Qt::Horizontal));
    clientLayout->addWidget(m_splitter);
    // The picture panel is added first, so it takes the left side and, with stretch 1, all extra
    // width, while the tree panel keeps a width within its 265–560 limits.
    buildPictureSide();
    buildTreeSide();
    m_splitter->addWidget(m_picturePanel);
    m_splitter->addWidget(m_treePanel);
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 0);
    // Moving the splitter changes the picture area, so the illustration is fitted again.
    connect(m_splitter, &QSplitter::splitterMoved, this, [this] { fitIllustration(); });
    setCentralWidget(client);

    m_path = new QLabel(this);
    m_path->setObjectName(QStringLiteral("LblPath"));
    statusBar()->addWidget(m_path, 1);

    platform::applyFitFormToScreen(this);
    applyButtonSizes();

    m_state.titleBase = UiText(0, m_state.language);
    m_state.catalogWord = UiText(2, m_state.language);
    setWindowTitle(m_state.titleBase);
    applyCommandStates();
    loadViewToggles();

    // The placeholder picture comes from the current directory; without it the remaining
    // creation steps are skipped and the error is shown once the window is up.
    const QString titlePicture = QDir::current().filePath(resources::kTitlePictureFile);
    // A QImageReader is used so that the reason for a failure is available for the message.
    QImageReader reader(titlePicture);
    const QImage image = reader.read();
    if (image.isNull()) {
        // Queued rather than shown: FormShow shows queued errors once the window is on screen.
        m_pendingErrors << QStringLiteral("%1: %2").arg(titlePicture, reader.errorString());
        return;
    }
    // m_placeholderPixmap and m_placeholderFile record what the placeholder shows, as
    // showPlaceholder also does.
    m_placeholderPixmap = QPixmap::fromImage(image);
    m_placeholder->setPixmap(m_placeholderPixmap);
    m_placeholder->show();
    m_placeholderFile = resources::kTitlePictureFile;
    // Reached only when the title picture loads, so a missing title picture also leaves the view
    // without this zoom cursor.
    m_picture->setZoomCursor(QCursor(QPixmap::fromImage(resources::drawZoomInCursor()), resources::kZoomCursorHotSpot,
                                     resources::kZoomCursorHotSpot));
}

void TfmMain::buildMenus()
{
    // Gathers the captions of one menu level and passes them to withAccelerators as a group; each
    // entry then reads its caption back by its position in the list.
    const auto captionsOf = [this](const auto &list, auto commandOf) {
        QStringList captions;
        for (const auto &item : list)
            captions << UiText(infoOf(commandOf(item)).textId, m_state.language);
        return withAccelerators(captions);
    };
    const QStringList barCaptions = captionsOf(menuBarSpec(), [](const MenuSpec &m) { return m.menu; });
    for (const MenuSpec &menuSpec : menuBarSpec()) {
        const MainCommandInfo &menuInfo = infoOf(menuSpec.menu);
        // The entry's offset from the start of the list picks its caption; for example, the third
        // menu (OrderMenu) reads barCaptions[2].
        const QString caption = barCaptions.at(&menuSpec - menuBarSpec().data());
        if (menuSpec.entries.isEmpty()) {
            // A menu bar entry that is itself a command ("Поиск").
            QAction *action = menuBar()->addAction(caption);
            action->setObjectName(QLatin1String(menuInfo.objectName));
            connect(action, &QAction::triggered, this, [this, c = menuSpec.menu] { runCommand(c); });
            m_actions.insert(menuSpec.menu, action);
            continue;
        }
        QMenu *menu = menuBar()->addMenu(caption);
        menu->setObjectName(QLatin1String(menuInfo.objectName));
        menu->menuAction()->setObjectName(QLatin1String(menuInfo.objectName));
        // Both the menu and its menu action carry the object name; the menu action is what goes
        // into m_actions, so applyCommandStates hides or disables the whole menu through it.
        m_actions.insert(menuSpec.menu, menu->menuAction());
        const QStringList entryCaptions = captionsOf(menuSpec.entries, [](const MenuEntry &e) { return e.command; });
        for (const MenuEntry &entry : menuSpec.entries) {
            const MainCommandInfo &info = infoOf(entry.command);
            QAction *action = menu->addAction(entryCaptions.at(&entry - menuSpec.entries.data()));
            action->setObjectName(QLatin1String(info.objectName));
            // The checkable entries are the view toggles, whose check marks their handlers and the
            // toolbar buttons read.
            action->setCheckable(entry.checkable);
            connect(action, &QAction::triggered, this, [this, c = entry.command] { runCommand(c); });
            m_actions.insert(entry.command, action);
        }
    }
    // The usual keys beside the single letters; Ctrl and F1 never reach the letter handling.
    commandAction(MainCommand::OpenCatalog)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    commandAction(MainCommand::Help)->setShortcut(QKeySequence(Qt::Key_F1));
    commandAction(MainCommand::Exit)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Handlers that belong to this window; other commands get theirs from the windows that own them.
    setHandler(MainCommand::Exit, [this] { close(); });
    setHandler(MainCommand::Help, [this] { mnuHelpClick(); });
    // QAction toggles its check mark before emitting triggered, so the column is shown exactly
    // while the Order entry is checked.
    setHandler(MainCommand::OrderColumn, [this] {
        m_tree->setColumnHidden(CatalogTreeModel::QuantityColumn, !commandAction(MainCommand::OrderColumn)->isChecked());
    });
    setHandler(MainCommand::Nomenclator,
               [this] { m_treeModel->setNomenclator(commandAction(MainCommand::Nomenclator)->isChecked()); });
    setHandler(MainCommand::Lkn, [this] { m_treeModel->setLknHighlight(commandAction(MainCommand::Lkn)->isChecked()); });
}

void TfmMain::addCommandButton(QToolBar *bar, const QString &objectName, MainCommand command, bool checkable)
{
    // Records a tool button under its object name in three maps: the toolbar action (used for
    // showing and hiding), the button itself, and its command (for applyCommandStates). It does
    // not connect the button; each caller does that itself.
    auto *button = new QToolButton(bar);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setCheckable(checkable);
    button->setToolTip(UiText(infoOf(command).textId, m_state.language));
    m_toolBarActions.insert(objectName, bar->addWidget(button));
    m_buttons.insert(objectName, button);
    m_buttonCommands.insert(objectName, command);
}

void TfmMain::buildToolBars()
{
    using C = MainCommand;
    m_mainToolBar = addToolBar(QStringLiteral("TlBrMain"));
    m_mainToolBar->setObjectName(QStringLiteral("TlBrMain"));
    m_mainToolBar->setMovable(false);
    using I = resources::CommandIcon;
    resources::useDesktopIconTheme();
    struct Button { const char *name; C command; std::optional<I> icon; bool checkable; };
    const Button mainButtons[] = {
        {"BtnNewM", C::NewCatalog, I::NewCatalog, false},
        {"BtnNMSush", C::CreateVariant, I::CatalogVariant, false},
        {"BtnSelM", C::OpenCatalog, I::OpenCatalog, false},
        {"BtnDelM", C::DeleteCatalog, I::DeleteCatalog, false},
        {"BtnVerRis", C::CheckPictures, I::CheckPictures, false},
        {"BtnVnVid", C::ExternalView, I::ExternalView, true},
        {"BtnMeUst", C::InstallationSite, I::InstallationSite, true},
        {"BtnViewKO", C::CatalogDescription, I::Description, true},
        {"BtnZakFormir", C::FormOrder, I::FormOrder, false},
        {"BtnClear", C::ClearOrder, I::ClearOrder, false},
        {"BtnFind", C::Search, I::Search, false},
        {"BtnLang", C::LanguageToggle, std::nullopt, true}, // shows its text "EN"
    };
    for (const Button &b : mainButtons) {
        addCommandButton(m_mainToolBar, QLatin1String(b.name), b.command, b.checkable);
        if (b.icon)
            m_buttons.value(QLatin1String(b.name))->setIcon(resources::commandIcon(*b.icon));
    }
    m_buttons.value(QStringLiteral("BtnLang"))->setText(QStringLiteral("EN"));
    m_buttons.value(QStringLiteral("BtnLang"))->setToolButtonStyle(Qt::ToolButtonTextOnly);

    // Connects every button created so far, which is only the main toolbar's, because
    // buildTreeSide and buildPictureSide run later and connect their own buttons.
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it) {
        const QString name = it.key();
        const MainCommand command = m_buttonCommands.value(name);
        if (command == C::ExternalView || command == C::InstallationSite || command == C::CatalogDescription) {
            // A view button is decided by its menu entry's check mark.
            connect(it.value(), &QToolButton::clicked, this, [this, command] {
                QAction *entry = commandAction(command);
                // The button has already toggled itself. Flipping the entry keeps the menu and the
                // button in step, and the command then sees the new mark.
                entry->setChecked(!entry->isChecked());
                runCommand(command);
            });
        } else if (command == C::LanguageToggle) {
            // Reacts to toggled rather than clicked, so setting the check state from code switches
            // the language too.
            connect(it.value(), &QToolButton::toggled, this, [this](bool down) { BtnLangClick(down); });
        } else {
            connect(it.value(), &QToolButton::clicked, this, [this, command] { runCommand(command); });
        }
    }
}

void TfmMain::buildTreeSide()
{
    using C = MainCommand;
    m_treePanel = new QWidget(m_splitter);
    m_treePanel->setObjectName(QStringLiteral("Panel2"));
    m_treePanel->setMinimumWidth(265);
    m_treePanel->setMaximumWidth(560);
    auto *layout = new QVBoxLayout(m_treePanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_treeToolBar = new QToolBar(m_treePanel);
    m_treeToolBar->setObjectName(QStringLiteral("ToolBarTree"));
    m_treeToolBar->setAutoFillBackground(true);
    m_treeToolBar->setStyleSheet(QStringLiteral("QToolBar { background: %1; }").arg(colourCss(kTreeHeader)));
    using I = resources::CommandIcon;
    struct Button { const char *name; C command; I icon; bool checkable; };
    const Button treeButtons[] = {
        {"BtnFullCollapse", C::FullCollapse, I::CollapseAll, false},
        {"BtnFullExpand", C::FullExpand, I::ExpandAll, false},
        {"BtnPrev", C::PreviousItem, I::PreviousItem, false},
        {"BtnNext", C::NextItem, I::NextItem, false},
        {"SpdBtnDrag", C::DragMode, I::DragMode, true},
        {"BtnAdd", C::AddFirstLevel, I::AddFirstLevel, false},
        {"BtnAddChild", C::AddSubLevel, I::AddSubLevel, false},
        {"BtnDelete", C::DeleteLevel, I::DeleteLevel, false},
    };
    for (const Button &b : treeButtons) {
        addCommandButton(m_treeToolBar, QLatin1String(b.name), b.command, b.checkable);
        QToolButton *button = m_buttons.value(QLatin1String(b.name));
        button->setIcon(resources::commandIcon(b.icon));
        // The checkable SpdBtnDrag also uses clicked; its check state has already changed when the
        // command runs.
        connect(button, &QToolButton::clicked, this, [this, c = b.command] { runCommand(c); });
    }
    layout->addWidget(m_treeToolBar);

    auto *split = new QSplitter(Qt::Vertical, m_treePanel);
    split->setObjectName(QStringLiteral("SplitterTree"));
    split->setHandleWidth(7);
    split->setStyleSheet(splitterCss(split->objectName(), Qt::Vertical));
    m_tree = new QTreeView(split);
    m_tree->setObjectName(QStringLiteral("DBTreeList"));
    m_tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_tree->setCursor(Qt::PointingHandCursor);
    // The selected row in white on dark blue: light text on the light tree colours is unreadable.
    m_tree->setStyleSheet(QStringLiteral("QTreeView#DBTreeList { background: %1; font-weight: bold; }"
                                         "QTreeView#DBTreeList::item:selected { background: %4; color: white; }"
                                         "QTreeView#DBTreeList QHeaderView::section { background: %2; color: %3; }")
                              .arg(colourCss(kTreeBackground), colourCss(kTreeHeader), colourCss(kTreeHeaderFont),
                                   colourCss(kTreeSelection)));
    m_treeModel = new CatalogTreeModel(this);
    m_treeModel->setLanguage(m_state.language);
    m_treeModel->setHeaders({UiText(11, m_state.language), UiText(12, m_state.language), QString()});
    m_tree->setModel(m_treeModel);
    m_tree->setUniformRowHeights(true);
    m_tree->header()->resizeSection(CatalogTreeModel::QuantityColumn, 60);
    m_tree->header()->resizeSection(CatalogTreeModel::MarkColumn, 24);
    m_tree->setColumnHidden(1, true); // order quantity, shown by "Вид › Заказ"
    m_tree->header()->setStretchLastSection(false);
    // Only section 0 stretches; the 60 and 24 px widths of the other columns are kept as the panel
    // resizes.
    m_tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);


    auto *bottom = new QWidget(split);
    auto *bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->setSpacing(0);

    m_markedPanel = new QWidget(bottom);
    m_markedPanel->setObjectName(QStringLiteral("PnlNavigPoChekam"));
    auto *outer = new QHBoxLayout(m_markedPanel);
    outer->setContentsMargins(1, 2, 1, 2);
    // The inner panel PnlNaCheckax keeps its own width and stays centred as the column resizes.
    auto *inner = new QWidget(m_markedPanel);
    inner->setObjectName(QStringLiteral("PnlNaCheckax"));
    auto *marked = new QHBoxLayout(inner);
    marked->setContentsMargins(0, 0, 0, 0);
    outer->addStretch(1);
    outer->addWidget(inner);
    outer->addStretch(1);
    auto *indik = new QToolButton(inner);
    indik->setObjectName(QStringLiteral("BtnIndik"));
    indik->setIcon(resources::commandIcon(I::OpenPicture));
    indik->setToolTip(UiText(52, m_state.language));
    // BtnIndik is not on a toolbar, so applyCommandStates finds no toolbar action for it and shows
    // or hides the button itself.
    m_buttons.insert(QStringLiteral("BtnIndik"), indik);
    m_buttonCommands.insert(QStringLiteral("BtnIndik"), C::OpenPicture);
    connect(indik, &QToolButton::clicked, this, [this] { runCommand(MainCommand::OpenPicture); });
    auto *label = new QLabel(UiText(13, m_state.language), inner);
    label->setObjectName(QStringLiteral("LblOtmech"));
    m_markedCount = new QLabel(QStringLiteral("0"), inner);
    m_markedCount->setObjectName(QStringLiteral("LblSummCheck"));
    marked->addWidget(indik);
    marked->addSpacing(5);
    marked->addWidget(label);
    marked->addSpacing(3);
    marked->addWidget(m_markedCount);
    marked->addSpacing(5);
    for (const auto &[name, command, icon, textId] :
         {std::tuple{"BtnPredCheck", C::PreviousMarked, I::PreviousMarked, 53},
          std::tuple{"BtnSledCheck", C::NextMarked, I::NextMarked, 54}}) {
        auto *step = new QToolButton(inner);
        step->setObjectName(QLatin1String(name));
        step->setIcon(resources::commandIcon(icon));
        step->setToolTip(UiText(textId, m_state.language));
        m_buttons.insert(QLatin1String(name), step);
        m_buttonCommands.insert(QLatin1String(name), command);
        connect(step, &QToolButton::clicked, this, [this, c = command] { runCommand(c); });
        marked->addWidget(step);
    }
    bottomLayout->addWidget(m_markedPanel);

    // The button bar with its single page: the item details.
    auto *buttonBar = new QWidget(bottom);
    buttonBar->setObjectName(QStringLiteral("BtnBar"));
    auto *barLayout = new QVBoxLayout(buttonBar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    m_details = new QListWidget(buttonBar);
    m_details->setObjectName(QStringLiteral("LstBxPar"));
    m_details->setStyleSheet(QStringLiteral("QListWidget { background: %1; }").arg(colourCss(kDetailsBackground)));
    barLayout->addWidget(m_details);
    bottomLayout->addWidget(buttonBar, 1);

    split->addWidget(m_tree);
    split->addWidget(bottom);
    // The tree gets three quarters of any extra height; the marked-row strip and the details list
    // share the rest.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);
}

void TfmMain::buildPictureSide()
{
    m_picturePanel = new QWidget(m_splitter);
    m_picturePanel->setObjectName(QStringLiteral("Panel3"));
    auto *layout = new QVBoxLayout(m_picturePanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_pictureHeader = new QWidget(m_picturePanel);
    m_pictureHeader->setObjectName(QStringLiteral("PnlRis"));
    auto *header = new QHBoxLayout(m_pictureHeader);
    header->setContentsMargins(2, 2, 2, 2);
    m_pictureCaption = new QLabel(m_pictureHeader);
    m_pictureCaption->setObjectName(QStringLiteral("LblNameRis"));
    m_pictureCaption->setAlignment(Qt::AlignCenter);
    m_pictureCaption->setStyleSheet(QStringLiteral("QLabel { color: navy; font-weight: bold; }"));
    header->addWidget(m_pictureCaption, 1);
    // "Исходный размер" fits the picture as it was loaded; "1:1" shows it at its natural size.
    for (const auto &[name, command, text] : {std::tuple{"BtnZoomIn", MainCommand::ZoomIn, "+"},
                                              std::tuple{"BtnZoomOut", MainCommand::ZoomOut, "−"},
                                              std::tuple{"BtnIsh", MainCommand::InitialSize, "⤢"},
                                              std::tuple{"BtnNatural", MainCommand::NaturalSize, "1:1"}}) {
        auto *button = new QToolButton(m_pictureHeader);
        button->setObjectName(QLatin1String(name));
        // The texts are UTF-8 literals, so the minus and arrow signs survive the conversion.
        button->setText(QString::fromUtf8(text));
        // Zoom-in and natural size take their hints from zoomInHint and naturalSizeHint; the other
        // two take theirs from their command's text id.
        button->setToolTip(command == MainCommand::ZoomIn        ? zoomInHint(m_state.language)
                           : command == MainCommand::NaturalSize ? naturalSizeHint(m_state.language)
                                                                 : UiText(infoOf(command).textId, m_state.language));
        m_buttons.insert(QLatin1String(name), button);
        m_buttonCommands.insert(QLatin1String(name), command);
        connect(button, &QToolButton::clicked, this, [this, c = command] { runCommand(c); });
        header->addWidget(button);
    }
    layout->addWidget(m_pictureHeader);

    // The picture area holds either the placeholder picture or the illustration view.
    m_pictureArea = new QWidget(m_picturePanel);
    m_pictureArea->setObjectName(QStringLiteral("ScrllBxRis"));
    m_pictureArea->setAutoFillBackground(true);
    QPalette areaPalette = m_pictureArea->palette();
    areaPalette.setColor(QPalette::Window, kPictureArea);
    m_pictureArea->setPalette(areaPalette);
    // The placeholder is page 0 and the picture view page 1; showPlaceholder switches back to page
    // 0.
    m_pictureStack = new QStackedLayout(m_pictureArea);
    m_placeholderPage = new QWidget(m_pictureArea);
    m_placeholder = new QLabel(m_placeholderPage);
    m_placeholder->setObjectName(QStringLiteral("Image1"));
    m_placeholder->setAlignment(Qt::AlignCenter);
    // With scaled contents, the label stretches its picture to whatever size layoutPlaceholder
    // gives it.
    m_placeholder->setScaledContents(true);
    m_pictureStack->addWidget(m_placeholderPage);
    m_picture = new picture::PictureView(m_pictureArea);
    m_picture->setObjectName(QStringLiteral("ImgRis"));
    m_picture->setBackgroundBrush(kPictureArea);
    m_pictureStack->addWidget(m_picture);
    m_hotspots = new HotspotLayer(m_picture, this);
    layout->addWidget(m_pictureArea, 1);
}

// Larger and smaller screens get other sizes for the small buttons.
void TfmMain::applyButtonSizes()
{
    // Without a screen the buttons keep the sizes they were built with.
    const QScreen *screen = this->screen();
    if (!screen)
        return;
    const QSize size = screen->size();
    const bool large = size.width() > 1024 && size.height() > 768;
    const bool small = size.width() < 1024 && size.height() < 768;
    // A screen of exactly 1024×768, or one larger on one side and smaller on the other, keeps the
    // default sizes; 1280×720, for example, is neither large nor small.
    if (!large && !small)
        return;
    for (const char *name : {"BtnZoomIn", "BtnZoomOut", "BtnIsh", "BtnNatural"})
        m_buttons.value(QLatin1String(name))->setFixedSize(30, 32);
    for (const char *name : {"BtnPredCheck", "BtnSledCheck"})
        m_buttons.value(QLatin1String(name))->setFixedSize(25, 24);
    QToolButton *indik = m_buttons.value(QStringLiteral("BtnIndik"));
    if (large) {
        indik->setFixedSize(78, 29);
    } else {
        indik->setFixedSize(60, 24);
        const int addWidth = m_buttons.value(QStringLiteral("BtnAdd"))->sizeHint().width();
        const int toolWidth = m_buttons.value(QStringLiteral("BtnFullCollapse"))->sizeHint().width();
        // On small screens the tree panel's minimum width must hold eight wide and three narrow
        // buttons, capped at its 560 maximum: widths 30 and 24 give min(560, 240 + 72) = 312.
        m_treePanel->setMinimumWidth(qMin(560, 8 * addWidth + 3 * toolWidth));
    }
}

void TfmMain::setHandler(MainCommand command, std::function<void()> handler)
{
    // A later call for the same command replaces the earlier handler.
    m_handlers.insert(command, std::move(handler));
}

void TfmMain::runCommand(MainCommand command)
{
    // The handler runs before commandRun is emitted, so listeners see its effect; a command
    // without a handler only emits.
    if (const auto handler = m_handlers.value(command))
        handler();
    Q_EMIT commandRun(command);
}

bool TfmMain::runLetterCommand(QChar typed)
{
    using platform::LetterCommand;
    // Which letters count depends on the register, open-catalog and read-only flags; an empty
    // result leaves the key to the widget.
    const auto letter =
        platform::commandForLetter(typed, m_state.registerHasRows, m_state.catalogOpen, m_state.catalogReadOnly);
    if (!letter)
        return false;
    switch (*letter) {
    case LetterCommand::OpenCatalog: runCommand(MainCommand::OpenCatalog); break;
    case LetterCommand::CreateVariant: runCommand(MainCommand::CreateVariant); break;
    case LetterCommand::DeleteCatalog: runCommand(MainCommand::DeleteCatalog); break;
    case LetterCommand::CheckPictures: runCommand(MainCommand::CheckPictures); break;
    case LetterCommand::NewCatalog: runCommand(MainCommand::NewCatalog); break;
    // The view toggles click their buttons instead of calling runCommand, so the button's handler
    // also flips the menu entry.
    case LetterCommand::ToggleExternalView: m_buttons.value(QStringLiteral("BtnVnVid"))->click(); break;
    case LetterCommand::ToggleInstallation: m_buttons.value(QStringLiteral("BtnMeUst"))->click(); break;
    case LetterCommand::ToggleDescription: m_buttons.value(QStringLiteral("BtnViewKO"))->click(); break;
    case LetterCommand::FormOrder: runCommand(MainCommand::FormOrder); break;
    case LetterCommand::ClearOrder: runCommand(MainCommand::ClearOrder); break;
    case LetterCommand::Search: runCommand(MainCommand::Search); break;
    }
    // Any recognised letter counts as handled, whatever its command then does.
    return true;
}

// The window previews every key typed in any of its controls.
bool TfmMain::eventFilter(QObject *watched, QEvent *event)
{
    // Deferred to the event loop so that the placeholder page has its new size when the
    // placeholder is laid out.
    if (watched == m_picturePanel && event->type() == QEvent::Resize)
        QTimer::singleShot(0, this, [this] { layoutPlaceholder(); });
    // Being application-wide, the filter sees presses on the tree's viewport before the view does.
    if (watched == m_tree->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton) {
            // The right button focuses the node and shows its illustration with the pop-up menu.
            const QModelIndex index = m_tree->indexAt(mouse->position().toPoint());
            // A right click on empty space still reaches DBTreeListMouseDown, with an invalid
            // index.
            if (index.isValid())
                setCurrentQuietly(index);
            DBTreeListMouseDown(index, Qt::RightButton);
            // Consumed, so the view itself never handles a right press.
            return true;
        }
        // Recorded before the press reaches the view, so the row that was current before the click
        // stays known.
        m_currentAtPress = m_tree->currentIndex().siblingAtColumn(CatalogTreeModel::NameColumn);
        // Only a press on empty space goes to DBTreeListMouseDown here; presses on rows are left
        // to the view.
        if (!m_tree->indexAt(mouse->position().toPoint()).isValid())
            DBTreeListMouseDown({}, mouse->button());
    }
    if (watched == m_tree && event->type() == QEvent::KeyPress) {
        bool handled = false;
        auto *key = static_cast<QKeyEvent *>(event);
        // Keys with Shift, Ctrl, Alt or Meta skip the tree's own handling; Shift-letters can still
        // become letter commands below.
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier)
            DBTreeListKeyDown(key, &handled);
        if (handled)
            return true;
    }
    // Everything below concerns key presses in widgets of this window; events in other windows,
    // such as dialogs, pass on unchanged.
    if (event->type() != QEvent::KeyPress)
        return QMainWindow::eventFilter(watched, event);
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != this)
        return QMainWindow::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Returning false lets keys such as Ctrl+O reach the actions' shortcuts.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    // Letters typed into a field (the tree's quantity editor) are text, not commands.
    if (qobject_cast<QLineEdit *>(widget))
        return false;
    const QString text = key->text();
    // Keys with no text, or with more than one character, are never commands.
    if (text.size() != 1)
        return false;
    // True consumes the key, so the widget does not also receive the letter.
    return runLetterCommand(text.front());
}

CommandContext TfmMain::commandContext() const
{
    // The values follow CommandContext's member order, as aggregate initialisation requires.
    return {m_state.viewerMode, m_state.registerHasRows, m_state.catalogOpen, m_state.catalogReadOnly,
            m_state.itemEditorOpen};
}

void TfmMain::applyCommandStates()
{
    const CommandContext context = commandContext();
    // m_actions holds the menu bar's own actions as well, so whole menus are hidden or disabled
    // here.
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
        const CommandState state = stateOf(it.key(), context);
        it.value()->setVisible(state.visible);
        it.value()->setEnabled(state.enabled);
    }
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it) {
        const CommandState state = stateOf(m_buttonCommands.value(it.key()), context);
        // A button on a tool bar is shown and hidden through the bar's action for it.
        if (QAction *onBar = m_toolBarActions.value(it.key()))
            onBar->setVisible(state.visible);
        else
            it.value()->setVisible(state.visible);
        it.value()->setEnabled(state.enabled);
    }
    const CommandState treeState = stateOf(MainCommand::Tree, context);
    // The tree view has no action or button; its enabled state comes from the Tree command's
    // state.
    m_tree->setEnabled(treeState.enabled);
}

void TfmMain::EnableCatalogCommands()
{
    m_state.catalogOpen = true;
    applyCommandStates();
}

void TfmMain::DisableCatalogCommands()
{
    m_state.catalogOpen = false;
    m_state.openCatalogName.clear();
    m_state.openCatalogRussianName.clear();
    applyCommandStates();
}

void TfmMain::setItemEditorOpen(bool open)
{
    // Each setter stores its flag and then reapplies every command state.
    m_state.itemEditorOpen = open;
    applyCommandStates();
}

void TfmMain::setRegisterHasRows(bool hasRows)
{
    m_state.registerHasRows = hasRows;
    applyCommandStates();
}

void TfmMain::refreshRegisterCommands()
{
    bool hasRows = false;
    try {
        // No connection, no register table or an empty one all leave hasRows false, and so does a
        // store error.
        hasRows = m_store.isConnected() && m_store.tableExists(schema::kRegisterTable)
            && m_store.rowCount(schema::kRegisterTable) > 0;
    } catch (const store::StoreError &) {
        hasRows = false;
    }
    setRegisterHasRows(hasRows);
}

// First showing: the workspace, the register, TempSort; errors collected at creation appear now.
void TfmMain::FormShow()
{
    m_state.openCatalogName.clear();
    m_pictureCaption->clear();
    // startWorkspace supplies the data folder and the read-only flag; the flags are applied at
    // once, so the commands match before any message appears.
    const catalog::StartupOutcome outcome = catalog::startWorkspace(m_store, m_state.programFolder);
    m_state.dataFolder = outcome.dataFolder;
    m_state.registerHasRows = outcome.registerHasRows;
    m_state.catalogOpen = false;
    m_state.catalogReadOnly = outcome.readOnly;
    applyCommandStates();
    // Without a workspace TempSort fails too; the reason for the workspace says more.
    if (!outcome.problem.isEmpty())
        m_pendingErrors << catalog::startupProblemText(outcome.problem, m_state.language);
    else if (!outcome.tempSortError.isEmpty())
        m_pendingErrors << outcome.tempSortError;
    if (!outcome.dataFolderNotice.isEmpty())
        m_pendingErrors << catalog::dataFolderNoticeText(outcome.dataFolderNotice, m_state.language);
    // Said once; the commands that would write stay off.
    if (outcome.readOnly)
        m_pendingErrors << catalog::readOnlyCatalogText(m_state.language);
    if (!m_pendingErrors.isEmpty()) {
        // exchange empties the queue so that no error is shown twice; the deferred call gets the
        // copy and shows each error in order after the window is on screen.
        const QStringList errors = std::exchange(m_pendingErrors, {});
        QTimer::singleShot(0, this, [this, errors] {
            for (const QString &error : errors)
                showMessage(error);
        });
    }
}

void TfmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // showEvent runs on every show, but FormShow and the first layout must run only once.
    if (!m_shown) {
        m_shown = true;
        FormShow();
        layoutPlaceholder();
    }
}

void TfmMain::closeEvent(QCloseEvent *event)
{
    saveViewToggles();
    // A side window that does not exist (null) has no place to keep.
    for (SidePictureWindow *window : {m_risKat, m_risUst})
        if (window)
            window->keepPlace();
    // The toggles and window places are kept before the workspace shuts down; m_shutDown then
    // stops the destructor from shutting it down again.
    catalog::shutdownWorkspace(m_store);
    m_shutDown = true;
    QMainWindow::closeEvent(event);
}

void TfmMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // On every resize the placeholder is sized to the panel and the illustration is refitted to
    // its area.
    layoutPlaceholder();
    fitIllustration();
}

void TfmMain::layoutPlaceholder()
{
    if (!m_placeholder || !m_picturePanel)
        return;
    // Panel width − 10 by panel height − header − 10, and never past the visible area.
    const QSize visible = m_placeholderPage->size();
    // qBound keeps the size at 1 or more and never wider than the page: a panel 400 wide on a page
    // 380 wide gives min(390, 380) = 380.
    const int width = qBound(1, m_picturePanel->width() - 10, visible.width());
    // The height also leaves out the picture header: 600 − 30 − 10 = 560, cut down to the page
    // height.
    const int height = qBound(1, m_picturePanel->height() - m_pictureHeader->height() - 10, visible.height());
    m_placeholder->resize(width, height);
}

// Replaces the placeholder by the picture of that name in the program folder; a file that
// cannot be loaded leaves no placeholder.
void TfmMain::showPlaceholder(const QString &file)
{
    QPixmap pixmap;
    // The placeholder page is brought forward even when loading fails, so the illustration view is
    // hidden either way.
    m_pictureStack->setCurrentWidget(m_placeholderPage);
    // Unlike FormCreate, this reads from the program folder, not from the current directory.
    if (!pixmap.load(QDir(m_state.programFolder).filePath(file))) {
        // Hiding the label and clearing m_placeholderFile records that no placeholder is shown.
        m_placeholder->hide();
        m_placeholderFile.clear();
        return;
    }
    m_placeholderPixmap = pixmap;
    m_placeholder->setPixmap(pixmap);
    m_placeholder->show();
    m_placeholderFile = file;
    layoutPlaceholder();
}

void TfmMain::mnuHelpClick()
{
    platform::openHelp(catalog::helpLocation(catalog::WorkspacePaths(m_state.programFolder)), this);
}

void TfmMain::loadViewToggles()
{
    // The stored toggles keep separate marks for the buttons and the menu entries, restored one by
    // one. setChecked emits toggled but not clicked or triggered, so no command runs here.
    const platform::ViewToggles toggles = platform::FormStorage(m_options.formStorageFolder).load();
    m_buttons.value(QStringLiteral("BtnVnVid"))->setChecked(toggles.externalViewButton);
    m_buttons.value(QStringLiteral("BtnMeUst"))->setChecked(toggles.installationSiteButton);
    m_buttons.value(QStringLiteral("BtnViewKO"))->setChecked(toggles.descriptionButton);
    commandAction(MainCommand::ExternalView)->setChecked(toggles.externalViewMenu);
    commandAction(MainCommand::InstallationSite)->setChecked(toggles.installationSiteMenu);
    commandAction(MainCommand::CatalogDescription)->setChecked(toggles.descriptionMenu);
}

void TfmMain::saveViewToggles()
{
    platform::ViewToggles toggles;
    toggles.externalViewButton = m_buttons.value(QStringLiteral("BtnVnVid"))->isChecked();
    toggles.installationSiteButton = m_buttons.value(QStringLiteral("BtnMeUst"))->isChecked();
    toggles.descriptionButton = m_buttons.value(QStringLiteral("BtnViewKO"))->isChecked();
    toggles.externalViewMenu = commandAction(MainCommand::ExternalView)->isChecked();
    toggles.installationSiteMenu = commandAction(MainCommand::InstallationSite)->isChecked();
    toggles.descriptionMenu = commandAction(MainCommand::CatalogDescription)->isChecked();
    // Written to the same form storage folder that loadViewToggles reads.
    platform::FormStorage(m_options.formStorageFolder).save(toggles);
}

} // namespace ecat::browser
