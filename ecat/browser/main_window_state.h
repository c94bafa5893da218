#pragma once

#include "resources/ui_text.h"
#include "store/catalog_schema.h"

#include <QString>
#include <optional>

namespace ecat::browser {

// The node last clicked in the tree.
struct CurrentNode {
    std::optional<int> child;
    std::optional<int> parent;
    QString nameSys;
    QString obozn;
    QString fnn;
};

// What the main window keeps for the whole run and other windows read.
struct MainWindowState {
    resources::UiLanguage language = resources::UiLanguage::Russian;
    bool viewerMode = true;
    QString programFolder;
    QString dataFolder;
    QString titleBase;   // text 0
    QString catalogWord; // text 2
    bool registerHasRows = false;
    bool catalogOpen = false;
    bool catalogReadOnly = false; // the catalog database can only be read (read-only media, no rights)
    bool itemEditorOpen = false;
    QString openCatalogName;        // ModifM, or ModifMEn with English catalog texts
    QString openCatalogRussianName; // ModifM of the open catalog, for the delete check
    schema::CatalogTables tables;
    QString infoPage;
    CurrentNode node;
};

} // namespace ecat::browser
