#include "catalog/startup.h"

#include "catalog/pending_pictures.h"
#include "catalog/workspace.h"
#include "store/catalog_schema.h"
#include "store/store.h"
#include "store/store_error.h"

namespace ecat::catalog {

using store::Store;
using store::StoreError;

namespace {

// Writes the data folder into the first row of Katalog, inserting the row when the table is empty.
void recordDataFolder(const WorkspacePaths &paths, const QString &dataFolder)
{
    Store workspace;
    workspace.connectFile(paths.workspaceDatabase());
    if (!workspace.tableExists(schema::kWorkspaceTable))
        throw store::MissingTable(schema::kWorkspaceTable);
    // A workspace on read-only media keeps the record it came with.
    if (workspace.isReadOnly())
        return;
    const QVariant first = workspace.scalar(QStringLiteral("SELECT MIN(rowid) FROM Katalog"));
    if (first.isNull())
        workspace.insertRow(schema::kWorkspaceTable, {QStringLiteral("DB_path")}, {dataFolder});
    else
        workspace.exec(QStringLiteral("UPDATE Katalog SET DB_path = :path WHERE rowid = :row"),
                       {{QStringLiteral("path"), dataFolder}, {QStringLiteral("row"), first}});
}

} // namespace

StartupOutcome startWorkspace(Store &store, const QString &programFolder)
{
    const WorkspacePaths paths(programFolder);
    StartupOutcome outcome;
    try {
        // The workspace record comes first: without it nothing else is looked at.
        Store workspace;
        workspace.connectFile(paths.workspaceDatabase());
        workspace.disconnect();

        outcome.dataFolder = readCatalogDataFolder(paths, &outcome.dataFolderNotice);
        try {
            recordDataFolder(paths, outcome.dataFolder);
        } catch (const store::ReadOnlyCatalog &) {
            // Read-only media (a published edition): the record is a note nothing at start-up reads.
        }
        store.connect(outcome.dataFolder);
        if (!store.tableExists(schema::kRegisterTable))
            throw store::MissingTable(schema::kRegisterTable);
        outcome.registerHasRows = store.rowCount(schema::kRegisterTable) > 0;
        outcome.workspaceFound = true;
        DeleteEngineLeftovers(store);
        recoverPictureJournals(store, pictureFolderOf(outcome.dataFolder));
    } catch (const StoreError &error) {
        store.disconnect();
        outcome.workspaceFound = false;
        outcome.registerHasRows = false;
        outcome.problem = diagnoseStartup(paths, outcome.dataFolder, error.message());
    }

    outcome.readOnly = store.isConnected() && store.isReadOnly();
    if (outcome.readOnly)
        return outcome; // only reordering, an edit, uses TempSort
    try {
        if (store.tableExists(schema::kTempSortTable))
            store.emptyTable(schema::kTempSortTable);
        else
            store.createTable(schema::tempSortTable());
    } catch (const StoreError &error) {
        outcome.tempSortError = error.message();
    }
    return outcome;
}

void DeleteEngineLeftovers(Store &store)
{
    if (!store.isConnected())
        return;
    for (const QString &table : schema::commandWorkTables()) {
        try {
            store.dropTableIfExists(table);
        } catch (const StoreError &) {
            // A table that cannot be dropped now is tried again at the next start.
        }
    }
}

void shutdownWorkspace(Store &store)
{
    if (!store.isConnected())
        return;
    DeleteEngineLeftovers(store);
    for (const QString &table : {schema::kTempSortTable, schema::kFindTable}) {
        try {
            store.dropTableIfExists(table);
        } catch (const StoreError &) {
        }
    }
    store.disconnect();
}

} // namespace ecat::catalog
