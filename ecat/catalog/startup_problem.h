#pragma once

#include "resources/ui_text.h"

#include <QString>

namespace ecat::catalog {

struct WorkspacePaths;

// Why start-up found no usable workspace, told so that the user knows which folder or file to
// mend. Empty when start-up succeeded.
struct StartupProblem {
    enum class Kind {
        None,
        NoWorkspaceRecord,   // Baza/Katalog.sqlite is missing, unreadable or has no table Katalog
        NoDataFolderSet,     // Cat_Path.txt names no folder
        DataFolderMissing,   // the named folder does not exist
        NoCatalogDatabase,   // the folder holds no catalog database
        NoRegister,          // the database has no catalog register (table Modif)
        DatabaseUnusable,    // the database cannot be opened or read
    };
    Kind kind = Kind::None;
    QString path;    // the file or folder concerned
    QString detail;  // the engine's text, for an unusable database
    bool isEmpty() const { return kind == Kind::None; }
};

// Looks at the workspace files to say why start-up failed with `error` while `dataFolder` was
// the data folder read (empty when start-up stopped before reading it).
StartupProblem diagnoseStartup(const WorkspacePaths &paths, const QString &dataFolder, const QString &error);

// The problem as a message in the interface's language, paths in this system's form.
QString startupProblemText(const StartupProblem &problem, resources::UiLanguage language);

} // namespace ecat::catalog
