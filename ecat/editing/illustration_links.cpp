/*
 * Reads and changes the pictures attached to a tree row. Illustrations go through NmRis of the
 * catalog's link table, and external-view and installation-site pictures through NmRisKat and
 * NmRisUst of the same table; RisLink maps every number to its stored file path. Commands that
 * store a file construct a PictureFolderWrite before their Transaction, write rows and the file
 * inside it, and call committed() only after the commit, so a throw undoes both. Each command that
 * may drop positions puts the question through askIfNeeded before its transaction opens, and
 * detachInside then does the detaching inside it.
 */
#include "editing/illustration_links.h"

#include "catalog/catalog_register.h"
#include "catalog/pending_pictures.h"
#include "catalog/workspace.h"
#include "browser/illustration.h"
#include "editing/illustration_files.h"
#include "store/numbering.h"
#include "store/store.h"
#include "store/store_error.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace ecat::editing {

using store::Params;
using store::quoteIdentifier;

namespace {

QString linksOf(const schema::CatalogTables &tables)
{
    return schema::quotedCatalogTable(tables.pictureLinks);
}

QString positionsOf(const schema::CatalogTables &tables)
{
    return schema::quotedCatalogTable(tables.positions);
}

// Columns are read by position, so every query passed here must select NmRis, PathRis, NameRis,
// NameRisEn and ChildD in that order.
QList<AttachedIllustration> readList(QSqlQuery q)
{
    QList<AttachedIllustration> list;
    while (q.next())
        list << AttachedIllustration{q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(),
                                     q.value(3).toString(), q.value(4).toInt()};
    return list;
}

// The picture's extension as the file dialog gives it, dot included ("" for none).
QString extensionOf(const QString &sourceFile)
{
    const QString name = QFileInfo(sourceFile).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot at index 0 (a name like ".png") gives no extension; "a.b.JPG" gives ".JPG", with its
    // case kept.
    return dot <= 0 ? QString() : name.mid(dot);
}

// The registered path is relative with backslashes: "R12.png" is registered as "..\Ris\R12.png",
// which pictureFile resolves back.
QString storedPathOf(const QString &fileName) { return QStringLiteral("..\\Ris\\") + fileName; }

void requireSource(const QString &sourceFile)
{
    // A name of only spaces counts as no choice and gets the user-facing refusal; a name that is
    // not an existing regular file is a StoreError instead.
    if (sourceFile.trimmed().isEmpty())
        throw IllustrationRefused(kNoPictureChosenText);
    if (!QFileInfo(sourceFile).isFile())
        throw store::StoreError(QStringLiteral("Файл рисунка не найден: %1").arg(sourceFile));
}

// Other attachments of the number in this catalog's link table: 0 when it is attached once.
int otherAttachments(store::Store &store, const schema::CatalogTables &tables, int number)
{
    // The HAVING clause returns no row when the number appears once or not at all, so the invalid
    // QVariant maps to 0. Above that the total count is returned, three rows giving 3, and callers
    // only compare it with 0.
    const QVariant count = store.scalar(QStringLiteral("SELECT Count(NmRis) FROM %1 WHERE NmRis = :n GROUP BY NmRis "
                                                       "HAVING Count(NmRis) > 1")
                                            .arg(linksOf(tables)),
                                        {{QStringLiteral("n"), number}});
    return count.isValid() ? count.toInt() : 0;
}

std::optional<qint64> linkRowWith(store::Store &store, const schema::CatalogTables &tables, const IllustratedItem &item,
                                  int number)
{
    // With duplicate rows for the same occurrence and number, the earliest by rowid is the one
    // detached.
    const QVariant row = store.scalar(QStringLiteral("SELECT rowid FROM %1 WHERE ChildD = :child AND FNNRDL = :key "
                                                     "AND NmRis = :n ORDER BY rowid LIMIT 1")
                                          .arg(linksOf(tables)),
                                      {{QStringLiteral("child"), item.child}, {QStringLiteral("key"), item.key},
                                       {QStringLiteral("n"), number}});
    if (!row.isValid())
        return std::nullopt;
    return row.toLongLong();
}

std::optional<qint64> firstLinkRow(store::Store &store, const schema::CatalogTables &tables, const IllustratedItem &item)
{
    // Any row of the occurrence, whatever picture it carries, the earliest by rowid.
    const QVariant row = store.scalar(QStringLiteral("SELECT rowid FROM %1 WHERE ChildD = :child AND FNNRDL = :key "
                                                     "ORDER BY rowid LIMIT 1")
                                          .arg(linksOf(tables)),
                                      {{QStringLiteral("child"), item.child}, {QStringLiteral("key"), item.key}});
    if (!row.isValid())
        return std::nullopt;
    return row.toLongLong();
}

// The detachment itself, inside the caller's transaction; the answer was taken before.
bool detachInside(store::Store &store, const schema::CatalogTables &tables, const IllustratedItem &item, int number,
                  bool dropPositions)
{
    // Counted before the row is touched, since forgetting the number would lower the count.
    const int others = otherAttachments(store, tables, number);
    const std::optional<qint64> row = linkRowWith(store, tables, item, number);
    if (!row)
        return false;
    const QString links = linksOf(tables);
    const Params at{{QStringLiteral("row"), *row}};
    // Forgetting clears the illustration and both captions but keeps the row, together with any
    // side pictures it holds.
    const QString forget = QStringLiteral("UPDATE %1 SET NameRis = NULL, NameRisEn = NULL, NmRis = NULL WHERE rowid = :row")
                               .arg(links);
    // The only attachment: the row stays, and the positions on this drawing (RisL) go only when
    // the earlier answer was yes.
    if (others == 0) {
        store.exec(forget, at);
        if (dropPositions)
            store.exec(QStringLiteral("DELETE FROM %1 WHERE RisL = :n").arg(positionsOf(tables)),
                       {{QStringLiteral("n"), number}});
        return true;
    }
    // The expression yields true only when both side columns are NULL, so toBool() chooses
    // deletion just then.
    const QVariant sides = store.scalar(
        QStringLiteral("SELECT NmRisKat IS NULL AND NmRisUst IS NULL FROM %1 WHERE rowid = :row").arg(links), at);
    if (sides.toBool())
        store.exec(QStringLiteral("DELETE FROM %1 WHERE rowid = :row").arg(links), at);
    else
        store.exec(forget, at);
    return true;
}

bool askIfNeeded(store::Store &store, const schema::CatalogTables &tables, const IllustratedItem &item,
                 std::optional<int> current, const DropPositionsQuestion &dropPositions)
{
    // Short-circuits: with no current illustration, no callback, or a drawing attached elsewhere
    // too, the callback is never called, so the user is asked only when the answer will be used.
    return current && dropPositions && detachAsksAboutPositions(store, tables, item, *current) && dropPositions();
}

QString sideColumn(PictureKind kind)
{
    // Any kind other than ExternalView, Illustration included, maps to the installation-site
    // column.
    return kind == PictureKind::ExternalView ? QStringLiteral("NmRisKat") : QStringLiteral("NmRisUst");
}

// Whether a link row of any catalog, other than the given one, shows picture `number` in any role.
bool pictureShownElsewhere(store::Store &store, const schema::CatalogTables &tables, qint64 exceptRow, int number)
{
    QStringList linkTables;
    // Only registered catalogs whose link table name passes the schema check and exists are
    // searched.
    for (const catalog::CatalogEntry &entry : catalog::listCatalogs(store))
        if (schema::isCatalogTableName(entry.tables.pictureLinks) && store.tableExists(entry.tables.pictureLinks))
            linkTables << entry.tables.pictureLinks;
    // This catalog's own table is searched even when it is not in the list, so the row being
    // changed is always excluded where it lives.
    if (!linkTables.contains(tables.pictureLinks))
        linkTables << tables.pictureLinks;
    for (const QString &table : std::as_const(linkTables)) {
        // In the own table the row being cleared is excluded; otherwise its own reference would
        // always count as another.
        const bool same = table == tables.pictureLinks;
        const QVariant found = store.scalar(
            QStringLiteral("SELECT 1 FROM %1 WHERE (NmRis = :n OR NmRisKat = :n OR NmRisUst = :n)%2 LIMIT 1")
                .arg(quoteIdentifier(table), same ? QStringLiteral(" AND rowid <> :row") : QString()),
            same ? Params{{QStringLiteral("n"), number}, {QStringLiteral("row"), exceptRow}}
                 : Params{{QStringLiteral("n"), number}});
        if (found.isValid())
            return true;
    }
    return false;
}

} // namespace

