#include "catalog/workspace.h"

#include "platform/text_files.h"

#include <QDir>
#include <QFileInfo>

namespace ecat::catalog {

WorkspacePaths::WorkspacePaths(const QString &folder) : programFolder(QDir::cleanPath(folder)) {}

QString WorkspacePaths::bazaFolder() const { return QDir(programFolder).filePath(QStringLiteral("Baza")); }
QString WorkspacePaths::catPathFile() const { return QDir(bazaFolder()).filePath(QStringLiteral("Cat_Path.txt")); }
QString WorkspacePaths::workspaceDatabase() const { return QDir(bazaFolder()).filePath(QStringLiteral("Katalog.sqlite")); }
QString WorkspacePaths::defaultDataFolder() const { return QDir(bazaFolder()).filePath(QStringLiteral("Item/Baza")); }
QString WorkspacePaths::titlePicture() const { return QDir(programFolder).filePath(QStringLiteral("ZG.jpg")); }
QString WorkspacePaths::noPositionPicture() const { return QDir(programFolder).filePath(QStringLiteral("VTV.jpg")); }
QString WorkspacePaths::helpFile() const { return QDir(programFolder).filePath(QStringLiteral("help.chm")); }

QString pictureFolderOf(const QString &dataFolder)
{
    QString folder = QDir::cleanPath(dataFolder);
    return QDir(QFileInfo(folder).path()).filePath(QStringLiteral("Ris"));
}

QString readCatalogDataFolder(const WorkspacePaths &paths, DataFolderNotice *notice)
{
    QString line;
    if (platform::readFirstLine(paths.catPathFile(), &line))
        return line.trimmed();
    const QString fallback = paths.defaultDataFolder();
    DataFolderNotice local;
    DataFolderNotice &told = notice ? *notice : local;
    told.catPathFile = paths.catPathFile();
    told.fallbackFolder = fallback;
    // A missing file is the normal first start; one that is there but unreadable is not.
    told.unreadable = QFileInfo::exists(paths.catPathFile());
    // A published edition has no Cat_Path.txt on purpose; on read-only media it cannot get one,
    // and the default folder is what it means.
    if (!told.unreadable && QFileInfo(paths.bazaFolder()).isDir() && !QFileInfo(paths.bazaFolder()).isWritable())
        return fallback;
    QDir().mkpath(paths.bazaFolder());
    QString error;
    if (!platform::writeTextFile(paths.catPathFile(), fallback + QLatin1Char('\n'), &error))
        told.rewriteError = error;
    return fallback;
}

} // namespace ecat::catalog
