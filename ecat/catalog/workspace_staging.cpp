/*
 * Stages a new workspace and moves it into place. The constructor checks that the target has no
 * workspace and takes a lock file in it. It then clears staging folders left by a stopped builder,
 * checks the target again and makes a fresh hidden staging folder. commit first checks that every
 * name lands on a free spot, then renames each entry into the target with Baza last; after a
 * failed rename it removes the entries it newly added. The destructor removes the staging folder
 * unless commit completed, and the lock is held for the object's whole life.
 */
#include "catalog/workspace_staging.h"

#include "platform/file_routines.h"
#include "store/store_error.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <filesystem>

namespace ecat::catalog {


namespace {

const QString kStagingPrefix = QStringLiteral(".workspace-in-progress-");
const QString kLockName = QStringLiteral(".workspace.lock");

// The conversion goes through std::u16string, which std::filesystem::path accepts directly.
std::filesystem::path fsPath(const QString &path)
{
    return std::filesystem::path(path.toStdU16String());
}

// Errors are dropped, so a tree that is only partly removed is not reported.
void removeTree(const QString &path)
{
    std::error_code ignored;
    std::filesystem::remove_all(fsPath(path), ignored);
}

store::LocalizedError workspaceExists(const QString &programFolder)
{
    return store::LocalizedError(QStringLiteral("В %1 уже есть рабочая область").arg(programFolder),
                                 QStringLiteral("A workspace already exists in %1").arg(programFolder));
}

} // namespace

bool hasWorkspace(const WorkspacePaths &paths)
{
    return QFileInfo::exists(paths.workspaceDatabase()) || QFileInfo::exists(paths.catPathFile());
}

WorkspaceStaging::WorkspaceStaging(const QString &programFolder)
    : m_target(QFileInfo(programFolder).absoluteFilePath()), m_staging(QString())
{
    // This check comes before anything is created, so a refusal here makes neither the folder nor
    // a lock file.
    if (hasWorkspace(m_target))
        throw workspaceExists(m_target.programFolder);
    if (!QDir().mkpath(m_target.programFolder))
        throw store::LocalizedError(QStringLiteral("Не удалось создать папку %1").arg(m_target.programFolder),
                                    QStringLiteral("Cannot create the folder %1").arg(m_target.programFolder));

    const QDir folder(m_target.programFolder);
    m_lock = std::make_unique<QLockFile>(folder.filePath(kLockName));
    m_lock->setStaleLockTime(0); // only a lock whose program has ended is stale
    // Waits up to 5000 ms for another builder before refusing.
    if (!m_lock->tryLock(5000))
        throw store::LocalizedError(QStringLiteral("Другая программа уже создаёт рабочую область в %1").arg(m_target.programFolder),
                                    QStringLiteral("Another program is making a workspace in %1").arg(m_target.programFolder));
    // With the lock held, a staging folder can only be the leftover of a builder that was stopped.
    for (const QString &leftover : folder.entryList({kStagingPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden))
        removeTree(folder.filePath(leftover));
    // Checked again under the lock, because another builder may have committed between the first
    // check and tryLock.
    if (hasWorkspace(m_target))
        throw workspaceExists(m_target.programFolder);

    // QTemporaryDir replaces XXXXXX with a unique suffix, and the prefix matches the leftover
    // pattern above, so a killed run's folder is found by the next builder.
    QTemporaryDir staging(folder.filePath(kStagingPrefix + QStringLiteral("XXXXXX")));
    if (!staging.isValid())
        throw store::LocalizedError(QStringLiteral("Не удалось создать папку в %1").arg(m_target.programFolder),
                                    QStringLiteral("Cannot create a folder in %1").arg(m_target.programFolder));
    // Removal is left to the destructor and commit, which know whether the staging was committed.
    staging.setAutoRemove(false);
    m_staging = WorkspacePaths(staging.path());
}

WorkspaceStaging::~WorkspaceStaging()
{
    // An uncommitted staging folder is removed whole; after commit it has already been removed.
    if (!m_committed && !m_staging.programFolder.isEmpty())
        removeTree(m_staging.programFolder);
}

void WorkspaceStaging::commit()
{
    const QDir from(m_staging.programFolder);
    const QDir to(m_target.programFolder);
    // The "Baza" name is taken from the staging path rather than written as a literal, then moved
    // to the end of the list so its rename is the last.
    const QString baza = QFileInfo(m_staging.bazaFolder()).fileName();
    // Hidden entries are included so that dot files made under staging move too.
    QStringList names = from.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    names.removeAll(baza);
    names << baza;

    // What stands in the way is found before anything moves: a file of the same name (a
    // placeholder picture, a page) is replaced, a folder "Baza" must be missing or empty.
    for (const QString &name : names) {
        const QFileInfo target(to.filePath(name));
        const bool isFolder = QFileInfo(from.filePath(name)).isDir();
        bool free = true;
        // A symlink in the target is never replaced, whatever it points to.
        if (target.isSymLink())
            free = false;
        else if (target.exists())
            free = isFolder ? target.isDir() && QDir(target.filePath()).isEmpty() : target.isFile();
        if (!free)
            throw store::LocalizedError(
                QStringLiteral("Новую рабочую область нельзя поместить в %1: мешает %2").arg(m_target.programFolder, name),
                QStringLiteral("Cannot put the new workspace into %1: %2 is in the way").arg(m_target.programFolder, name));
    }

    QStringList added;
    for (const QString &name : names) {
        // Noted before the rename so that a rollback removes only entries this commit created, not
        // files it replaced.
        const bool existed = QFileInfo::exists(to.filePath(name));
        std::error_code error;
        std::filesystem::rename(fsPath(from.filePath(name)), fsPath(to.filePath(name)), error);
        if (error) {
            // Rolling back deletes the new entries already moved in; because Baza moves last, a
            // failure never leaves a Baza folder moved in.
            for (const QString &made : added)
                removeTree(to.filePath(made));
            const QString reason = QString::fromStdString(error.message());
            throw store::LocalizedError(
                QStringLiteral("Не удалось перенести %1 в %2: %3").arg(name, m_target.programFolder, reason),
                QStringLiteral("Cannot move %1 into %2: %3").arg(name, m_target.programFolder, reason));
        }
        if (!existed)
            added << name;
    }
    // Set before the staging removal so the destructor leaves the folder alone.
    m_committed = true;
    removeTree(m_staging.programFolder);
}

} // namespace ecat::catalog