QString kindLetter(PictureKind kind)
{
    switch (kind) {
    case PictureKind::Illustration:
        return QStringLiteral("R");
    case PictureKind::ExternalView:
        return QStringLiteral("G");
    case PictureKind::InstallationSite:
        return QStringLiteral("U");
    }
    // Reached only for a value outside the enum, which gives an empty letter.
    return QString();
}

QList<AttachedIllustration> ownIllustrations(store::Store &store, const schema::CatalogTables &tables,
                                             const IllustratedItem &item)
{
    // DISTINCT folds duplicate link rows of one number; the inner join drops link rows with a NULL
    // NmRis or a number that has no RisLink row.
    return readList(store.exec(QStringLiteral("SELECT DISTINCT L.NmRis, R.PathRis, L.NameRis, L.NameRisEn, L.ChildD "
                                              "FROM %1 L JOIN RisLink R ON L.NmRis = R.NmRis "
                                              "WHERE L.FNNRDL = :key AND L.ChildD = :child ORDER BY L.NmRis")
                                   .arg(linksOf(tables)),
                               {{QStringLiteral("key"), item.key}, {QStringLiteral("child"), item.child}}));
}

QList<AttachedIllustration> sameItemIllustrations(store::Store &store, const schema::CatalogTables &tables,
                                                  const QString &key)
{
    // Ordered by number and then ChildD, so one number attached to two occurrences gives two
    // entries.
    return readList(store.exec(QStringLiteral("SELECT DISTINCT L.NmRis, R.PathRis, L.NameRis, L.NameRisEn, L.ChildD "
                                              "FROM %1 L JOIN RisLink R ON L.NmRis = R.NmRis "
                                              "WHERE L.FNNRDL = :key ORDER BY L.NmRis, L.ChildD")
                                   .arg(linksOf(tables)),
                               {{QStringLiteral("key"), key}}));
}

