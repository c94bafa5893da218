/*
 * Copies the pictures and information pages that added catalogs refer to from the old program's
 * folders into the workspace, and writes the RisLink rows for those pictures. addPictures collects
 * the picture numbers the workspace uses and the numbers the added catalogs refer to, then
 * renumbers the clashes. It then walks the old RisLink rows and calls placePicture once for each
 * distinct file name. Every file copied is recorded in MadeFiles, so an add that does not complete
 * removes it again. Name clashes are judged in any letter case, and renamed pictures, renumbered
 * pictures and missing files go into the report.
 */
#include "legacy/legacy_adder.h"

#include "catalog/workspace.h"
#include "legacy/legacy_folders.h"
#include "legacy/legacy_text.h"
#include "store/store.h"
#include "store/store_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ecat::legacy::adding {

using store::quoteIdentifier;
using store::Store;

namespace {

// Only stored paths that begin with this prefix, in any letter case, have their file copied and
// their path rewritten; any other path is carried over unchanged.
const QString kRisPrefix = QStringLiteral("..\\Ris\\");

bool sameContent(const QString &a, const QString &b)
{
    QFile first(a), second(b);
    // Differing sizes settle the answer without reading either file, and a file that cannot be
    // opened counts as different, so the caller falls back to a new name.
    if (first.size() != second.size() || !first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly))
        return false;
    while (!first.atEnd())
        if (first.read(1 << 16) != second.read(1 << 16))
            return false;
    return true;
}

// A name after `name` ("R1_2.jpg", "R1_3.jpg", …) that `folder` has in no letter case and that
// is not in `taken` (lower case).
QString freeFileName(const QString &folder, const QString &name, const QSet<QString> &taken)
{
    const QFileInfo info(name);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    // Counting starts at 2, so for "R1.jpg" with R1_2.jpg already present the result is R1_3.jpg;
    // completeBaseName keeps inner dots, so "a.b.jpg" gives "a.b_2.jpg".
    for (int n = 2;; ++n) {
        const QString candidate = info.completeBaseName() + QLatin1Char('_') + QString::number(n) + suffix;
        if (findNoCase(folder, candidate).isEmpty() && !taken.contains(candidate.toLower()))
            return candidate;
    }
}

void copyFile(const QString &source, const QString &target, MadeFiles &made)
{
    // QFile::copy does not overwrite an existing target, so callers choose a free name first.
    if (!QFile::copy(source, target))
        throw store::LocalizedError(QStringLiteral("Не удалось скопировать %1 в %2.").arg(source, target),
                                    QStringLiteral("Cannot copy %1 to %2.").arg(source, target));
    made.add(target);
}

// A name that stays inside the folder it is joined to.
bool isPlainFileName(const QString &name)
{
    // Rejects separators of either kind, the two dot names and NUL, so a stored name is only ever
    // looked up directly in the folder it is joined to.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(QLatin1Char('/'))
        && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

} // namespace

QString Adder::linkNumbersSql(const schema::CatalogTables &tables)
{
    const QString links = quoteIdentifier(tables.pictureLinks);
    const QString positions = quoteIdentifier(tables.positions);
    // UNION removes duplicates, so each number comes once, whether a catalog refers to it through
    // any of the three link columns or through a position's RisL.
    return QStringLiteral("SELECT NmRis FROM %1 UNION SELECT NmRisKat FROM %1 UNION SELECT NmRisUst FROM %1 "
                          "UNION SELECT RisL FROM %2")
        .arg(links, positions);
}

bool Adder::hasLinkTables(Store &store, const schema::CatalogTables &tables)
{
    return schema::isCatalogTableName(tables.pictureLinks) && schema::isCatalogTableName(tables.positions)
        && store.tableExists(tables.pictureLinks) && store.tableExists(tables.positions);
}

