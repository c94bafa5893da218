/*
 * Finds the old program's folders from one folder the user picks, and maps paths the old program
 * stored in Windows form onto the folders as they are now, looking up every name in any letter
 * case. locateLegacyFolders accepts either the data folder holding Modif.DB, or a folder that is
 * Baza or holds Baza. In the second case the data folder is read from Cat_Path.txt through
 * mapStoredPath, with Baza/Item/Baza as the fallback. The picture folder is Ris beside the data
 * folder.
 */
#include "legacy/legacy_folders.h"

#include "legacy/legacy_error.h"
#include "platform/text_files.h"

#include <QDir>
#include <QFileInfo>

namespace ecat::legacy {

namespace {

QStringList pathComponents(const QString &stored)
{
    QString path = stored.trimmed();
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A drive letter is dropped: what follows it is looked for under the old folders.
    if (path.size() >= 2 && path[1] == QLatin1Char(':') && path[0].isLetter())
        path = path.mid(2);
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

bool isAbsoluteStored(const QString &stored)
{
    const QString path = stored.trimmed();
    return path.startsWith(QLatin1Char('\\')) || path.startsWith(QLatin1Char('/'))
        || (path.size() >= 2 && path[1] == QLatin1Char(':') && path[0].isLetter());
}

// Walks `components` from `base`, each in any letter case; ".." goes up. Empty when a step is missing.
QString resolveNoCase(const QString &base, const QStringList &components)
{
    QString at = base;
    for (const QString &part : components) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            // The absolutePath of the current path is its parent folder.
            at = QFileInfo(at).absolutePath();
            continue;
        }
        at = findNoCase(at, part);
        if (at.isEmpty())
            return {};
    }
    return at;
}

bool holdsRegister(const QString &folder)
{
    // A data folder is recognised by its Modif.DB, in any letter case, being a file.
    return !folder.isEmpty() && !tableFile(folder, QStringLiteral("Modif"), QStringLiteral(".DB")).isEmpty();
}

QString dataFolderFromCatPath(const QString &programFolder, const QString &bazaFolder)
{
    const QString catPath = findNoCase(bazaFolder, QStringLiteral("Cat_Path.txt"));
    QString line;
    if (!catPath.isEmpty() && platform::readFirstLine(catPath, &line) && !line.trimmed().isEmpty()) {
        // The stored line is mapped with the program folder as both base and root, and is accepted
        // only when the result holds a register.
        const QString mapped = mapStoredPath(line, programFolder, programFolder);
        if (holdsRegister(mapped))
            return mapped;
    }
    const QString fallback = resolveNoCase(programFolder, {QStringLiteral("Baza"), QStringLiteral("Item"), QStringLiteral("Baza")});
    return holdsRegister(fallback) ? fallback : QString();
}

} // namespace

QString findNoCase(const QString &folder, const QString &name)
{
    // Names with a slash are refused, so one lookup never walks into subfolders.
    if (folder.isEmpty() || name.isEmpty() || name.contains(QLatin1Char('/')))
        return {};
    const QDir dir(folder);
    // The exact name is tried first, and the folder is listed only when that name is not there.
    if (QFileInfo::exists(dir.filePath(name)))
        return dir.filePath(name);
    // Entries are sorted by name, so when several differ only in case the first by name is
    // returned; hidden entries are included.
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QString &entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return {};
}

QString tableFile(const QString &folder, const QString &table, const QString &extension)
{
    const QString path = findNoCase(folder, table + extension);
    // A directory of that name does not count.
    return QFileInfo(path).isFile() ? path : QString();
}

QString storedFileName(const QString &stored)
{
    const QStringList parts = pathComponents(stored);
    return parts.isEmpty() ? QString() : parts.last();
}

QString mapStoredPath(const QString &stored, const QString &base, const QString &root)
{
    const QStringList parts = pathComponents(stored);
    if (parts.isEmpty())
        return {};
    // A relative path is walked from base, with ".." included.
    if (!isAbsoluteStored(stored))
        return resolveNoCase(base, parts);
    // "C:\Cat\Baza\Item\Baza" copied to ROOT is ROOT/Baza/Item/Baza: the longest tail that is there.
    for (int first = 0; first < parts.size(); ++first) {
        const QStringList tail = parts.mid(first);
        // A tail holding ".." is skipped, and when no tail is found the result is empty.
        if (tail.contains(QLatin1String("..")))
            continue;
        const QString found = resolveNoCase(root, tail);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

LegacyFolders locateLegacyFolders(const QString &dir)
{
    const QString given = QFileInfo(dir).absoluteFilePath();
    if (!QFileInfo(given).isDir())
        throw LegacyError(bilingual("%1 — не папка.", "%1 is not a folder.").arg(dir));

    LegacyFolders folders;
    // Here the given folder is the data folder itself; the program and Baza folders are set only
    // when a Cat_Path.txt confirms the layout, and stay empty otherwise.
    if (holdsRegister(given)) {
        folders.dataFolder = given;
        // Beside a data folder Baza/Item/Baza the program folder is three levels up.
        const QString up = QFileInfo(given + QStringLiteral("/../../..")).absoluteFilePath();
        const QString baza = findNoCase(up, QStringLiteral("Baza"));
        if (!baza.isEmpty() && !findNoCase(baza, QStringLiteral("Cat_Path.txt")).isEmpty()) {
            folders.programFolder = QDir::cleanPath(up);
            folders.bazaFolder = baza;
        }
    } else {
        QString baza;
        // The given folder is Baza itself when it holds Cat_Path.txt; otherwise a Baza folder
        // inside it is used.
        if (!findNoCase(given, QStringLiteral("Cat_Path.txt")).isEmpty())
            baza = given;
        else if (const QString inner = findNoCase(given, QStringLiteral("Baza")); !inner.isEmpty())
            baza = inner;
        if (baza.isEmpty())
            throw LegacyError(bilingual("В %1 нет каталогов старой программы (нет ни Modif.DB, ни папки Baza).", "%1 holds no catalogs of the old program (no Modif.DB, no Baza folder).").arg(dir));
        folders.bazaFolder = baza;
        folders.programFolder = QFileInfo(baza).absolutePath();
        folders.dataFolder = dataFolderFromCatPath(folders.programFolder, baza);
        if (folders.dataFolder.isEmpty())
            throw LegacyError(bilingual("%1: в папке данных, названной в Cat_Path.txt, нет Modif.DB.", "%1: the catalog data folder named in Cat_Path.txt holds no Modif.DB.").arg(dir));
    }
    const QString parent = QFileInfo(folders.dataFolder).absolutePath();
    const QString ris = findNoCase(parent, QStringLiteral("Ris"));
    // When no Ris folder exists, the path where it would be is returned, so the result may not
    // exist yet.
    folders.pictureFolder = ris.isEmpty() ? QDir(parent).filePath(QStringLiteral("Ris")) : ris;
    return folders;
}

} // namespace ecat::legacy