Captions proposedCaptions(const QString &name, const QString &designation, const QString &nameEn,
                          const QString &designationEn)
{
    // The designation "_" counts as none: name "Pump" with designation "_" gives "Pump", with
    // "A-1" gives "Pump A-1". On the English side only an empty designation is treated this way.
    const bool none = designation == QLatin1String("_") || designation.isEmpty();
    return {none ? name : name + QLatin1Char(' ') + designation,
            designationEn.isEmpty() ? nameEn : nameEn + QLatin1Char(' ') + designationEn};
}

bool detachAsksAboutPositions(store::Store &store, const schema::CatalogTables &tables, const IllustratedItem &item,
                              int number)
{
    // True only when the number has at most one link row in this table and that row belongs to
    // this occurrence.
    return otherAttachments(store, tables, number) == 0 && linkRowWith(store, tables, item, number).has_value();
}

bool detachIllustration(store::Store &store, const schema::CatalogTables &tables, const IllustratedItem &item,
                        int number, const DropPositionsQuestion &dropPositions)
{
    // The answer is fixed before the transaction; if detachInside then finds the number shared, it
    // ignores it.
    const bool drop = askIfNeeded(store, tables, item, number, dropPositions);
    store::Transaction transaction(store);
    const bool detached = detachInside(store, tables, item, number, drop);
    transaction.commit();
    return detached;
}

