/*
 * Checks the pure command rules: `stateOf` turns a `MainCommand` and a `CommandContext` into
 * visibility and enabling, and `popupEntryEnabled` does the same for the tree's pop-up entries. A
 * context is built positionally from viewer mode, "register has rows" and "catalog open".
 * `itemEditorOpen` and `catalogReadOnly` are then set by name where a test needs them. `infoOf`
 * and `mainCommands` supply each command's `objectName`, which is streamed into every failure so
 * the failing command is named.
 */
#include "browser/main_commands.h"

#include <gtest/gtest.h>

using namespace ecat::browser;

TEST(MainCommands, ViewerModeHidesAuthoringCommands)
{
    // Both contexts have register rows and an open catalog. They differ only in the first field,
    // so any difference in visibility comes from viewer mode alone.
    const CommandContext viewer{true, true, true};
    const CommandContext author{false, true, true};
    const MainCommand shownInViewer[] = {MainCommand::OpenCatalog, MainCommand::Exit, MainCommand::Nomenclator,
                                         MainCommand::OrderColumn, MainCommand::FormOrder, MainCommand::ClearOrder,
                                         MainCommand::Search, MainCommand::Price, MainCommand::Help,
                                         MainCommand::FullCollapse, MainCommand::NextItem, MainCommand::ZoomOut};
    const MainCommand hiddenInViewer[] = {MainCommand::NewCatalog, MainCommand::CreateVariant,
                                          MainCommand::CreateFromNorm, MainCommand::DeleteCatalog,
                                          MainCommand::CheckPictures, MainCommand::ExternalView, MainCommand::Lkn,
                                          MainCommand::AddFirstLevel, MainCommand::DeleteLevel, MainCommand::Composition,
                                          MainCommand::FnnMenu, MainCommand::ExportMenu, MainCommand::InfoMenu,
                                          MainCommand::LanguageToggle, MainCommand::DragMode};
    for (MainCommand c : shownInViewer)
        EXPECT_TRUE(stateOf(c, viewer).visible) << infoOf(c).objectName;
    for (MainCommand c : hiddenInViewer)
        EXPECT_FALSE(stateOf(c, viewer).visible) << infoOf(c).objectName;
    // Every registered command, not only the listed ones, must be visible in authoring mode.
    // Viewer mode is therefore the only thing here that hides a command.
    for (const MainCommandInfo &info : mainCommands())
        EXPECT_TRUE(stateOf(info.command, author).visible) << info.objectName;
}

TEST(MainCommands, RegisterAndCatalogSwitches)
{
    // Each case turns on exactly one switch with viewer mode off. For example, `OpenCatalog` is
    // `{false, true, false}`: it needs register rows, and an open catalog with an empty register
    // still leaves it off. `NewCatalog` and `Help` stay on in all three contexts.
    struct Case { MainCommand command; bool withoutAnything; bool withRegisterRows; bool withOpenCatalog; };
    const Case cases[] = {
        {MainCommand::OpenCatalog, false, true, false},
        {MainCommand::DeleteCatalog, false, true, false},
        {MainCommand::CreateVariant, false, true, false},
        {MainCommand::CheckPictures, false, true, false},
        {MainCommand::ElectronicCatalog, false, true, false},
        {MainCommand::NewCatalog, true, true, true},
        {MainCommand::Search, false, false, true},
        {MainCommand::ViewMenu, false, false, true},
        {MainCommand::Tree, false, false, true},
        {MainCommand::OpenPicture, false, false, true},
        {MainCommand::Help, true, true, true},
    };
    for (const Case &c : cases) {
        // The braces build `CommandContext` positionally as viewer mode, register rows, catalog
        // open. Here all are off, so only commands with no precondition stay enabled.
        EXPECT_EQ(stateOf(c.command, {false, false, false}).enabled, c.withoutAnything) << infoOf(c.command).objectName;
        EXPECT_EQ(stateOf(c.command, {false, true, false}).enabled, c.withRegisterRows) << infoOf(c.command).objectName;
        EXPECT_EQ(stateOf(c.command, {false, false, true}).enabled, c.withOpenCatalog) << infoOf(c.command).objectName;
    }
}

TEST(MainCommands, TheTreesStructureEditsWaitWhileTheItemEditorIsOpen)
{
    // Register rows and an open catalog are present, so any command switched off below is off
    // because the item editor is open.
    CommandContext open{false, true, true};
    open.itemEditorOpen = true;
    // The four tree-structure commands are disabled. Search, price, tree and open stay enabled
    // with the same flag set.
    for (MainCommand c : {MainCommand::AddFirstLevel, MainCommand::AddSubLevel, MainCommand::DeleteLevel, MainCommand::DragMode})
        EXPECT_FALSE(stateOf(c, open).enabled) << infoOf(c).objectName;
    for (MainCommand c : {MainCommand::Search, MainCommand::Price, MainCommand::Tree, MainCommand::OpenCatalog})
        EXPECT_TRUE(stateOf(c, open).enabled) << infoOf(c).objectName;
}

TEST(MainCommands, AReadOnlyCatalogKeepsWhatWritesItOff)
{
    // Authoring mode with everything available, so `catalogReadOnly` is the only reason for a
    // disabled command. `Price` counts among the commands that write, while forming an order does
    // not.
    CommandContext readOnly{false, true, true};
    readOnly.catalogReadOnly = true;
    for (MainCommand c : {MainCommand::NewCatalog, MainCommand::DeleteCatalog, MainCommand::AddFirstLevel,
                          MainCommand::AddSubLevel, MainCommand::DeleteLevel, MainCommand::DragMode, MainCommand::Price})
        EXPECT_FALSE(stateOf(c, readOnly).enabled) << infoOf(c).objectName;
    for (MainCommand c : {MainCommand::OpenCatalog, MainCommand::Search, MainCommand::FormOrder, MainCommand::Tree})
        EXPECT_TRUE(stateOf(c, readOnly).enabled) << infoOf(c).objectName;
}

TEST(MainCommands, TheTreesPopUpEntriesFollowTheItemEditorAndTheReadOnlyCatalog)
{
    // Expected table: `Edit` is on only when neither flag is set. `TextImport` follows `readOnly`
    // alone; the open editor does not block it. `Print` is on in all four rows.
    struct Case { bool readOnly; bool editorOpen; bool edit; bool import; };
    const Case cases[] = {
        {false, false, true, true},
        {false, true, false, true},
        {true, false, false, false},
        {true, true, false, false},
    };
    for (const Case &c : cases) {
        // Each row is checked in both modes, so the pop-up entries must not depend on viewer mode.
        for (const bool viewerMode : {false, true}) {
            CommandContext context{viewerMode, true, true};
            context.catalogReadOnly = c.readOnly;
            context.itemEditorOpen = c.editorOpen;
            EXPECT_EQ(popupEntryEnabled(TreePopupEntry::Edit, context), c.edit) << c.readOnly << c.editorOpen << viewerMode;
            EXPECT_EQ(popupEntryEnabled(TreePopupEntry::TextImport, context), c.import) << c.readOnly << c.editorOpen;
            EXPECT_TRUE(popupEntryEnabled(TreePopupEntry::Print, context)) << c.readOnly << c.editorOpen;
        }
    }
}
