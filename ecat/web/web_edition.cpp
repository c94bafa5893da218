/*
 * Builds a whole web edition in a hidden staging folder beside the target, then exchanges that
 * folder with the target. publishWebEdition first refuses a target that is neither empty nor an
 * earlier edition. It then copies the compiled-in reader files and has writeCatalogData write each
 * catalog's scripts and pictures through one shared PictureCache. After that it copies the
 * information pages and writes data/edition.js and the marker, and only then swaps the folders.
 * Any failure before the swap throws StoreError and leaves the target as it was, while
 * QTemporaryDir removes the staging folder.
 */
#include "web/web_edition.h"

#include "platform/file_routines.h"
#include "platform/folder_exchange.h"
#include "publishing/info_pages.h"
#include "store/store.h"
#include "store/store_error.h"
#include "web/web_catalog_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <filesystem>

namespace ecat::web {

namespace {

using store::StoreError;

// The file that tells an earlier web edition from any other folder.
const QString kMarker = QStringLiteral("ecat-web-edition.txt");
// The leading dot hides staging folders on Unix-like systems, and QTemporaryDir replaces the
// XXXXXX suffix with random characters, so two runs into the same parent do not collide.
const QString kStagingPrefix = QStringLiteral(".web-edition-in-progress-");

// The reader's files, compiled in (see assets/).
const QStringList kAssets = {QStringLiteral("index.html"), QStringLiteral("app.css"),   QStringLiteral("core.js"),
                             QStringLiteral("tree.js"),    QStringLiteral("details.js"), QStringLiteral("illustration.js"),
                             QStringLiteral("search.js"),  QStringLiteral("basket.js"),  QStringLiteral("main.js")};

// QFile::copy does not overwrite, so an existing file is removed first. A copy out of the Qt
// resource system keeps the resource's read-only permissions, so they are reset afterwards to
// owner-writable and readable by all.
void copyAsset(const QString &name, const QString &folder)
{
    const QString target = QDir(folder).filePath(name);
    QFile::remove(target);
    if (!QFile::copy(QStringLiteral(":/web/") + name, target))
        throw StoreError(QStringLiteral("Cannot write %1").arg(target));
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

// Copies an information page or its picture when the program folder has it; its name is a plain
// file name, never a path.
bool copyPage(const QString &programFolder, const QString &name, const QString &pagesFolder)
{
    // Refusing separators and a leading dot keeps a name taken from catalog data, such as "..",
    // from reaching outside programFolder or pagesFolder. An empty name means the catalog has no
    // page.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.startsWith(QLatin1Char('.')))
        return false;
    const QString source = QDir(programFolder).filePath(name);
    if (!QFileInfo(source).isFile())
        return false;
    const QString target = QDir(pagesFolder).filePath(name);
    // Several catalogs may name the same page, so a file that is already there counts as copied.
    // Each of those catalogs still gets its "page" entry, and outcome.pages lists the name once
    // per catalog.
    if (QFileInfo::exists(target))
        return true;
    if (!QFile::copy(source, target))
        throw StoreError(QStringLiteral("Cannot write %1").arg(target));
    return true;
}

// Har dictionary: number -> [name, English name, unit, English unit].
QJsonObject characteristicDictionary(store::Store &store)
{
    // The inner join leaves out any characteristic whose unit index has no EdIzm row. Keys are
    // HHar as text because JSON keys are strings, and a repeated HHar keeps the last row, since
    // insert replaces.
    QSqlQuery q = store.exec(QStringLiteral("SELECT Har.HHar, Har.NameHar, Har.NameHarEn, EdIzm.NameEdIzm, EdIzm.NameEdIzmEn "
                                            "FROM Har JOIN EdIzm ON Har.IndxEdIzm = EdIzm.IndxEdIzmE ORDER BY Har.HHar"));
    QJsonObject result;
    while (q.next())
        result.insert(q.value(0).toString(), QJsonArray{q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                                                        q.value(4).toString()});
    return result;
}

} // namespace

WebOutcome publishWebEdition(store::Store &store, const QString &programFolder, const QList<catalog::CatalogEntry> &catalogs,
                             const QString &outDir, bool english)
{
    WebOutcome outcome;
    outcome.root = QFileInfo(outDir).absoluteFilePath();
    const QDir root(outcome.root);
    // An absent or empty folder is accepted, and so is one holding the marker. A folder holding
    // only "notes.txt" is refused, so nothing unrelated is ever replaced.
    if (root.exists() && !root.isEmpty() && !QFileInfo::exists(root.filePath(kMarker)))
        throw StoreError(QStringLiteral("%1 is not empty and holds no web edition").arg(outcome.root));
    // Staging is made in the same parent as the target, so the final exchange is a rename within
    // one folder.
    const QString parent = QFileInfo(outcome.root).absolutePath();
    if (!QDir().mkpath(parent))
        throw StoreError(QStringLiteral("Cannot create the folder %1").arg(parent));

    // The staging object's destructor removes its folder on every exit, whether by return or by
    // exception.
    QTemporaryDir staging(QDir(parent).filePath(kStagingPrefix + QStringLiteral("XXXXXX")));
    if (!staging.isValid())
        throw StoreError(QStringLiteral("Cannot create a folder in %1").arg(parent));
    // A temporary folder is private to its maker; the edition is read by everyone.
    QFile::setPermissions(staging.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                              | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    const QDir edition(staging.path());
    const QString dataFolder = edition.filePath(QStringLiteral("data"));
    // One cache serves all catalogs, so a drawing shown in two catalogs is rendered once, and
    // outcome.pictures counts each rendered drawing once.
    PictureCache pictures;
    pictures.folder = edition.filePath(QStringLiteral("pictures"));
    const QString pagesFolder = edition.filePath(QStringLiteral("pages"));
    if (!QDir().mkpath(dataFolder) || !QDir().mkpath(pictures.folder) || !QDir().mkpath(pagesFolder))
        throw StoreError(QStringLiteral("Cannot create a folder in %1").arg(staging.path()));

    for (const QString &asset : kAssets)
        copyAsset(asset, staging.path());

    QJsonArray catalogList;
    for (const catalog::CatalogEntry &catalog : catalogs) {
        CatalogWritten written = writeCatalogData(store, catalog, dataFolder, pictures);
        // A catalog gets a "page" entry only when its page file really exists in the program
        // folder.
        if (copyPage(programFolder, catalog.infoPage, pagesFolder)) {
            written.summary.insert(QStringLiteral("page"), catalog.infoPage);
            outcome.pages << catalog.infoPage;
        }
        catalogList << written.summary;
        outcome.rows += written.rows;
    }
    // The maker's pages shared by all catalogs, and the pictures they show.
    QJsonArray shared;
    const QList<std::pair<QString, publishing::InfoPageKind>> sharedPages = {
        {QStringLiteral("Second.htm"), publishing::InfoPageKind::Factory},
        {QStringLiteral("Third.htm"), publishing::InfoPageKind::FactoryProducts}};
    for (const auto &[name, kind] : sharedPages)
        if (copyPage(programFolder, name, pagesFolder)) {
            // Each shared entry is a pair: [file name, caption for its kind].
            shared << QJsonArray{name, publishing::infoPageCaption(kind)};
            outcome.pages << name;
        }
    // These are the pictures the shared pages show. A picture that is absent is skipped without
    // error.
    for (const QString &picture : {QStringLiteral("ZG.jpg"), QStringLiteral("VTV.jpg")})
        copyPage(programFolder, picture, pagesFolder);

    // "lang" sets the language the reader opens in. "har" lets rows refer to characteristics by
    // number.
    const QJsonObject summary{{QStringLiteral("lang"), english ? QStringLiteral("en") : QStringLiteral("ru")},
                              {QStringLiteral("catalogs"), catalogList},
                              {QStringLiteral("har"), characteristicDictionary(store)},
                              {QStringLiteral("pages"), shared}};
    writeDataScript(QDir(dataFolder).filePath(QStringLiteral("edition.js")), QStringLiteral("edition"),
                    QJsonDocument(summary).toJson(QJsonDocument::Compact));
    // The marker is what lets a later run accept this folder as an earlier edition at the
    // emptiness check.
    QFile marker(edition.filePath(kMarker));
    if (!marker.open(QIODevice::WriteOnly) || marker.write("web edition\n") < 0)
        throw StoreError(QStringLiteral("Cannot write %1").arg(marker.fileName()));
    marker.close();

    outcome.catalogs = int(catalogs.size());
    outcome.pictures = int(pictures.rendered.size());
    outcome.missingPictures = pictures.missing;
    // The size is measured in staging, before the swap, so it covers exactly the new edition.
    outcome.bytes = platform::folderSize(staging.path());

    QString error;
    // After a successful exchange, the staging path holds the earlier edition, and QTemporaryDir
    // deletes it when the function returns.
    if (!platform::exchangeFolders(staging.path(), outcome.root, &error))
        throw StoreError(QStringLiteral("Cannot put the edition into %1: %2").arg(outcome.root, error));
    // The staging name now holds the earlier edition, if any; it goes with the object.
    return outcome;
}

} // namespace ecat::web
