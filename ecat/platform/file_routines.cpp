/*
 * Deletes and copies files and folders for the catalog commands, and reports deletion failures
 * through an optional message sink instead of showing them. DeleteFileGroup matches the entries of
 * one folder by stem, ignoring case, and passes matching subfolders to DeleteFolderTree.
 * DeleteFolderTree empties a folder depth-first and then removes it, and both functions stop at
 * the first failure. CopyMatching runs CopyFileWithDate on each wildcard match, and folderSize
 * adds up file sizes recursively.
 */
#include "platform/file_routines.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace ecat::platform {

namespace {
const QString kCannotEnter = QStringLiteral("Не могу войти в каталог: ");
const QString kCannotDelete = QStringLiteral("Не могу удалить файл: ");

// A null sink is allowed: the text is then dropped, and the caller learns of the failure only from
// the false return.
void tell(const MessageSink &message, const QString &text)
{
    if (message)
        message(text);
}
} // namespace

bool DeleteFileGroup(const QString &name, const QString &folder, const MessageSink &message)
{
    QDir dir(folder);
    if (!dir.exists() || !dir.isReadable()) {
        tell(message, kCannotEnter + folder);
        return false;
    }
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo &entry : entries) {
        // Files are matched by completeBaseName, which is everything before the last dot. For the
        // name "plan", "plan.dat" matches but "plan.tar.gz" does not, since its stem is
        // "plan.tar". Folders are matched by their whole name.
        const QString stem = entry.isDir() ? entry.fileName() : entry.completeBaseName();
        if (stem.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // A symbolic link to a folder is removed as a link and never followed, so nothing outside
        // the folder is deleted.
        if (entry.isDir() && !entry.isSymLink()) {
            if (!DeleteFolderTree(entry.absoluteFilePath(), message))
                return false;
        } else if (!QFile::remove(entry.absoluteFilePath())) {
            tell(message, kCannotDelete + entry.fileName());
            return false;
        }
    }
    return true;
}

bool CopyFileWithDate(const QString &source, const QString &target, QString *error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Cannot read %1: %2").arg(source, in.errorString());
        return false;
    }
    // Written beside the target and renamed over it at the end, so a full disk never
    // leaves a truncated file under the target's name.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("Cannot write %1: %2").arg(target, out.errorString());
        return false;
    }
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        // An empty chunk with an error ends the loop, and so does a short write. The check after
        // the loop decides the outcome.
        if (chunk.isEmpty() && in.error() != QFile::NoError)
            break;
        if (out.write(chunk) != chunk.size())
            break;
    }
    // QSaveFile's commit also fails when an earlier write failed, so a short write is caught here
    // as well.
    if (in.error() != QFile::NoError || !out.commit()) {
        if (error)
            *error = QStringLiteral("Cannot copy %1 to %2: %3").arg(source, target, out.errorString());
        // Drops the unfinished new file, and the target keeps whatever it held before.
        out.cancelWriting();
        return false;
    }
    // The time is set only after commit has put the file in place. If it cannot be set, the copy
    // still counts as done.
    QFile written(target);
    if (written.open(QIODevice::ReadWrite))
        written.setFileTime(QFileInfo(source).lastModified(), QFileDevice::FileModificationTime);
    return true;
}

bool CopyMatching(const QString &mask, const QString &sourceFolder, const QString &targetFolder, QString *error)
{
    const QDir source(sourceFolder);
    const QDir target(targetFolder);
    // Only plain files are copied, hidden ones included. Subfolders are neither matched nor
    // descended into.
    const QStringList names = source.entryList({mask}, QDir::Files | QDir::Hidden);
    for (const QString &name : names) {
        if (!CopyFileWithDate(source.filePath(name), target.filePath(name), error))
            return false;
    }
    return true;
}

bool DeleteFolderTree(const QString &path, const MessageSink &message)
{
    QDir dir(path);
    if (!dir.exists() || !dir.isReadable()) {
        tell(message, kCannotEnter + path);
        return false;
    }
    // System entries such as sockets are listed too, so that none is left behind to make the final
    // rmdir fail.
    const QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir() && !entry.isSymLink()) {
            if (!DeleteFolderTree(entry.absoluteFilePath(), message))
                return false;
        } else if (!QFile::remove(entry.absoluteFilePath())) {
            tell(message, kCannotDelete + entry.fileName());
            return false;
        }
    }
    // The folder is removed through its parent, because a QDir cannot remove itself. For example,
    // /data/cat is removed as "cat" from /data.
    QDir parent = QFileInfo(dir.absolutePath()).dir();
    if (!parent.rmdir(QFileInfo(dir.absolutePath()).fileName())) {
        tell(message, kCannotDelete + dir.absolutePath());
        return false;
    }
    return true;
}

qint64 folderSize(const QString &folder)
{
    qint64 total = 0;
    // A missing or unreadable folder yields nothing to iterate, so the total is 0.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        total += it.nextFileInfo().size();
    return total;
}

} // namespace ecat::platform
