#pragma once

#include <QList>
#include <QString>

namespace ecat::browser {

// Every command of the main window: menu entries, menus and tool buttons.
enum class MainCommand {
    CatalogMenu, NewCatalog, CreateVariant, CreateFromNorm, OpenCatalog, DeleteCatalog, CheckPictures, Exit,
    ViewMenu, ExternalView, InstallationSite, CatalogDescription, Nomenclator, OrderColumn, Lkn, ImportLkn, ExportLkn,
    OrderMenu, FormOrder, ClearOrder,
    Search,
    EditMenu, AddFirstLevel, AddSubLevel, DeleteLevel, Price, Composition,
    FnnMenu, ImportFnn, ExportFnn,
    ExportMenu, ElectronicCatalog, PaperCatalog,
    InfoMenu, AboutProduct, AboutFactory, FactoryProducts, AttachInfo,
    HelpMenu, Help,
    LanguageToggle,
    FullCollapse, FullExpand, PreviousItem, NextItem, DragMode,
    ZoomIn, ZoomOut, InitialSize, NaturalSize,
    PreviousMarked, NextMarked, OpenPicture,
    Tree,
};

// Which switch turns a command on and off.
enum class CommandGroup {
    Always,   // enabled from creation on
    Register, // enabled exactly when the register has a catalog
    Catalog,  // enabled while a catalog is open
};

struct MainCommandInfo {
    MainCommand command;
    const char *objectName; // the menu entry's or control's name
    int textId;             // caption (menu entries) or hint (buttons); -1 none
    bool shownInViewerMode;
    CommandGroup group;
};

// The command table of the main window, menus first in menu order.
const QList<MainCommandInfo> &mainCommands();
const MainCommandInfo &infoOf(MainCommand command);

struct CommandContext {
    bool viewerMode = true;
    bool registerHasRows = false;
    bool catalogOpen = false;
    bool catalogReadOnly = false; // the database can only be read: what writes it stays off
    bool itemEditorOpen = false; // the tree's structure edits wait until it closes
};

struct CommandState {
    bool visible = true;
    bool enabled = true;
    bool operator==(const CommandState &) const = default;
};

CommandState stateOf(MainCommand command, const CommandContext &context);
// Commands that write the catalog database or its picture folder (catalogs, structure, prices,
// imports, the composition, the picture clean-up); order marks and the search do not.
bool writesCatalog(MainCommand command);

// The author's entries of the tree's pop-up menu that are no commands of the menus.
enum class TreePopupEntry { Edit, TextImport, Print };
// Whether such an entry may be chosen (given a handler): editing and the import write the catalog,
// and the item editor is open on one row at a time.
bool popupEntryEnabled(TreePopupEntry entry, const CommandContext &context);

} // namespace ecat::browser
