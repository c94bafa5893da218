#pragma once

#include <QString>
#include <QStringList>

namespace ecat::legacy {

// The folders of an old installation. The old system ignored letter case in file names, and
// its stored paths are Windows paths ("..\Ris\R12.dxf", "C:\Cat\Baza\Item\Baza"): both are
// found here in the folders as they were copied over.
struct LegacyFolders {
    QString programFolder; // holds "Baza" (may be empty when only a data folder was given)
    QString bazaFolder;    // Cat_Path.txt, Katalog, the template; may be empty
    QString dataFolder;    // Modif and the catalog tables
    QString pictureFolder; // the data folder's parent + "Ris"; may not exist
};

// `dir` is an old program folder, its "Baza" folder, or a data folder holding Modif. Throws
// LegacyError when no register can be found from it.
LegacyFolders locateLegacyFolders(const QString &dir);

// The file or folder of `folder` called `name` in any letter case (the exact name first); empty
// when there is none.
QString findNoCase(const QString &folder, const QString &name);
// A table's file: `table` + `extension` (".DB", ".MB") in any letter case; empty when missing.
QString tableFile(const QString &folder, const QString &table, const QString &extension);

// The last component of a stored Windows or Unix path ("..\Ris\R12.dxf" gives "R12.dxf").
QString storedFileName(const QString &stored);
// A stored path resolved against the old folders: a relative one against `base`, an absolute one
// ("C:\Cat\Ris\R1.jpg", "\Cat\Ris\R1.jpg") by the longest tail of its folders that is found
// under `root`. Empty when no such file or folder exists.
QString mapStoredPath(const QString &stored, const QString &base, const QString &root);

} // namespace ecat::legacy