AttachResult replaceIllustration(store::Store &store, const schema::CatalogTables &tables, const IllustratedItem &item,
                                 const QString &sourceFile, const Captions &captions, std::optional<int> current,
                                 const DropPositionsQuestion &dropPositions)
{
    // Checked before the question and before any write, so an empty choice is refused with nothing
    // asked.
    requireSource(sourceFile);
    const bool drop = askIfNeeded(store, tables, item, current, dropPositions);
    // Destroyed after the Transaction, so on a throw the rows roll back first and then the folder
    // is put back.
    PictureFolderWrite files(store, catalog::pictureFolderOf(store.dataFolder()));
    store::Transaction transaction(store);
    catalog::removeAbandonedPictures(store, files.folder());
    // The shown illustration is detached with the user's answer, then every remaining own one
    // without dropping positions, so the occurrence holds no illustration before the new one is
    // set.
    if (current)
        detachInside(store, tables, item, *current, drop);
    for (const AttachedIllustration &other : ownIllustrations(store, tables, item))
        detachInside(store, tables, item, other.number, false);

    // A child's position names the drawing to keep, so a replaced drawing keeps its positions.
    const QVariant reused = store.scalar(
        QStringLiteral("SELECT P.RisL FROM %1 T JOIN %2 P ON P.ChildL = T.Child WHERE T.Parent = :child "
                       "ORDER BY T.rowid, P.rowid LIMIT 1")
            .arg(schema::quotedCatalogTable(tables.tree), positionsOf(tables)),
        {{QStringLiteral("child"), item.child}});
    AttachResult result;
    // A NULL RisL counts as no position, and a new number is drawn.
    result.reusedNumber = reused.isValid() && !reused.isNull();
    result.number = result.reusedNumber ? reused.toInt() : store::nextPictureNumber(store);
    // Number 37 with source "scan.jpg" gives "R37.jpg"; a source without an extension gives "R37".
    result.fileName = QStringLiteral("R") + QString::number(result.number) + extensionOf(sourceFile);
    // Stored before any RisLink or link row write; its throw leaves both the tables and the folder
    // to roll back.
    files.store(sourceFile, result.fileName);
    const Params number{{QStringLiteral("n"), result.number}, {QStringLiteral("path"), storedPathOf(result.fileName)}};
    // The registered path follows the new file, so the new drawing is the one shown; a file of
    // the old extension is left to the picture clean-up.
    if (store.scalar(QStringLiteral("SELECT 1 FROM RisLink WHERE NmRis = :n"), {{QStringLiteral("n"), result.number}})
            .isValid())
        store.exec(QStringLiteral("UPDATE RisLink SET PathRis = :path WHERE NmRis = :n"), number);
    else
        store.exec(QStringLiteral("INSERT INTO RisLink (NmRis, PathRis) VALUES (:n, :path)"), number);

    const QString links = linksOf(tables);
    // An empty or all-space Russian caption is stored as "_"; any other caption goes through
    // fittedText untrimmed.
    const Params values{{QStringLiteral("ru"), captions.ru.trimmed().isEmpty() ? QStringLiteral("_") : schema::fittedText(captions.ru)},
                        {QStringLiteral("en"), schema::fittedText(captions.en)},
                        {QStringLiteral("n"), result.number},
                        {QStringLiteral("child"), item.child},
                        {QStringLiteral("key"), item.key}};
    // The earliest link row is reused, keeping any side pictures it holds; the UPDATE binds only
    // the row, the captions and the number, so child and key are removed.
    if (const std::optional<qint64> row = firstLinkRow(store, tables, item)) {
        Params at = values;
        at.insert(QStringLiteral("row"), *row);
        at.remove(QStringLiteral("child"));
        at.remove(QStringLiteral("key"));
        store.exec(QStringLiteral("UPDATE %1 SET NameRis = :ru, NameRisEn = :en, NmRis = :n WHERE rowid = :row").arg(links), at);
    } else {
        store.exec(QStringLiteral("INSERT INTO %1 (ChildD, FNNRDL, NameRis, NameRisEn, NmRis) "
                                  "VALUES (:child, :key, :ru, :en, :n)")
                       .arg(links),
                   values);
    }
    // If the commit throws, committed() is never reached and the folder's destructor removes the
    // new file and restores a set-aside one.
    transaction.commit();
    files.committed();
    return result;
}