QHash<int, int> Adder::addPictures(const QList<AddedCatalog> &catalogs, const QList<catalog::CatalogEntry> &existing, MadeFiles &made)
{
    QSet<int> used = numbersOf(m_target, QStringLiteral("SELECT NmRis FROM RisLink"));
    // Existing catalogs whose link or position table is missing or badly named add nothing to the
    // used set.
    for (const catalog::CatalogEntry &e : existing)
        if (hasLinkTables(m_target, e.tables))
            used.unite(numbersOf(m_target, linkNumbersSql(e.tables)));
    QSet<int> wanted;
    // The numbers are read from the old store, because the added catalogs' tables are not copied
    // yet.
    for (const AddedCatalog &c : catalogs)
        wanted.unite(numbersOf(m_old, linkNumbersSql(c.old.tables)));
    QHash<int, int> numbers;
    renumber(wanted, used, numbers);

    const QString oldFolder = catalog::pictureFolderOf(m_old.dataFolder());
    const QString newFolder = catalog::pictureFolderOf(m_target.dataFolder());
    if (!QDir().mkpath(newFolder))
        throw store::LocalizedError(QStringLiteral("Не удалось создать папку %1.").arg(newFolder),
                                    QStringLiteral("Cannot make the folder %1.").arg(newFolder));
    // Rows that share one file, in any letter case, reuse the name placed for the first of them,
    // so the file is copied only once.
    QHash<QString, QString> fileNames; // lower-case old name → name in the workspace
    // Lower-case names given out during this add, so that two different old files never get one
    // workspace name.
    QSet<QString> taken;
    Inserter insert(m_target, QStringLiteral("RisLink"), {QStringLiteral("NmRis"), QStringLiteral("PathRis"), QStringLiteral("Spec")});
    qint64 rows = 0;
    QSqlQuery old = m_old.exec(QStringLiteral("SELECT NmRis, PathRis, Spec FROM RisLink WHERE NmRis IS NOT NULL ORDER BY NmRis"));
    while (old.next()) {
        const int number = old.value(0).toInt();
        if (!wanted.contains(number))
            continue;
        QVariant path = old.value(1);
        const QString stored = path.toString();
        const QString name = stored.mid(kRisPrefix.size());
        if (stored.startsWith(kRisPrefix, Qt::CaseInsensitive) && isPlainFileName(name)) {
            QString &newName = fileNames[name.toLower()];
            // An empty entry marks a name not met yet; placePicture never returns an empty name,
            // so each file is placed once.
            if (newName.isEmpty())
                newName = placePicture(oldFolder, newFolder, name, numbers.value(number), taken, made);
            path = QString(kRisPrefix + newName);
        }
        if (numbers.value(number) != number)
            m_report.notes << bilingual("рисунок %1 теперь %2", "picture %1 is now picture %2").arg(number).arg(numbers.value(number));
        // Spec is copied as read, and a path that failed the prefix test above keeps its old
        // value.
        insert.insert({numbers.value(number), path, old.value(2)});
        ++rows;
    }
    m_report.sharedTables << LegacyImportReport::TableRows{QStringLiteral("RisLink"), rows};
    return numbers;
}

QString Adder::placePicture(const QString &oldFolder, const QString &newFolder, const QString &name, int number, QSet<QString> &taken,
                            MadeFiles &made)
{
    QString source = findNoCase(oldFolder, name);
    // A directory of that name counts as missing.
    if (!QFileInfo(source).isFile())
        source.clear();
    const QString present = findNoCase(newFolder, name);
    QString result = name;
    // A name counts as taken when the workspace folder has it in any letter case, or when an
    // earlier picture of this add was given it.
    if (!present.isEmpty() || taken.contains(name.toLower())) {
        // When the content is identical, the workspace's file is reused under its own spelling of
        // the name, and nothing is copied.
        if (!source.isEmpty() && !present.isEmpty() && sameContent(source, present))
            return QFileInfo(present).fileName();
        result = freeFileName(newFolder, name, taken);
        m_report.notes << bilingual("рисунок %1: в рабочей области есть другой %2, этот назван %3", "picture %1: the workspace has another %2, this one is %3").arg(number).arg(name, result);
    }
    // A missing picture also claims its name, so no later file is given the name that this picture
    // refers to.
    taken.insert(result.toLower());
    if (source.isEmpty()) {
        m_report.picturesMissing << QStringLiteral("NmRis %1: %2").arg(number).arg(kRisPrefix + result);
        return result;
    }
    copyFile(source, QDir(newFolder).filePath(result), made);
    m_report.picturesCopied << result;
    return result;
}

QString Adder::addPage(const QString &page, bool catalogPage, MadeFiles &made)
{
    const QString source = isPlainFileName(page) ? findNoCase(m_oldProgramFolder, page) : QString();
    // Without a program folder, or when the old page cannot be found as a plain file, the name is
    // kept as stored.
    if (m_programFolder.isEmpty() || source.isEmpty() || !QFileInfo(source).isFile())
        return page;
    const QString present = findNoCase(m_programFolder, page);
    // The name returned is the old file's own spelling, which may differ in case from the stored
    // one.
    QString name = QFileInfo(source).fileName();
    if (!present.isEmpty()) {
        // A clash with another page keeps the workspace's file; only a catalog's own page with
        // different content is copied under a new name.
        if (sameContent(source, present) || !catalogPage)
            return QFileInfo(present).fileName();
        name = freeFileName(m_programFolder, name, {});
        m_report.notes << bilingual("страница %1: в рабочей области есть другая с этим именем, эта названа %2", "page %1: the workspace has another page of that name, this one is %2").arg(page, name);
    }
    copyFile(source, QDir(m_programFolder).filePath(name), made);
    m_report.pagesCopied << name;
    return name;
}

void Adder::addPageFiles(const QStringList &files, MadeFiles &made)
{
    if (m_programFolder.isEmpty())
        return;
    for (const QString &file : files) {
        const QString source = QDir(m_oldProgramFolder).filePath(file);
        const QString target = QDir(m_programFolder).filePath(file);
        // A path with subfolders is checked exactly, while a bare name is looked for in any letter
        // case.
        const bool present = file.contains(QLatin1Char('/')) ? QFileInfo::exists(target) : !findNoCase(m_programFolder, file).isEmpty();
        if (present || !QFileInfo(source).isFile())
            continue;
        if (!QDir().mkpath(QFileInfo(target).absolutePath()))
            continue;
        copyFile(source, target, made);
        m_report.pagesCopied << file;
    }
}

} // namespace ecat::legacy::adding
