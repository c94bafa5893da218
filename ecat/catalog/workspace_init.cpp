/*
 * Builds a new empty workspace. initWorkspace opens a WorkspaceStaging on the program folder and
 * has makeEmptyWorkspace write every file under the staging paths, recording the target's data
 * folder. It commits only after all of that has succeeded. A throw before commit leaves the
 * staging object to remove what was made.
 */
#include "catalog/workspace_init.h"

#include "catalog/workspace.h"
#include "catalog/workspace_staging.h"
#include "platform/text_files.h"
#include "resources/placeholder_pictures.h"
#include "store/catalog_schema.h"
#include "store/store.h"
#include "store/store_error.h"

#include <QDir>

namespace ecat::catalog {

using store::Store;

void makeEmptyWorkspace(const WorkspacePaths &where, const QString &dataFolder)
{
    // The data folder is always built at the default place under `where`; `dataFolder` is only the
    // text recorded in Cat_Path.txt and in the workspace row.
    const QString builtDataFolder = where.defaultDataFolder();
    for (const QString &folder : {builtDataFolder, pictureFolderOf(builtDataFolder)})
        if (!QDir().mkpath(folder))
            throw store::LocalizedError(QStringLiteral("Не удалось создать папку %1").arg(folder),
                                        QStringLiteral("Cannot create the folder %1").arg(folder));

    QString error;
    if (!platform::writeTextFile(where.catPathFile(), dataFolder + QLatin1Char('\n'), &error))
        throw store::LocalizedError(QStringLiteral("Не удалось записать файл %1").arg(where.catPathFile()), error);
    {
        // Each store is scoped to its own block, so the workspace store and its transaction end
        // before the catalog store is opened.
        Store workspace;
        workspace.connectFile(where.workspaceDatabase(), Store::OpenMode::CreateIfMissing);
        store::Transaction transaction(workspace);
        workspace.createTable(schema::workspaceTable());
        // The single workspace row holds the data folder and an empty Name_Razd.
        workspace.insertRow(schema::kWorkspaceTable, {QStringLiteral("DB_path"), QStringLiteral("Name_Razd")},
                            {dataFolder, QString()});
        transaction.commit();
    }
    {
        Store catalog;
        catalog.connect(builtDataFolder, Store::OpenMode::CreateIfMissing);
        store::Transaction transaction(catalog);
        catalog.createTable(schema::registerTable());
        schema::createMissingSharedTables(catalog);
        transaction.commit();
    }
    // The pictures go into where.programFolder, which is the staging folder when called from
    // initWorkspace, so they move in with commit.
    if (!resources::writePlaceholderPictures(where.programFolder, &error))
        throw store::LocalizedError(QStringLiteral("Не удалось записать рисунки-заглушки в %1").arg(where.programFolder),
                                    error);
}

void initWorkspace(const QString &programFolder)
{
    WorkspaceStaging staging(programFolder);
    // Files are made under the staging paths, but the recorded data folder is the target's
    // default, so the path is right once commit moves Baza into place.
    makeEmptyWorkspace(staging.staging(), staging.target().defaultDataFolder());
    staging.commit();
}

} // namespace ecat::catalog