void attachSameItemIllustration(store::Store &store, const schema::CatalogTables &tables, const IllustratedItem &item,
                                int number, const Captions &captions, std::optional<int> current,
                                const DropPositionsQuestion &dropPositions)
{
    // Checked before asking, so a duplicate is refused with no question, and again inside the
    // transaction before anything is written.
    if (linkRowWith(store, tables, item, number))
        throw IllustrationRefused(kAlreadyAttachedText);
    const bool drop = askIfNeeded(store, tables, item, current, dropPositions);
    store::Transaction transaction(store);
    if (linkRowWith(store, tables, item, number))
        throw IllustrationRefused(kAlreadyAttachedText);
    if (current)
        detachInside(store, tables, item, *current, drop);
    // A new link row is always inserted, even when the occurrence has a row holding side pictures;
    // captions are not defaulted to "_" here, and RisLink is not touched.
    store.exec(QStringLiteral("INSERT INTO %1 (ChildD, FNNRDL, NmRis, NameRis, NameRisEn) VALUES (:child, :key, :n, :ru, :en)")
                   .arg(linksOf(tables)),
               {{QStringLiteral("child"), item.child},
                {QStringLiteral("key"), item.key},
                {QStringLiteral("n"), number},
                {QStringLiteral("ru"), schema::fittedText(captions.ru)},
                {QStringLiteral("en"), schema::fittedText(captions.en)}});
    transaction.commit();
}

std::optional<SidePictureRef> sidePicture(store::Store &store, const schema::CatalogTables &tables,
                                          const IllustratedItem &item, PictureKind kind)
{
    // The LEFT JOIN keeps the number even when RisLink has no row for it; the stored path then
    // comes back empty.
    QSqlQuery q = store.exec(QStringLiteral("SELECT L.%2, R.PathRis FROM %1 L LEFT JOIN RisLink R ON L.%2 = R.NmRis "
                                            "WHERE L.ChildD = :child AND L.FNNRDL = :key ORDER BY L.rowid LIMIT 1")
                                 .arg(linksOf(tables), sideColumn(kind)),
                             {{QStringLiteral("child"), item.child}, {QStringLiteral("key"), item.key}});
    // Only the first link row by rowid is looked at; a NULL side column there means no picture,
    // even if a later row holds one.
    if (!q.next() || q.value(0).isNull())
        return std::nullopt;
    return SidePictureRef{q.value(0).toInt(), q.value(1).toString()};
}

