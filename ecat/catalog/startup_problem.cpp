/*
 * Turns a failed start-up into a StartupProblem and then into a message. diagnoseStartup checks
 * the workspace from the outside in: the workspace record, then the data folder, then the database
 * file in it, then the register table, and it reports the first step that fails.
 * startupProblemText builds the text for that kind, with the path in native separators. For any
 * kind but None, the text ends with the line saying that the catalog commands stay off.
 */
#include "catalog/startup_problem.h"

#include "catalog/workspace.h"
#include "store/catalog_schema.h"
#include "store/store.h"
#include "store/store_error.h"

#include <QDir>
#include <QFileInfo>

namespace ecat::catalog {

namespace {

bool workspaceRecordReadable(const WorkspacePaths &paths)
{
    // A missing file answers false before any connection is tried.
    if (!QFileInfo(paths.workspaceDatabase()).isFile())
        return false;
    try {
        store::Store workspace;
        workspace.connectFile(paths.workspaceDatabase());
        return workspace.tableExists(schema::kWorkspaceTable);
    } catch (const store::StoreError &) {
        return false;
    }
}

} // namespace

StartupProblem diagnoseStartup(const WorkspacePaths &paths, const QString &dataFolder, const QString &error)
{
    using Kind = StartupProblem::Kind;
    if (!workspaceRecordReadable(paths))
        return {Kind::NoWorkspaceRecord, paths.workspaceDatabase(), QString()};
    // A blank folder name means nothing usable was read, so the file to mend is the path file.
    if (dataFolder.trimmed().isEmpty())
        return {Kind::NoDataFolderSet, paths.catPathFile(), QString()};
    if (!QFileInfo(dataFolder).isDir())
        return {Kind::DataFolderMissing, dataFolder, QString()};
    const QString database = QDir(dataFolder).filePath(store::Store::databaseFileName());
    if (!QFileInfo(database).isFile())
        return {Kind::NoCatalogDatabase, dataFolder, QString()};
    // A fresh connection tests the database; an engine failure here becomes the detail shown.
    try {
        store::Store probe;
        probe.connect(dataFolder);
        if (!probe.tableExists(schema::kRegisterTable))
            return {Kind::NoRegister, database, QString()};
    } catch (const store::StoreError &failure) {
        return {Kind::DatabaseUnusable, database, failure.message()};
    }
    // Every file and table is in place, yet start-up failed, so the original error is kept as the
    // detail.
    return {Kind::DatabaseUnusable, database, error};
}

QString startupProblemText(const StartupProblem &problem, resources::UiLanguage language)
{
    using Kind = StartupProblem::Kind;
    const bool english = language == resources::UiLanguage::English;
    const QString path = QDir::toNativeSeparators(problem.path);
    QString text;
    switch (problem.kind) {
    case Kind::None:
        return QString();
    case Kind::NoWorkspaceRecord:
        text = english ? QStringLiteral("The program folder holds no workspace: the file %1 is missing or damaged.")
                       : QStringLiteral("В папке программы нет рабочей области: файл %1 отсутствует или повреждён.");
        break;
    case Kind::NoDataFolderSet:
        text = english ? QStringLiteral("No catalog data folder is set: the first line of %1 is empty.")
                       : QStringLiteral("Папка данных каталогов не задана: первая строка файла %1 пуста.");
        break;
    case Kind::DataFolderMissing:
        text = english ? QStringLiteral("The catalog data folder %1 does not exist.")
                       : QStringLiteral("Папка данных каталогов %1 не существует.");
        break;
    case Kind::NoCatalogDatabase:
        text = english ? QStringLiteral("The catalog data folder %1 holds no catalog database (%2).")
                       : QStringLiteral("В папке данных каталогов %1 нет базы каталогов (%2).");
        // This kind fills two placeholders here, the path and the database file name, so it is
        // kept out of the single arg below.
        text = text.arg(path, store::Store::databaseFileName());
        break;
    case Kind::NoRegister:
        text = english ? QStringLiteral("The catalog database %1 has no catalog register (table %2).")
                       : QStringLiteral("В базе каталогов %1 нет реестра каталогов (таблицы %2).");
        text = text.arg(path, schema::kRegisterTable);
        break;
    case Kind::DatabaseUnusable:
        text = english ? QStringLiteral("The catalog database %1 cannot be used.")
                       : QStringLiteral("Базу каталогов %1 невозможно использовать.");
        break;
    }
    // Every other kind has one placeholder, %1, filled with the path: DataFolderMissing for D:\Cat
    // gives "The catalog data folder D:\Cat does not exist."
    if (problem.kind != Kind::NoCatalogDatabase && problem.kind != Kind::NoRegister)
        text = text.arg(path);
    const QString catalogCommands = english ? QStringLiteral("The catalog commands stay disabled.")
                                            : QStringLiteral("Команды работы с каталогами недоступны.");
    // Only an unusable database carries the engine's text, on its own line between the sentence
    // and the closing line.
    if (!problem.detail.isEmpty() && problem.kind == Kind::DatabaseUnusable)
        text += QLatin1Char('\n') + problem.detail;
    return text + QLatin1Char('\n') + catalogCommands;
}

} // namespace ecat::catalog
