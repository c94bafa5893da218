/*
 * Publishes an electronic edition from the catalogs whose Modif.Exprt mark is set, and provides
 * the helpers that read and write those marks. exportElectronicCatalog checks the choice and the
 * page names first. Then, holding a lock in R's parent folder, it builds a complete edition in a
 * hidden staging folder beside R. It copies the workspace record and template, writes a copy of
 * the catalog database and prunes it to the published catalogs, then copies the pictures still
 * referenced, the pages, and the files an earlier edition had. Only exchangeFolders touches R, so
 * a throw before it leaves R as it was.
 */
#include "publishing/electronic_export.h"
#include "publishing/picture_references.h"

#include "catalog/workspace.h"
#include "browser/illustration.h"
#include "platform/folder_exchange.h"
#include "store/catalog_schema.h"
#include "store/store.h"
#include "store/store_error.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <filesystem>

namespace ecat::publishing {

using store::StoreError;

namespace {

// Every staging folder starts with this prefix, so a later run that holds the lock can find and
// remove the ones a stopped run left behind.
const QString kStagingPrefix = QStringLiteral(".Catalog-in-progress-");
const QString kLockName = QStringLiteral(".export.lock");

// The path goes through UTF-16 so that names outside ASCII, such as Cyrillic folder names, reach
// std::filesystem intact.
std::filesystem::path fsPath(const QString &path)
{
    return std::filesystem::path(path.toStdU16String());
}

void removeTree(const QString &path)
{
    // Errors are dropped, so a leftover that cannot be removed does not stop the export.
    std::error_code ignored;
    std::filesystem::remove_all(fsPath(path), ignored);
}

// Copies a file into a new place with its modification time; the kernel copies the bytes.
void copyFile(const QString &source, const QString &target)
{
    std::error_code error;
    std::filesystem::copy_file(fsPath(source), fsPath(target), std::filesystem::copy_options::overwrite_existing, error);
    if (!error) {
        // Only a failed byte copy throws; failing to read the source's time or set it on the
        // target is ignored.
        const auto time = std::filesystem::last_write_time(fsPath(source), error);
        if (!error)
            std::filesystem::last_write_time(fsPath(target), time, error);
        return; // a copy without its date is still the file
    }
    throw StoreError(QStringLiteral("Cannot copy %1 to %2: %3").arg(source, target, QString::fromStdString(error.message())));
}

// The tables every edition holds, as the program's data folder needs them.
const QStringList &sharedEditionTables()
{
    // pruneEditionDatabase keeps only these tables, plus each published catalog's tree,
    // picture-link and positions tables, and drops every other table from the edition.
    static const QStringList names{QStringLiteral("DocLink"), QStringLiteral("DocType"), QStringLiteral("EdIzm"),
                                   QStringLiteral("ShapkaZak"), QStringLiteral("Zakaz"), QStringLiteral("Modif"),
                                   QStringLiteral("RisLink"), QStringLiteral("Parts"), QStringLiteral("Har"),
                                   QStringLiteral("Type")};
    return names;
}

// A page named in the register: a plain file name of the program folder, nothing else.
bool plainFileName(const QString &name)
{
    // Rejects both separator kinds, the dot names and NUL, so the joined path stays inside the
    // program folder: "Info.htm" passes, "..\\x.htm" and "sub/x.htm" do not.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(QChar(0));
}

QString fileNameOfStoredPath(QString stored)
{
    // Stored paths may use Windows separators: "..\\Ris\\R17.dxf" becomes "R17.dxf", the name the
    // file gets in the edition's picture folder.
    stored.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return stored.section(QLatin1Char('/'), -1);
}

// A copy of a small SQLite file of the workspace (record, template) in rollback-journal mode.
void copyDatabaseFile(const QString &source, const QString &target)
{
    {
        // The inner block ends the source connection before the copy is opened on its own.
        store::Store from;
        from.connectFile(source);
        from.writeCopy(target);
    }
    store::Store copy;
    copy.connectFile(target);
    // The journal mode is switched on the copy only; the workspace file keeps its own mode.
    copy.useRollbackJournal();
}

// Reduces the copied catalog database to the published catalogs; returns the stored picture
// paths that remain registered.
QStringList pruneEditionDatabase(const QString &dataFolder, const QList<catalog::CatalogEntry> &published)
{
    store::Store edition;
    // This opens the copy that store.writeCopy wrote into the edition's data folder, so it must
    // run after that write.
    edition.connect(dataFolder);
    QStringList keep = sharedEditionTables();
    QStringList linkTables;
    for (const catalog::CatalogEntry &entry : published) {
        keep << entry.tables.tree << entry.tables.pictureLinks << entry.tables.positions;
        // The names are quoted because they go into the SQL text built by
        // referencedPictureNumbers.
        linkTables << store::quoteIdentifier(entry.tables.pictureLinks);
    }
    QSet<QString> kept;
    for (const QString &name : std::as_const(keep))
        kept.insert(name.toLower());

    store::Transaction transaction(edition);
    QStringList drop;
    // With ESCAPE, '!_' is a literal underscore, so SQLite's own sqlite_ tables are never listed
    // or dropped.
    QSqlQuery tables = edition.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite!_%' ESCAPE '!'"));
    while (tables.next())
        if (!kept.contains(tables.value(0).toString().toLower()))
            drop << tables.value(0).toString();
    // Tables are dropped only after the listing query has been read through, so the schema does
    // not change while it is being walked.
    for (const QString &table : std::as_const(drop))
        edition.dropTable(table);
    // Register rows of catalogs that are not marked are removed, and rows whose mark is NULL are
    // removed too.
    edition.exec(QStringLiteral("DELETE FROM Modif WHERE Exprt IS NULL OR Exprt = 0"));
    // Only pictures that a published catalog shows as illustration, external view or site.
    edition.exec(QStringLiteral("DELETE FROM RisLink WHERE NmRis NOT IN (%1)").arg(referencedPictureNumbers(linkTables)));
    QStringList paths;
    // Ordering by picture number gives a stable copy order; the caller drops repeated file names.
    QSqlQuery pictures = edition.exec(QStringLiteral("SELECT PathRis FROM RisLink WHERE PathRis IS NOT NULL ORDER BY NmRis"));
    while (pictures.next())
        paths << pictures.value(0).toString();
    transaction.commit();
    // Compaction and the journal switch run after the commit, outside the transaction.
    edition.compact();
    edition.useRollbackJournal();
    return paths;
}

// Takes the files of an earlier edition that the new one does not make (pages put there by hand).
void carryOver(const QString &oldRoot, const QString &newRoot)
{
    const QDir from(oldRoot);
    // Hidden entries are included, so dot files of the earlier edition are carried over as well.
    for (const QString &name : from.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        // Baza is always rebuilt, and any name the new edition already has keeps the new file.
        if (name == QLatin1String("Baza") || QFileInfo::exists(QDir(newRoot).filePath(name)))
            continue;
        std::error_code error;
        // copy_symlinks copies links as links rather than copying what they point to.
        std::filesystem::copy(fsPath(from.filePath(name)), fsPath(QDir(newRoot).filePath(name)),
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks, error);
        if (error)
            throw StoreError(QStringLiteral("Cannot copy %1: %2").arg(from.filePath(name), QString::fromStdString(error.message())));
    }
}

} // namespace

QString editionRoot(const QString &programFolder, ExportLanguage language)
{
    // Any language other than Russian selects the English folder.
    const QString folder = language == ExportLanguage::Russian ? QStringLiteral("Export_ECat") : QStringLiteral("Export_ECat_E");
    return QDir(QDir(programFolder).filePath(folder)).filePath(QStringLiteral("Catalog"));
}

QString chooseCatalogText() { return QStringLiteral("Необходимо выбрать экспортируемый каталог."); }
QString tooManyCatalogsText() { return QStringLiteral("Вы можете экспортировать не более четырех каталогов."); }
QString replaceEditionQuestion() { return QStringLiteral("Электронный каталог уже существует.\nЗаменить?"); }

QString editionWrittenText(const QString &root, ExportLanguage)
{
    return QStringLiteral("Каталог экспортирован в папку ") + QDir::toNativeSeparators(root);
}

void clearExportMarks(store::Store &store)
{
    // There is no WHERE clause, so every row of the register is cleared.
    store.exec(QStringLiteral("UPDATE Modif SET Exprt = 0"));
}

void setExportMark(store::Store &store, const QString &treeLink, bool marked)
{
    // COLLATE NOCASE lets the tree link match regardless of case; a link that matches no row
    // changes nothing and raises no error.
    store.exec(QStringLiteral("UPDATE Modif SET Exprt = :m WHERE TreeLink = :t COLLATE NOCASE"),
               {{QStringLiteral("m"), marked ? 1 : 0}, {QStringLiteral("t"), treeLink}});
}

QList<catalog::CatalogEntry> markedForExport(store::Store &store)
{
    QList<catalog::CatalogEntry> marked;
    // The result keeps the order listCatalogs returns.
    for (const catalog::CatalogEntry &entry : catalog::listCatalogs(store))
        if (entry.exported)
            marked << entry;
    return marked;
}

void markExactly(store::Store &store, const QStringList &treeLinks)
{
    // The marks are committed only after the clear and every set have run.
    store::Transaction transaction(store);
    clearExportMarks(store);
    for (const QString &treeLink : treeLinks)
        setExportMark(store, treeLink, true);
    transaction.commit();
}

QString exportChoiceProblem(int marked)
{
    // For example, 0 gives the choose text, 5 gives the too-many text (limit 4), and 1 to 4 give
    // an empty text.
    if (marked <= 0)
        return chooseCatalogText();
    if (marked > kMaxExportedCatalogs)
        return tooManyCatalogsText();
    return QString();
}

ExportOutcome exportElectronicCatalog(store::Store &store, const QString &programFolder, ExportLanguage language,
                                      const std::function<bool()> &replaceExisting)
{
    // The marks are read from the register, so what ExportChoiceModel has already written decides
    // what is published.
    const QList<catalog::CatalogEntry> published = markedForExport(store);
    if (const QString problem = exportChoiceProblem(int(published.size())); !problem.isEmpty())
        throw ExportRefused(problem);
    QStringList pages;
    for (const catalog::CatalogEntry &entry : published) {
        // Each catalog's tables are checked before any folder or file is made.
        schema::checkedCatalogTables(entry.tables);
        if (entry.infoPage.isEmpty())
            continue;
        if (!plainFileName(entry.infoPage))
            throw ExportRefused(QStringLiteral("Недопустимое имя файла с информацией каталога %1: %2").arg(entry.name, entry.infoPage));
        // When two catalogs name the same information page, it is copied once.
        if (!pages.contains(entry.infoPage))
            pages << entry.infoPage;
    }
    // The fixed pages are always listed; any of them missing from the program folder is skipped
    // when copying.
    pages << QStringLiteral("Second.htm") << QStringLiteral("Third.htm") << QStringLiteral("ZG.jpg") << QStringLiteral("VTV.jpg");

    const catalog::WorkspacePaths workspace(programFolder);
    const QString sourceData = store.dataFolder();
    ExportOutcome outcome;
    outcome.root = editionRoot(programFolder, language);
    const QString parent = QFileInfo(outcome.root).absolutePath();
    if (!QDir().mkpath(parent))
        throw StoreError(QStringLiteral("Cannot create the folder %1").arg(parent));

    // One publisher at a time; with the lock held, a staging folder is what a stopped one left.
    QLockFile lock(QDir(parent).filePath(kLockName));
    // With a stale time of 0, a lock never goes stale by age alone, so a long export is not taken
    // over while its owner still runs.
    lock.setStaleLockTime(0);
    // The call waits up to five seconds for another publisher before giving up.
    if (!lock.tryLock(5000))
        throw StoreError(QStringLiteral("Another program is publishing into %1").arg(parent));
    // A staging folder can be taken as abandoned only while the lock is held, and it is removed
    // before a new one is made.
    for (const QString &leftover : QDir(parent).entryList({kStagingPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden))
        removeTree(QDir(parent).filePath(leftover));

    // An edition counts as present when R/Baza exists. With no callback, or the answer No, the
    // function returns with written false before anything is created, and the lock is released.
    if (QFileInfo::exists(QDir(outcome.root).filePath(QStringLiteral("Baza"))) && !(replaceExisting && replaceExisting()))
        return outcome;

    // QTemporaryDir replaces the XXXXXX. The folder sits in R's parent so the exchange happens
    // within one folder, and it is deleted on any throw.
    QTemporaryDir staging(QDir(parent).filePath(kStagingPrefix + QStringLiteral("XXXXXX")));
    if (!staging.isValid())
        throw StoreError(QStringLiteral("Cannot create a folder in %1").arg(parent));
    // A temporary folder is private to its maker; the edition is read by everyone.
    QFile::setPermissions(staging.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                              | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    // The staging folder is laid out like a program folder, so the edition's paths follow the same
    // rules as the workspace's own.
    const catalog::WorkspacePaths edition(staging.path());
    const QString editionData = edition.defaultDataFolder();
    const QString editionPictures = catalog::pictureFolderOf(editionData);
    if (!QDir().mkpath(editionData) || !QDir().mkpath(editionPictures))
        throw StoreError(QStringLiteral("Cannot create the folder %1").arg(editionData));

    copyDatabaseFile(workspace.workspaceDatabase(), edition.workspaceDatabase());
    const QString templateFile = QDir(workspace.bazaFolder()).filePath(QStringLiteral("OtrNormAuto1.sqlite"));
    if (QFileInfo(templateFile).isFile())
        copyDatabaseFile(templateFile, QDir(edition.bazaFolder()).filePath(QStringLiteral("OtrNormAuto1.sqlite")));
    // The live catalog database is written straight into the edition and then reduced there; the
    // workspace's file is not changed.
    store.writeCopy(QDir(editionData).filePath(store::Store::databaseFileName()));
    const QStringList pictures = pruneEditionDatabase(editionData, published);

    // A picture shown by several catalogs is copied once.
    QSet<QString> copied;
    for (const QString &stored : pictures) {
        // Files are deduplicated by lower-case file name, so two stored paths in different folders
        // with the same file name copy only the first.
        const QString name = fileNameOfStoredPath(stored);
        if (copied.contains(name.toLower()))
            continue;
        QString source;
        try {
            source = browser::picturePath(sourceData, stored);
        } catch (const StoreError &) {
            outcome.missingPictures << stored; // a name that leads out of the picture folder
            continue;
        }
        // A path that is absent, or is not a regular file, is recorded as missing and the export
        // goes on.
        if (!QFileInfo(source).isFile()) {
            outcome.missingPictures << stored;
            continue;
        }
        // A failed copy throws and ends the export; the staging folder is removed with its object.
        copyFile(source, QDir(editionPictures).filePath(name));
        copied.insert(name.toLower());
        ++outcome.pictures;
    }
    for (const QString &page : std::as_const(pages)) {
        // Pages come from the program folder, not from the data folder.
        const QString source = QDir(programFolder).filePath(page);
        if (!QFileInfo(source).isFile())
            continue;
        copyFile(source, QDir(staging.path()).filePath(page));
        outcome.pages << page;
    }
    // Carrying over after the new files are in place lets its existence check skip every name the
    // new edition made.
    if (QFileInfo(outcome.root).isDir())
        carryOver(outcome.root, staging.path());
    outcome.catalogs = int(published.size());

    QString error;
    if (!platform::exchangeFolders(staging.path(), outcome.root, &error))
        throw StoreError(QStringLiteral("Cannot put the edition into %1: %2").arg(outcome.root, error));
    // The staging folder's name now holds the earlier edition, if any; it goes with the object.
    outcome.written = true;
    return outcome;
}

} // namespace ecat::publishing
