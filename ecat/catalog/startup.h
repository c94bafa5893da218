#pragma once

#include "catalog/data_folder_notice.h"
#include "catalog/startup_problem.h"

#include <QString>

namespace ecat::store {
class Store;
}

namespace ecat::catalog {

struct StartupOutcome {
    // Katalog, Cat_Path.txt, the connection and the register were all found.
    bool workspaceFound = false;
    QString dataFolder;
    // The register has at least one catalog: the register commands are enabled.
    bool registerHasRows = false;
    // The catalog database can only be read (read-only media, no write rights): said once when the
    // window is up, and the editing commands stay off.
    bool readOnly = false;
    // The work table TempSort could be neither created nor emptied; shown once the window is up.
    QString tempSortError;
    // Why no workspace was found (which folder or file, and what is wrong with it).
    StartupProblem problem;
    // Cat_Path.txt was there but could not be read, or could not be written anew; shown once the
    // window is up, in its language (dataFolderNoticeText).
    DataFolderNotice dataFolderNotice;
};

// Brings the workspace up: the workspace record, Cat_Path.txt, the connection of `store` to the
// data folder, the register, leftover work tables and TempSort. Never throws: a missing or broken
// workspace gives workspaceFound = false and leaves the store disconnected.
StartupOutcome startWorkspace(store::Store &store, const QString &programFolder);

// Drops the work tables that a crashed run may have left. Only tables this program creates for
// one command are removed; nothing else in the data folder is touched.
void DeleteEngineLeftovers(store::Store &store);

// Takes the workspace down at exit: leftovers, TempSort and Find are dropped, the store disconnected.
void shutdownWorkspace(store::Store &store);

} // namespace ecat::catalog
