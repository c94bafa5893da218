/*
 * Describes the main window's commands as one static table and derives from it whether each
 * command is visible and enabled. Each entry pairs a command with its object name, text id,
 * viewer-mode visibility and enabling group. infoOf finds an entry, and stateOf turns a
 * CommandContext into a CommandState from that entry plus two overrides. writesCatalog and
 * popupEntryEnabled give the rules for a read-only catalog and an open item editor.
 */
#include "browser/main_commands.h"

#include <stdexcept>

namespace ecat::browser {

namespace {
using C = MainCommand;
using G = CommandGroup;
// Names for the viewer-mode column of the table, so that each entry reads as shown or hidden
// rather than as a bare bool.
constexpr bool shown = true;
constexpr bool hidden = false;
} // namespace

const QList<MainCommandInfo> &mainCommands()
{
    // A function-local static: it is built on the first call and shared by every later one. A text
    // id of -1 marks entries that take no caption or hint from the texts.
    static const QList<MainCommandInfo> table = {
        {C::CatalogMenu, "mnuKat", 3, shown, G::Always},
        {C::NewCatalog, "mnuNewM", 4, hidden, G::Always},
        {C::CreateVariant, "mnuNMSush", 5, hidden, G::Register},
        {C::CreateFromNorm, "mnuNMNorm", 6, hidden, G::Always},
        {C::OpenCatalog, "mnuSelM", 7, shown, G::Register},
        {C::DeleteCatalog, "mnuDelM", 8, hidden, G::Register},
        {C::CheckPictures, "mnuVerRis", 9, hidden, G::Register},
        {C::Exit, "Exit1", 10, shown, G::Always},

        {C::ViewMenu, "mnuState", 14, shown, G::Catalog},
        {C::ExternalView, "mnuVnVid", 15, hidden, G::Always},
        {C::InstallationSite, "mnuMeUst", 16, hidden, G::Always},
        {C::CatalogDescription, "mnuKO", 17, hidden, G::Always},
        {C::Nomenclator, "mnuNomenklator", 18, shown, G::Always},
        {C::OrderColumn, "mnuKolZak", 12, shown, G::Always},
        {C::Lkn, "mnuLknG", 19, hidden, G::Always},
        {C::ImportLkn, "mnuImpLkn", 20, hidden, G::Always},
        {C::ExportLkn, "mnuExpLkn", 21, hidden, G::Always},

        {C::OrderMenu, "mnuZakaz", 12, shown, G::Always},
        {C::FormOrder, "mnuZakFormir", 22, shown, G::Catalog},
        {C::ClearOrder, "mnuClear", 23, shown, G::Catalog},

        {C::Search, "Find1", 24, shown, G::Catalog},

        {C::EditMenu, "Edit1", 25, shown, G::Always},
        {C::AddFirstLevel, "Add1", 26, hidden, G::Catalog},
        {C::AddSubLevel, "AddChild1", 27, hidden, G::Catalog},
        {C::DeleteLevel, "Delete1", 28, hidden, G::Catalog},
        {C::Price, "mnuPrice", 29, shown, G::Catalog},
        {C::Composition, "mnuDragDrop", 30, hidden, G::Always},

        {C::FnnMenu, "mnuPFNN", 31, hidden, G::Always},
        {C::ImportFnn, "mnuImpFnn", 32, hidden, G::Catalog},
        {C::ExportFnn, "mnuExpFnn", 33, hidden, G::Catalog},

        {C::ExportMenu, "Export1", 34, hidden, G::Always},
        {C::ElectronicCatalog, "Katalog1", 35, hidden, G::Register},
        {C::PaperCatalog, "Tipogr1", 36, hidden, G::Catalog},

        {C::InfoMenu, "mnuInf", 37, hidden, G::Catalog},
        {C::AboutProduct, "mnuOIzd", 38, hidden, G::Catalog},
        {C::AboutFactory, "mnuOZav", 39, hidden, G::Always},
        {C::FactoryProducts, "mnuProdZav", 40, hidden, G::Always},
        {C::AttachInfo, "mnuRedHTML", 41, hidden, G::Catalog},

        {C::HelpMenu, "Help1", 42, shown, G::Always},
        {C::Help, "mnuHelp", 43, shown, G::Always},

        {C::LanguageToggle, "BtnLang", 44, hidden, G::Catalog},

        {C::FullCollapse, "BtnFullCollapse", 47, shown, G::Catalog},
        {C::FullExpand, "BtnFullExpand", 48, shown, G::Catalog},
        {C::PreviousItem, "BtnPrev", 49, shown, G::Catalog},
        {C::NextItem, "BtnNext", 50, shown, G::Catalog},
        {C::DragMode, "SpdBtnDrag", 51, hidden, G::Catalog},
        {C::ZoomIn, "BtnZoomIn", -1, shown, G::Catalog}, // its hint is the window's own text
        {C::ZoomOut, "BtnZoomOut", 45, shown, G::Catalog},
        {C::InitialSize, "BtnIsh", 46, shown, G::Catalog},
        {C::NaturalSize, "BtnNatural", -1, shown, G::Catalog}, // "1:1"; its hint is the window's own text
        {C::PreviousMarked, "BtnPredCheck", 53, shown, G::Catalog},
        {C::NextMarked, "BtnSledCheck", 54, shown, G::Catalog},
        {C::OpenPicture, "BtnIndik", 52, shown, G::Catalog},
        {C::Tree, "DBTreeList", -1, shown, G::Catalog},
    };
    return table;
}

// Linear search of the table, where the first entry with the command wins. A command with no entry
// throws std::logic_error instead of returning a default.
const MainCommandInfo &infoOf(MainCommand command)
{
    for (const MainCommandInfo &info : mainCommands())
        if (info.command == command)
            return info;
    throw std::logic_error("command missing from the main command table");
}

CommandState stateOf(MainCommand command, const CommandContext &context)
{
    const MainCommandInfo &info = infoOf(command);
    CommandState state;
    // Outside viewer mode every command is visible; in viewer mode only those marked shown are, so
    // NewCatalog is hidden there and Exit is not.
    state.visible = !context.viewerMode || info.shownInViewerMode;
    // The group gives the base enabled state, and the checks below can only turn it off, never on.
    // For example, AddSubLevel with a catalog open and the item editor open comes out visible
    // outside viewer mode, but disabled.
    switch (info.group) {
    case CommandGroup::Always: state.enabled = true; break;
    case CommandGroup::Register: state.enabled = context.registerHasRows; break;
    case CommandGroup::Catalog: state.enabled = context.catalogOpen; break;
    }
    // The open item editor writes to the current row: the tree's structure is not changed under it.
    if (context.itemEditorOpen
        && (command == MainCommand::AddFirstLevel || command == MainCommand::AddSubLevel
            || command == MainCommand::DeleteLevel || command == MainCommand::DragMode))
        state.enabled = false;
    // Marks, the order and the search live in the session of a read-only catalog.
    if (context.catalogReadOnly && writesCatalog(command))
        state.enabled = false;
    return state;
}

// Marks, order and search commands are absent from this list, so a read-only catalog keeps them
// enabled. stateOf consults this after the group check.
bool writesCatalog(MainCommand command)
{
    using C = MainCommand;
    switch (command) {
    case C::NewCatalog: case C::CreateVariant: case C::CreateFromNorm: case C::DeleteCatalog: case C::CheckPictures:
    case C::ImportLkn: case C::ImportFnn: case C::AddFirstLevel: case C::AddSubLevel: case C::DeleteLevel: case C::Price:
    case C::Composition: case C::DragMode: case C::AttachInfo:
        return true;
    default:
        return false;
    }
}

bool popupEntryEnabled(TreePopupEntry entry, const CommandContext &context)
{
    switch (entry) {
    // Editing needs a writable catalog and no item editor already open. The text import needs only
    // a writable catalog, and printing is always allowed.
    case TreePopupEntry::Edit: return !context.catalogReadOnly && !context.itemEditorOpen;
    case TreePopupEntry::TextImport: return !context.catalogReadOnly;
    case TreePopupEntry::Print: return true;
    }
    // Reached only for a value outside the enumerators.
    return false;
}

} // namespace ecat::browser
