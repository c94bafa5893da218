/*
 * Builds a new workspace under a program folder as one all-or-nothing step. It first refuses
 * folders that already hold a workspace or a catalog database. It then makes the folders, the path
 * file, the workspace database, the catalog database and the placeholder pictures. Each path is
 * recorded in a CreatedPaths before it is made, so a thrown StoreError unwinds through that
 * object, which deletes the records newest first unless keep() was reached.
 */
#include "app/workspace_init.h"

#include "app/workspace.h"
#include "platform/file_routines.h"
#include "platform/text_files.h"
#include "resources/placeholder_pictures.h"
#include "store/catalog_schema.h"
#include "store/store.h"
#include "store/store_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ecat::app {

using store::Store;
using store::StoreError;

namespace {

// Remembers what was made so that a failure removes exactly that, newest first.
class CreatedPaths {
public:
    // Newest first removes files before the folders holding them. rmdir removes only an empty
    // folder, so a folder that gained other content stays.
    ~CreatedPaths()
    {
        if (m_kept)
            return;
        for (auto it = m_paths.crbegin(); it != m_paths.crend(); ++it) {
            if (QFileInfo(*it).isDir())
                QDir().rmdir(*it);
            else
                QFile::remove(*it);
        }
    }
    void makeFolder(const QString &path)
    {
        QStringList missing;
        // Walks up to the first existing ancestor, prepending each missing folder, so folders are
        // made top-down and only new ones are recorded. For example, for A/B/C with only A
        // present, it makes A/B, then A/B/C.
        for (QString p = QDir::cleanPath(path); !QFileInfo::exists(p); p = QFileInfo(p).path())
            missing.prepend(p);
        for (const QString &p : missing) {
            if (!QDir().mkdir(p))
                throw StoreError(QStringLiteral("Cannot create the folder %1").arg(p));
            m_paths << p;
        }
    }
    void addFile(const QString &path) { m_paths << path; }
    void keep() { m_kept = true; }

private:
    QStringList m_paths;
    bool m_kept = false;
};

} // namespace

void initWorkspace(const QString &programFolder)
{
    const WorkspacePaths paths(QFileInfo(programFolder).absoluteFilePath());
    // Both refusals come before anything is made, so there is nothing to undo.
    if (QFileInfo::exists(paths.workspaceDatabase()) || QFileInfo::exists(paths.catPathFile()))
        throw StoreError(QStringLiteral("A workspace already exists in %1").arg(paths.programFolder));
    const QString dataFolder = paths.defaultDataFolder();
    const QString pictureFolder = pictureFolderOf(dataFolder);
    if (QFileInfo::exists(QDir(dataFolder).filePath(Store::databaseFileName())))
        throw StoreError(QStringLiteral("A catalog database already exists in %1").arg(dataFolder));

    CreatedPaths created;
    created.makeFolder(paths.programFolder);
    created.makeFolder(dataFolder);
    created.makeFolder(pictureFolder);

    QString error;
    // Recorded before writing, so a half-written file is removed as well.
    created.addFile(paths.catPathFile());
    if (!platform::writeTextFile(paths.catPathFile(), dataFolder + QLatin1Char('\n'), &error))
        throw StoreError(error);

    {
        created.addFile(paths.workspaceDatabase());
        // Declared after `created` inside the block, so on a throw the transaction and store are
        // destroyed before the rollback deletes their file.
        Store workspace;
        workspace.connectFile(paths.workspaceDatabase(), Store::OpenMode::CreateIfMissing);
        store::Transaction transaction(workspace);
        workspace.createTable(schema::workspaceTable());
        workspace.insertRow(schema::kWorkspaceTable, {QStringLiteral("DB_path"), QStringLiteral("Name_Razd")},
                            {dataFolder, QString()});
        transaction.commit();
    }
    {
        created.addFile(QDir(dataFolder).filePath(Store::databaseFileName()));
        Store catalog;
        catalog.connect(dataFolder, Store::OpenMode::CreateIfMissing);
        store::Transaction transaction(catalog);
        catalog.createTable(schema::registerTable());
        schema::createMissingSharedTables(catalog);
        transaction.commit();
    }
    // Only pictures absent beforehand are recorded, so a failure never removes pictures that were
    // already there.
    for (const QString &picture : {paths.titlePicture(), paths.noPositionPicture()}) {
        if (!QFileInfo::exists(picture))
            created.addFile(picture);
    }
    if (!resources::writePlaceholderPictures(paths.programFolder, &error))
        throw StoreError(error);
    created.keep();
}

} // namespace ecat::app
