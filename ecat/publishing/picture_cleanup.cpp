/*
 * Removes every entry of the picture folder that no catalog references, and deletes the RisLink
 * rows that no catalog references, all inside one store transaction. The picture link tables of
 * all registered catalogs are gathered first. Then pictures left over by a killed command are
 * settled. Next, the unreferenced RisLink rows are counted and deleted. Finally, the stored paths
 * of the remaining rows decide which folder entries stay.
 */
#include "publishing/picture_cleanup.h"
#include "publishing/picture_references.h"

#include "catalog/catalog_register.h"
#include "catalog/pending_pictures.h"
#include "store/catalog_schema.h"
#include "store/store.h"
#include "store/store_error.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSqlQuery>
#include <filesystem>

namespace ecat::publishing {

QString pictureCleanupCaption() { return QStringLiteral("Внимание !"); }

QString pictureCleanupQuestion()
{
    return QStringLiteral("В результате выполнения команды из папки с иллюстрациями будут удалены все файлы "
                          "иллюстраций, не присоединенные в настоящее время к элементам каталога.");
}

QString cannotDeleteText(const QString &fileName) { return QStringLiteral("Не могу удалить файл: ") + fileName; }

// The stem comes from completeBaseName, which drops only the last suffix, so "a.b.dxf" yields
// "a.b.jpg", "a.b_1.jpg" and so on. The given name itself is always the first form kept.
QStringList keptFormsOf(const QString &fileName)
{
    const QString stem = QFileInfo(fileName).completeBaseName();
    return {fileName,
            stem + QStringLiteral(".dxf"),
            stem + QStringLiteral(".jpg"),
            stem + QStringLiteral("_1.jpg"),
            stem + QStringLiteral(".jpeg"),
            stem + QStringLiteral(".emf"),
            stem + QStringLiteral(".wmf")};
}

PictureCleanupOutcome cleanUpPictures(store::Store &store, const QString &pictureFolder)
{
    if (store.isReadOnly())
        throw store::ReadOnlyCatalog();
    PictureCleanupOutcome outcome;
    // commit is reached only when nothing before it has thrown.
    store::Transaction transaction(store);
    QStringList linkTables;
    for (const catalog::CatalogEntry &entry : catalog::listCatalogs(store)) {
        const QString links = schema::quotedCatalogTable(entry.tables.pictureLinks);
        // A catalog whose links cannot be read might show any picture: nothing is removed then.
        if (!store.tableExists(entry.tables.pictureLinks))
            throw store::MissingTable(entry.tables.pictureLinks);
        linkTables << links;
    }
    // A killed command's drawing comes back and its journal goes before anything is judged.
    catalog::removeAbandonedPictures(store, pictureFolder);
    // With no catalogs the condition is "1", so every RisLink row counts as unreferenced and is
    // deleted.
    const QString unreferenced = linkTables.isEmpty()
        ? QStringLiteral("1")
        : QStringLiteral("NmRis NOT IN (%1)").arg(referencedPictureNumbers(linkTables));
    // The count uses the same condition as the DELETE that follows, so it equals the number of
    // rows that statement removes.
    outcome.removedRegisterRows = store.scalar(QStringLiteral("SELECT COUNT(*) FROM RisLink WHERE ") + unreferenced).toInt();
    store.exec(QStringLiteral("DELETE FROM RisLink WHERE ") + unreferenced);

    // Names compared without letter case, as pictures are looked up.
    QSet<QString> kept;
    QSqlQuery paths = store.exec(QStringLiteral("SELECT PathRis FROM RisLink WHERE PathRis IS NOT NULL"));
    while (paths.next()) {
        QString stored = paths.value(0).toString();
        // Stored paths may use backslashes. After normalising, section takes the last component
        // under either separator: "pics\R5.dxf" gives "R5.dxf". A path that ends in a separator
        // gives an empty name and is skipped.
        stored.replace(QLatin1Char('\\'), QLatin1Char('/'));
        const QString name = stored.section(QLatin1Char('/'), -1);
        if (name.isEmpty())
            continue;
        for (const QString &form : keptFormsOf(name))
            kept.insert(form.toLower());
    }

    const QDir folder(pictureFolder);
    const QFileInfoList entries = folder.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        // A directory is never kept, even when its name matches a kept form.
        if (kept.contains(entry.fileName().toLower()) && !entry.isDir()) {
            ++outcome.keptFiles;
            continue;
        }
        // A link goes as a link: what it points at is never touched.
        std::error_code error;
        const std::filesystem::path path(entry.absoluteFilePath().toStdU16String());
        // A real directory goes with all its contents. A symbolic link, including one to a
        // directory, goes through remove, which deletes only the link itself.
        if (entry.isDir() && !entry.isSymLink())
            std::filesystem::remove_all(path, error);
        else
            std::filesystem::remove(path, error);
        // Errors come back through error_code rather than exceptions, so a failing entry is
        // recorded and the loop continues with the next one.
        if (error)
            outcome.failures << cannotDeleteText(entry.fileName());
        else
            ++outcome.removedFiles;
    }
    transaction.commit();
    return outcome;
}

} // namespace ecat::publishing
