#pragma once

#include "catalog/data_folder_notice.h"

#include <QString>

namespace ecat::catalog {

// Where the files of a workspace live, all derived from the program folder.
struct WorkspacePaths {
    explicit WorkspacePaths(const QString &programFolder);

    QString programFolder;
    QString bazaFolder() const;          // program folder + "/Baza"
    QString catPathFile() const;         // Baza/Cat_Path.txt: first line is the catalog data folder
    QString workspaceDatabase() const;   // Baza/Katalog.sqlite holding the table Katalog
    QString defaultDataFolder() const;   // Baza/Item/Baza
    QString titlePicture() const;        // program folder + "/ZG.jpg"
    QString noPositionPicture() const;   // program folder + "/VTV.jpg"
    QString helpFile() const;            // program folder + "/help.chm"
};

// The picture folder that belongs to a data folder: its parent + "/Ris".
QString pictureFolderOf(const QString &dataFolder);

// Reads the catalog data folder from Cat_Path.txt. When the file cannot be opened or read it is
// written anew with the default folder, which is returned. An empty first line gives "".
// `notice`, when given, says whether an existing file could not be read or the rewrite failed.
QString readCatalogDataFolder(const WorkspacePaths &paths, DataFolderNotice *notice = nullptr);

} // namespace ecat::catalog
