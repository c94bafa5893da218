/*
 * Reads a catalog's picture links and position hotspots through the store, and turns stored
 * picture paths into files inside the picture folder. Table names come from CatalogTables and are
 * quoted into the SQL, while values are bound as parameters. Each lookup takes the first matching
 * row by rowid. picturePath checks the stored name before resolving it on disk and checks the
 * resolved file afterwards, throwing StoreError instead of returning a path outside the folder.
 */
#include "browser/illustration.h"

#include "catalog/workspace.h"
#include "platform/contained_path.h"
#include "store/store.h"
#include "store/store_error.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <cmath>

namespace ecat::browser {

namespace {

std::optional<int> optionalInt(const QVariant &value)
{
    // A null column gives no value rather than 0.
    if (value.isNull())
        return std::nullopt;
    return value.toInt();
}

// Under the default rounding mode, nearbyint rounds halves to even: 2.5 gives 2 and 3.5 gives 4.
int roundHalfEven(double value) { return int(std::nearbyint(value)); }

// Older catalogs were made on a system that ignores letter case, so "r12.JPG" may stand for the
// file "R12.jpg". The exact name wins; otherwise the first name in sorted order that matches.
QString fileNameIgnoringCase(const QDir &folder, const QString &name)
{
    if (QFileInfo::exists(folder.filePath(name)))
        return name;
    // Hidden and system files are listed too. Sorting by name makes the first case-insensitive
    // match the same on every run; with no match, the name is returned unchanged.
    const QStringList entries = folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    return name;
}

} // namespace

std::optional<IllustrationRef> illustrationOf(store::Store &store, const schema::CatalogTables &tables, int child)
{
    const QString links = schema::quotedCatalogTable(tables.pictureLinks);
    QSqlQuery q = store.exec(QStringLiteral("SELECT RDL.NameRis, RL.NmRis, RL.PathRis, RDL.NameRisEn FROM %1 RDL "
                                            "JOIN RisLink RL ON RDL.NmRis = RL.NmRis WHERE RDL.ChildD = :child "
                                            "ORDER BY RDL.rowid LIMIT 1")
                                 .arg(links),
                             {{QStringLiteral("child"), child}});
    // Only the first joined row is looked at. If its PathRis is null, there is no illustration,
    // even when a later link has a path.
    if (!q.next() || q.value(2).isNull())
        return std::nullopt;
    return IllustrationRef{q.value(1).toInt(), q.value(2).toString(), q.value(0).toString(), q.value(3).toString()};
}

QString picturePath(const QString &dataFolder, const QString &storedPath)
{
    QString path = storedPath;
    // Backslashes become slashes first, so the prefix is found in either spelling and with any
    // letter case: "..\Ris\r12.jpg" leaves "r12.jpg".
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    static const QString prefix = QStringLiteral("../Ris/");
    const QString name = path.startsWith(prefix, Qt::CaseInsensitive) ? path.mid(prefix.size()) : path;
    // A plain file name: "a..b.jpg" is one, ".." and "sub/x.jpg" are not.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String("..") || name == QLatin1String(".")
        || name.contains(QChar(0)))
        throw store::StoreError(QStringLiteral("Недопустимый путь к рисунку: %1").arg(storedPath));
    const QDir folder(catalog::pictureFolderOf(dataFolder));
    const QString file = folder.filePath(fileNameIgnoringCase(folder, name));
    // A symbolic link in the picture folder must not lead out of it.
    if (!platform::liesInside(file, folder.path()))
        throw store::StoreError(QStringLiteral("Недопустимый путь к рисунку: %1").arg(storedPath));
    return file;
}

QList<Position> positionsOf(store::Store &store, const schema::CatalogTables &tables, int illustration)
{
    const QString positions = schema::quotedCatalogTable(tables.positions);
    QSqlQuery q = store.exec(QStringLiteral("SELECT rowid, RisL, FNNL, ChildL, Poz, NameSysL, X1, X2, Y1, Y2 FROM %1 "
                                            "WHERE RisL = :picture ORDER BY rowid")
                                 .arg(positions),
                             {{QStringLiteral("picture"), illustration}});
    QList<Position> result;
    while (q.next()) {
        Position p;
        p.rowId = q.value(0).toLongLong();
        p.illustration = q.value(1).toInt();
        p.itemKey = q.value(2).toString();
        p.child = optionalInt(q.value(3));
        p.number = q.value(4).toString();
        p.hint = q.value(5).toString();
        p.x1 = optionalInt(q.value(6));
        p.x2 = optionalInt(q.value(7));
        p.y1 = optionalInt(q.value(8));
        p.y2 = optionalInt(q.value(9));
        result << p;
    }
    return result;
}

QPoint labelTopLeft(const Position &position, double scaleX, double scaleY, QSizeF label, QPointF offset)
{
    // All four coordinates are dereferenced, so the position must be complete(). Example: x2 40 at
    // scale 2 gives 20. With x1 10 ≤ 40, left is 20; with x1 50, a 30-wide label gives 20 − 30 =
    // −10. Equal y values put the label above, because that test is strict.
    const double x2 = *position.x2 / scaleX;
    const double y2 = *position.y2 / scaleY;
    const double left = *position.x1 <= *position.x2 ? x2 + offset.x() : x2 - label.width() + offset.x();
    const double top = *position.y1 < *position.y2 ? y2 + offset.y() : y2 - label.height() + offset.y();
    return {roundHalfEven(left), roundHalfEven(top)};
}

std::optional<QString> sidePictureOf(store::Store &store, const schema::CatalogTables &tables, int child,
                                     const QString &itemKey, SidePicture kind)
{
    const QString links = schema::quotedCatalogTable(tables.pictureLinks);
    // The join column is one of two fixed names chosen by kind; the stored key and child are bound
    // as parameters.
    const QString column = kind == SidePicture::ExternalView ? QStringLiteral("NmRisKat") : QStringLiteral("NmRisUst");
    QSqlQuery q = store.exec(QStringLiteral("SELECT RisLink.PathRis FROM %1 JOIN RisLink ON %2 = RisLink.NmRis "
                                            "WHERE ChildD = :child AND FNNRDL = :key ORDER BY %1.rowid LIMIT 1")
                                 .arg(links, column),
                             {{QStringLiteral("child"), child}, {QStringLiteral("key"), itemKey}});
    // No matching row, or a null PathRis in the first row, gives no picture.
    if (!q.next() || q.value(0).isNull())
        return std::nullopt;
    return q.value(0).toString();
}

bool hasOwnIllustration(store::Store &store, const schema::CatalogTables &tables, int child, const QString &itemKey)
{
    const QString links = schema::quotedCatalogTable(tables.pictureLinks);
    const QVariant name = store.scalar(QStringLiteral("SELECT NameRis FROM %1 WHERE ChildD = :child AND FNNRDL = :key "
                                                      "ORDER BY rowid LIMIT 1")
                                           .arg(links),
                                       {{QStringLiteral("child"), child}, {QStringLiteral("key"), itemKey}});
    // A missing row gives an invalid value and a null NameRis gives a null one; both count as no
    // illustration.
    return name.isValid() && !name.isNull();
}

} // namespace ecat::browser
