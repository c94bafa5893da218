#include "exchange/text_import.h"

#include "catalog/pending_pictures.h"
#include "picture/picture_export.h"
#include "platform/replacing_file.h"
#include "store/numbering.h"
#include "store/prepared_statement.h"
#include "store/store.h"
#include "store/store_error.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <limits>

namespace ecat::exchange {

using store::quoteIdentifier;
using store::StoreError;

namespace {

// A picture step: a part line whose picture number differs from the one before.
struct PictureStep {
    qsizetype record;
    QString file; // empty: none chosen
};

QList<PictureStep> pictureSteps(const Listing &listing, const TextImportOptions &options)
{
    QList<PictureStep> steps;
    QString last;
    for (qsizetype i = 0; i < listing.records.size(); ++i) {
        const ListingRecord &record = listing.records[i];
        if (record.isGroup() || record.pictureNumber.isEmpty() || record.quantity.isEmpty()
            || record.pictureNumber == last)
            continue;
        QString file;
        if (options.importPictures && options.choosePicture)
            file = options.choosePicture(record.pictureNumber);
        steps << PictureStep{i, file};
        last = record.pictureNumber;
    }
    return steps;
}

// The same source file chosen for several picture numbers is stored once.
QString sourceKey(const QString &file)
{
    const QFileInfo info(file);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

// Room for every distinct picture before any is written: stored again by our encoder a picture
// may grow, so twice its size and a margin are asked for.
void requireRoomFor(const QList<PictureStep> &steps, const QString &pictureFolder)
{
    QSet<QString> seen;
    qint64 needed = 0;
    for (const PictureStep &step : steps) {
        if (step.file.isEmpty() || seen.contains(sourceKey(step.file)))
            continue;
        seen.insert(sourceKey(step.file));
        needed += 2 * QFileInfo(step.file).size();
    }
    if (!platform::hasRoomFor(pictureFolder, needed))
        throw store::DiskFull();
}

} // namespace

QString pictureStem(const QString &fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    const QString suffix = QFileInfo(name).suffix();
    if (suffix.isEmpty())
        return name;
    return name.left(name.indexOf(QLatin1Char('.') + suffix));
}

// The node the groups go under: none in an empty tree. Throws when a tree with rows has no such node.
static std::optional<int> startParentOf(store::Store &store, const QString &tree, const std::optional<int> &startChild, bool *emptyTree)
{
    *emptyTree = !store.scalar(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(tree)).isValid();
    if (*emptyTree)
        return std::nullopt;
    if (!startChild)
        throw StoreError(QStringLiteral("Не выбран узел, под который импортируется структура."));
    if (!store.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE Child = :c").arg(tree), {{QStringLiteral("c"), *startChild}}).isValid())
        throw StoreError(QStringLiteral("Узла %1 больше нет в дереве.").arg(*startChild));
    return startChild;
}

TextImportResult importListing(store::Store &store, const TextImportTarget &target, const Listing &listing,
                               const TextImportOptions &options, int currentGroup)
{
    // Its statements are prepared on the connection, outside the store's own error mapping.
    if (store.isReadOnly())
        throw store::ReadOnlyCatalog();
    const schema::CatalogTables tables = schema::checkedCatalogTables(target.tables);
    const QString tree = quoteIdentifier(tables.tree);
    bool emptyTree = false;
    // Checked before any picture is asked for, and again under the write lock.
    startParentOf(store, tree, target.startChild, &emptyTree);
    const QList<PictureStep> steps = pictureSteps(listing, options);
    const bool storesPictures = std::any_of(steps.begin(), steps.end(), [](const PictureStep &s) { return !s.file.isEmpty(); });
    if (storesPictures && !QDir().mkpath(target.pictureFolder))
        throw StoreError(QStringLiteral("Не удалось создать папку рисунков %1").arg(target.pictureFolder));
    if (storesPictures)
        requireRoomFor(steps, target.pictureFolder);

    // Files stay only with a committed import.
    catalog::PendingPictures pending(target.pictureFolder);
    store::Transaction transaction(store);
    if (storesPictures)
        catalog::removeAbandonedPictures(store, target.pictureFolder);

    const int startParent = startParentOf(store, tree, target.startChild, &emptyTree).value_or(-1);
    // Parts before the listing's first group go under the previous import's group while that
    // row is still in the tree, else under the start node: never under a row that is gone.
    if (!store.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE Child = :c").arg(tree), {{QStringLiteral("c"), currentGroup}})
             .isValid())
        currentGroup = startParent;
    const QVariant largest = store.scalar(QStringLiteral("SELECT MAX(Child) FROM %1").arg(tree));
    if (!largest.isNull() && largest.toLongLong() + listing.records.size() > std::numeric_limits<int>::max())
        throw StoreError(QStringLiteral("В дереве не осталось номеров для %1 строк.").arg(listing.records.size()));
    int nextChild = largest.isNull() ? 0 : largest.toInt() + 1;
    int nextPicture = store::nextPictureNumber(store);

    QSqlQuery insertRow = store::prepareStatement(store, QStringLiteral("INSERT INTO %1 (Child, Parent, NameSys, NameSysEn, Obozn, FNN, Kol) "
                                                         "VALUES (?, ?, ?, ?, ?, ?, ?)").arg(tree));
    QSqlQuery insertLink = store::prepareStatement(store, QStringLiteral("INSERT INTO %1 (ChildD, FNNRDL, NameRis, NmRis) VALUES (?, ?, ?, ?)")
                                               .arg(quoteIdentifier(tables.pictureLinks)));
    QSqlQuery insertRis = store::prepareStatement(store, QStringLiteral("INSERT INTO RisLink (NmRis, PathRis) VALUES (?, ?)"));

    TextImportResult result;
    result.rows.reserve(listing.records.size());
    QString groupName;
    qsizetype nextStep = 0;
    QHash<QString, int> storedSources; // source file → its picture number
    for (qsizetype i = 0; i < listing.records.size(); ++i) {
        const ListingRecord &record = listing.records[i];
        browser::TreeRow row;
        row.child = nextChild++;
        // The first row of an empty tree stands at the top level whatever its kind.
        if (emptyTree && result.rows.isEmpty())
            row.parent = -1;
        else
            row.parent = record.isGroup() ? startParent : currentGroup;
        row.nameSys = record.name;
        row.nameSysEn = record.nameEn;
        row.obozn = record.designation;
        row.fnn = schema::itemKey(record.name, record.designation);
        row.kol = record.quantity;
        store::runPrepared(insertRow, {row.child, row.parent, row.nameSys, row.nameSysEn, row.obozn, row.fnn, row.kol});
        result.rows << row;
        if (record.isGroup()) {
            currentGroup = row.child;
            groupName = record.name;
            continue;
        }
        if (nextStep >= steps.size() || steps[nextStep].record != i)
            continue;
        const QString file = steps[nextStep++].file;
        QString shownFile = kNoPictureText;
        if (!file.isEmpty()) {
            const QFileInfo chosen(file);
            const auto already = storedSources.constFind(sourceKey(file));
            if (already != storedSources.cend()) {
                // Another picture number showing the same file: a link to the stored copy.
                store::runPrepared(insertLink, {currentGroup, schema::itemKey(groupName, QString()), pictureStem(chosen.fileName()), *already});
            } else {
                const QString extension = chosen.suffix().isEmpty() ? QString() : QLatin1Char('.') + chosen.suffix();
                const int number = nextPicture++;
                const QString stored = QStringLiteral("R%1%2").arg(number).arg(extension);
                if (QFileInfo::exists(QDir(target.pictureFolder).filePath(stored)))
                    throw StoreError(QStringLiteral("В папке рисунков уже есть файл %1, не записанный в RisLink.").arg(stored));
                store::runPrepared(insertLink, {currentGroup, schema::itemKey(groupName, QString()), pictureStem(chosen.fileName()), number});
                store::runPrepared(insertRis, {number, QString(QStringLiteral("..\\Ris\\") + stored)});
                const QString path = pending.note(stored);
                QString error;
                if (!picture::storePictureAs(file, path, &error)) {
                    if (!platform::hasRoomFor(target.pictureFolder, 0))
                        throw store::DiskFull();
                    throw StoreError(QStringLiteral("Рисунок %1 не записан: %2").arg(file, error));
                }
                storedSources.insert(sourceKey(file), number);
                ++result.picturesStored;
            }
            shownFile = chosen.fileName();
        }
        result.reportLines << groupName + QStringLiteral("  рис.") + record.pictureNumber + QStringLiteral(",  файл - ") + shownFile;
    }
    transaction.commit();
    pending.committed();
    result.currentGroup = currentGroup;
    return result;
}

} // namespace ecat::exchange