int saveSidePicture(store::Store &store, const schema::CatalogTables &tables, const IllustratedItem &item,
                    PictureKind kind, const QString &sourceFile)
{
    requireSource(sourceFile);
    PictureFolderWrite files(store, catalog::pictureFolderOf(store.dataFolder()));
    store::Transaction transaction(store);
    catalog::removeAbandonedPictures(store, files.folder());
    const QString links = linksOf(tables);
    const QString column = sideColumn(kind);
    const std::optional<qint64> row = firstLinkRow(store, tables, item);
    QVariant number;
    if (row)
        number = store.scalar(QStringLiteral("SELECT %2 FROM %1 WHERE rowid = :row").arg(links, column),
                              {{QStringLiteral("row"), *row}});
    // With no link row or a NULL side column the picture takes a new number; otherwise the number
    // is kept, so only the file's extension may change.
    const bool fresh = !number.isValid() || number.isNull();
    const int n = fresh ? store::nextPictureNumber(store) : number.toInt();
    // ExternalView number 8 from "view.bmp" gives "G8.bmp".
    const QString fileName = kindLetter(kind) + QString::number(n) + extensionOf(sourceFile);
    files.store(sourceFile, fileName);
    const Params registered{{QStringLiteral("n"), n}, {QStringLiteral("path"), storedPathOf(fileName)}};
    // Updated or inserted, so a kept number whose RisLink row is missing gets one again.
    if (store.scalar(QStringLiteral("SELECT 1 FROM RisLink WHERE NmRis = :n"), {{QStringLiteral("n"), n}}).isValid())
        store.exec(QStringLiteral("UPDATE RisLink SET PathRis = :path WHERE NmRis = :n"), registered);
    else
        store.exec(QStringLiteral("INSERT INTO RisLink (NmRis, PathRis) VALUES (:n, :path)"), registered);
    // A kept number is already on the row, so only a fresh one is written; with no row, a row
    // holding just this side picture is inserted.
    if (row && fresh)
        store.exec(QStringLiteral("UPDATE %1 SET %2 = :n WHERE rowid = :row").arg(links, column),
                   {{QStringLiteral("n"), n}, {QStringLiteral("row"), *row}});
    else if (!row)
        store.exec(QStringLiteral("INSERT INTO %1 (ChildD, FNNRDL, %2) VALUES (:child, :key, :n)").arg(links, column),
                   {{QStringLiteral("child"), item.child}, {QStringLiteral("key"), item.key}, {QStringLiteral("n"), n}});
    transaction.commit();
    files.committed();
    return n;
}

bool deleteSidePicture(store::Store &store, const schema::CatalogTables &tables, const IllustratedItem &item,
                       PictureKind kind)
{
    store::Transaction transaction(store);
    const QString links = linksOf(tables);
    const QString column = sideColumn(kind);
    const std::optional<qint64> row = firstLinkRow(store, tables, item);
    // Both early returns come before any write inside the transaction.
    if (!row)
        return false;
    const QVariant number = store.scalar(QStringLiteral("SELECT %2 FROM %1 WHERE rowid = :row").arg(links, column),
                                         {{QStringLiteral("row"), *row}});
    if (!number.isValid() || number.isNull())
        return false;
    const int n = number.toInt();
    QString file;
    // The file and its RisLink row are kept when any other link row, in any catalog and any role,
    // still shows the number.
    if (!pictureShownElsewhere(store, tables, *row, n)) {
        const QVariant path = store.scalar(QStringLiteral("SELECT PathRis FROM RisLink WHERE NmRis = :n"),
                                           {{QStringLiteral("n"), n}});
        if (path.isValid()) {
            try {
                file = pictureFile(store, path.toString());
            } catch (const store::StoreError &) {
                // A stored name outside the picture folder: its row goes, no file is touched.
            }
            // The RisLink row goes even when the stored path could not be resolved; the file name
            // then stays empty and no file is removed.
            store.exec(QStringLiteral("DELETE FROM RisLink WHERE NmRis = :n"), {{QStringLiteral("n"), n}});
        }
    }
    store.exec(QStringLiteral("UPDATE %1 SET %2 = NULL WHERE rowid = :row").arg(links, column),
               {{QStringLiteral("row"), *row}});
    transaction.commit();
    // Only once nothing refers to it any more.
    if (!file.isEmpty())
        QFile::remove(file);
    return true;
}

QString pictureFile(store::Store &store, const QString &storedPath)
{
    // Resolution against the data folder, and the check that the result lies inside the picture
    // folder, are left to browser::picturePath.
    return browser::picturePath(store.dataFolder(), storedPath);
}

} // namespace ecat::editing
