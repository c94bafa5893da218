#include "legacy/legacy_workspace_add.h"

#include "catalog/catalog_lifecycle.h"
#include "catalog/catalog_register.h"
#include "catalog/workspace.h"
#include "legacy/legacy_folders.h"
#include "legacy/legacy_text.h"
#include "store/catalog_schema.h"
#include "store/store.h"
#include "store/store_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>

namespace ecat::legacy {

using store::quoteIdentifier;
using store::Store;
using store::StoreError;
using store::TableDef;

namespace {

const QString kRisPrefix = QStringLiteral("..\\Ris\\");

const QRegularExpression &priceColumnPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^(Price|DataAct)([0-9]{1,9})$"), QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// The number k of a "Price" + k or "DataAct" + k column; 0 for any other.
int priceTypeNumber(const QString &column)
{
    const QRegularExpressionMatch match = priceColumnPattern().match(column);
    return match.hasMatch() ? match.captured(2).toInt() : 0;
}

// Files the add made, removed again unless it completes.
class MadeFiles {
public:
    MadeFiles() = default;
    MadeFiles(const MadeFiles &) = delete;
    MadeFiles &operator=(const MadeFiles &) = delete;
    ~MadeFiles()
    {
        if (!m_kept)
            for (const QString &file : std::as_const(m_files))
                QFile::remove(file);
    }
    void add(const QString &file) { m_files << file; }
    void keep() { m_kept = true; }

private:
    QStringList m_files;
    bool m_kept = false;
};

bool sameContent(const QString &a, const QString &b)
{
    QFile first(a), second(b);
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
    for (int n = 2;; ++n) {
        const QString candidate = info.completeBaseName() + QLatin1Char('_') + QString::number(n) + suffix;
        if (findNoCase(folder, candidate).isEmpty() && !taken.contains(candidate.toLower()))
            return candidate;
    }
}

void copyFile(const QString &source, const QString &target, MadeFiles &made)
{
    if (!QFile::copy(source, target))
        throw store::LocalizedError(QStringLiteral("Не удалось скопировать %1 в %2.").arg(source, target),
                                    QStringLiteral("Cannot copy %1 to %2.").arg(source, target));
    made.add(target);
}

QSet<int> numbersOf(Store &store, const QString &sql)
{
    QSet<int> numbers;
    QSqlQuery q = store.exec(sql);
    while (q.next())
        if (!q.value(0).isNull())
            numbers.insert(q.value(0).toInt());
    return numbers;
}

// Gives each of `numbers` that `used` has a new one past every number of both, in ascending
// order; the others keep theirs. `fixed` holds numbers already decided (by name or role).
void renumber(const QSet<int> &numbers, const QSet<int> &used, QHash<int, int> &fixed)
{
    QList<int> sorted(numbers.cbegin(), numbers.cend());
    std::sort(sorted.begin(), sorted.end());
    int largest = 0;
    for (int n : used)
        largest = std::max(largest, n);
    for (int n : sorted)
        largest = std::max(largest, n);
    for (int n : sorted) {
        if (fixed.contains(n))
            continue;
        fixed.insert(n, used.contains(n) ? ++largest : n);
    }
}

// A name that stays inside the folder it is joined to.
bool isPlainFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(QLatin1Char('/'))
        && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

QVariant mapped(const QVariant &value, const QHash<int, int> &numbers)
{
    if (value.isNull())
        return value;
    return numbers.value(value.toInt(), value.toInt());
}

// Inserts rows into one table with one prepared statement.
class Inserter {
public:
    Inserter(Store &store, const QString &table, const QStringList &columns) : m_query(store.database())
    {
        QStringList quoted, marks;
        for (const QString &column : columns) {
            quoted << quoteIdentifier(column);
            marks << QStringLiteral("?");
        }
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(quoteIdentifier(table), quoted.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        if (!m_query.prepare(sql))
            throw StoreError(QStringLiteral("%1\n[%2]").arg(m_query.lastError().text(), sql));
    }
    void insert(const QVariantList &row)
    {
        for (int i = 0; i < row.size(); ++i)
            m_query.bindValue(i, row[i]);
        if (!m_query.exec())
            throw StoreError(m_query.lastError().text());
    }

private:
    QSqlQuery m_query;
};

struct AddedCatalog {
    catalog::CatalogEntry old; // as in the old data read
    QString name, nameEn;      // as added
};

class Adder {
public:
    Adder(Store &target, Store &old, const QString &oldProgramFolder, const QString &programFolder, LegacyImportReport &report)
        : m_target(target), m_old(old), m_oldProgramFolder(oldProgramFolder), m_programFolder(programFolder), m_report(report)
    {
    }

    QList<AddedCatalog> chooseCatalogs(const ClashQuestion &ask)
    {
        const QList<catalog::CatalogEntry> existing = catalog::listCatalogs(m_target);
        QList<AddedCatalog> added;
        QSet<QString> takenNames;
        for (const catalog::CatalogEntry &entry : catalog::listCatalogs(m_old)) {
            QStringList trees;
            for (const catalog::CatalogEntry &match : catalog::matchingCatalogs(m_target, entry.name))
                trees << match.tables.tree;
            AddedCatalog c{entry, entry.name, entry.nameEn};
            if (!trees.isEmpty()) {
                NameClash clash{entry.name, entry.nameEn, {}, entry.nameEn, trees};
                QString suffix;
                for (int n = 2; clash.renamed.isEmpty(); ++n) {
                    suffix = QStringLiteral(" (%1)").arg(n);
                    const QString candidate = entry.name.left(catalog::kCatalogNameLength - suffix.size()) + suffix;
                    if (!takenNames.contains(candidate) && catalog::matchingCatalogs(m_target, candidate).isEmpty())
                        clash.renamed = candidate;
                }
                const bool englishTaken = std::any_of(existing.cbegin(), existing.cend(), [&](const catalog::CatalogEntry &e) {
                    return !entry.nameEn.isEmpty() && e.nameEn == entry.nameEn;
                });
                if (englishTaken)
                    clash.renamedEn = entry.nameEn.left(catalog::kCatalogNameLength - suffix.size()) + suffix;
                switch (ask ? ask(clash) : ClashAnswer::Cancel) {
                case ClashAnswer::Cancel:
                    throw LegacyAddCancelled();
                case ClashAnswer::Skip:
                    m_report.notes << bilingual("%1: не добавлен, в рабочей области есть каталог с этим именем", "%1: not added, the workspace has a catalog of that name").arg(entry.name);
                    continue;
                case ClashAnswer::Rename:
                    m_report.notes << bilingual("%1: добавлен под именем %2", "%1: added as %2").arg(entry.name, clash.renamed);
                    c.name = clash.renamed;
                    c.nameEn = clash.renamedEn;
                    break;
                }
            }
            takenNames.insert(c.name);
            added << c;
        }
        return added;
    }

    void add(const QList<AddedCatalog> &catalogs, MadeFiles &made)
    {
        schema::createMissingSharedTables(m_target);
        const QList<catalog::CatalogEntry> existing = catalog::listCatalogs(m_target);
        const QHash<int, int> units = addUnits();
        const QHash<int, int> characteristics = addCharacteristics(units);
        const QHash<int, int> pictures = addPictures(catalogs, existing, made);
        const QHash<int, int> priceTypes = addPriceTypes(catalogs, existing);
        QSet<QString> itemKeys;
        for (const AddedCatalog &c : catalogs)
            addCatalog(c, pictures, priceTypes, itemKeys, made);
        addValues(characteristics, itemKeys);
        addOrderHeader();
    }

private:
    // Units: one of the same name is the workspace's; the others keep their numbers where free.
    QHash<int, int> addUnits()
    {
        QHash<QString, int> byName;
        QSqlQuery have = m_target.exec(QStringLiteral("SELECT IndxEdIzmE, NameEdIzm FROM EdIzm WHERE IndxEdIzmE IS NOT NULL"));
        while (have.next())
            if (!have.value(1).isNull() && !byName.contains(have.value(1).toString()))
                byName.insert(have.value(1).toString(), have.value(0).toInt());
        const QSet<int> used = numbersOf(m_target, QStringLiteral("SELECT IndxEdIzmE FROM EdIzm UNION SELECT IndxEdIzm FROM Har"));

        QList<QVariantList> rows;
        QSqlQuery old = m_old.exec(QStringLiteral("SELECT IndxEdIzmE, NameEdIzm, NameEdIzmEn FROM EdIzm WHERE IndxEdIzmE IS NOT NULL"));
        QHash<int, int> numbers;
        while (old.next()) {
            const int number = old.value(0).toInt();
            if (const auto same = byName.constFind(old.value(1).toString()); !old.value(1).isNull() && same != byName.cend())
                numbers.insert(number, same.value());
            else
                rows << QVariantList{number, old.value(1), old.value(2)};
        }
        renumber(numbersOf(m_old, QStringLiteral("SELECT IndxEdIzmE FROM EdIzm UNION SELECT IndxEdIzm FROM Har")), used, numbers);
        Inserter insert(m_target, QStringLiteral("EdIzm"), {QStringLiteral("IndxEdIzmE"), QStringLiteral("NameEdIzm"), QStringLiteral("NameEdIzmEn")});
        for (QVariantList &row : rows) {
            const int number = row[0].toInt();
            row[0] = numbers.value(number);
            if (row[0].toInt() != number)
                m_report.notes << bilingual("единица измерения %1 (%2) теперь %3", "unit %1 (%2) is now unit %3").arg(number).arg(row[1].toString()).arg(row[0].toInt());
            insert.insert(row);
        }
        m_report.sharedTables << LegacyImportReport::TableRows{QStringLiteral("EdIzm"), rows.size()};
        return numbers;
    }

    // Characteristics: characteristic 1 is the price in both; one of the same name is the
    // workspace's; the others keep their numbers where free.
    QHash<int, int> addCharacteristics(const QHash<int, int> &units)
    {
        QHash<QString, int> byName;
        bool hasPrice = false;
        QSqlQuery have = m_target.exec(QStringLiteral("SELECT HHar, NameHar FROM Har WHERE HHar IS NOT NULL ORDER BY HHar"));
        while (have.next()) {
            hasPrice = hasPrice || have.value(0).toInt() == 1;
            if (!have.value(1).isNull() && !byName.contains(have.value(1).toString()))
                byName.insert(have.value(1).toString(), have.value(0).toInt());
        }
        const QSet<int> used = numbersOf(m_target, QStringLiteral("SELECT HHar FROM Har UNION SELECT Har FROM Parts"));

        QList<QVariantList> rows;
        QHash<int, int> numbers;
        QSqlQuery old = m_old.exec(QStringLiteral("SELECT HHar, NameHar, IndxEdIzm, Sost, NameHarEn FROM Har WHERE HHar IS NOT NULL"));
        while (old.next()) {
            const int number = old.value(0).toInt();
            const auto same = byName.constFind(old.value(1).toString());
            if (number == 1 && hasPrice)
                numbers.insert(number, 1);
            else if (!old.value(1).isNull() && same != byName.cend())
                numbers.insert(number, same.value());
            else
                rows << QVariantList{number, old.value(1), mapped(old.value(2), units), old.value(3), old.value(4)};
        }
        renumber(numbersOf(m_old, QStringLiteral("SELECT HHar FROM Har UNION SELECT Har FROM Parts")), used, numbers);
        Inserter insert(m_target, QStringLiteral("Har"),
                        {QStringLiteral("HHar"), QStringLiteral("NameHar"), QStringLiteral("IndxEdIzm"), QStringLiteral("Sost"),
                         QStringLiteral("NameHarEn")});
        for (QVariantList &row : rows) {
            const int number = row[0].toInt();
            row[0] = numbers.value(number);
            if (row[0].toInt() != number)
                m_report.notes << bilingual("характеристика %1 (%2) теперь %3", "characteristic %1 (%2) is now characteristic %3")
                                      .arg(number)
                                      .arg(row[1].toString())
                                      .arg(row[0].toInt());
            insert.insert(row);
        }
        m_report.sharedTables << LegacyImportReport::TableRows{QStringLiteral("Har"), rows.size()};
        return numbers;
    }

    static QString linkNumbersSql(const schema::CatalogTables &tables)
    {
        const QString links = quoteIdentifier(tables.pictureLinks);
        const QString positions = quoteIdentifier(tables.positions);
        return QStringLiteral("SELECT NmRis FROM %1 UNION SELECT NmRisKat FROM %1 UNION SELECT NmRisUst FROM %1 "
                              "UNION SELECT RisL FROM %2")
            .arg(links, positions);
    }

    static bool hasLinkTables(Store &store, const schema::CatalogTables &tables)
    {
        return schema::isCatalogTableName(tables.pictureLinks) && schema::isCatalogTableName(tables.positions)
            && store.tableExists(tables.pictureLinks) && store.tableExists(tables.positions);
    }

    // The pictures the added catalogs refer to, numbered past those the workspace uses (a number
    // some catalog refers to without a register row is used too), their files copied into the
    // picture folder: under a new name when the name is taken by another file.
    QHash<int, int> addPictures(const QList<AddedCatalog> &catalogs, const QList<catalog::CatalogEntry> &existing, MadeFiles &made)
    {
        QSet<int> used = numbersOf(m_target, QStringLiteral("SELECT NmRis FROM RisLink"));
        for (const catalog::CatalogEntry &e : existing)
            if (hasLinkTables(m_target, e.tables))
                used.unite(numbersOf(m_target, linkNumbersSql(e.tables)));
        QSet<int> wanted;
        for (const AddedCatalog &c : catalogs)
            wanted.unite(numbersOf(m_old, linkNumbersSql(c.old.tables)));
        QHash<int, int> numbers;
        renumber(wanted, used, numbers);

        const QString oldFolder = catalog::pictureFolderOf(m_old.dataFolder());
        const QString newFolder = catalog::pictureFolderOf(m_target.dataFolder());
        if (!QDir().mkpath(newFolder))
            throw store::LocalizedError(QStringLiteral("Не удалось создать папку %1.").arg(newFolder),
                                        QStringLiteral("Cannot make the folder %1.").arg(newFolder));
        QHash<QString, QString> fileNames; // lower-case old name → name in the workspace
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
                if (newName.isEmpty())
                    newName = placePicture(oldFolder, newFolder, name, numbers.value(number), taken, made);
                path = QString(kRisPrefix + newName);
            }
            if (numbers.value(number) != number)
                m_report.notes << bilingual("рисунок %1 теперь %2", "picture %1 is now picture %2").arg(number).arg(numbers.value(number));
            insert.insert({numbers.value(number), path, old.value(2)});
            ++rows;
        }
        m_report.sharedTables << LegacyImportReport::TableRows{QStringLiteral("RisLink"), rows};
        return numbers;
    }

    // The name the picture `name` has in the workspace's folder: its own when free, the
    // workspace's when it is the same file, a new one otherwise. A missing picture stays missing
    // (under a free name, so that it does not show another).
    QString placePicture(const QString &oldFolder, const QString &newFolder, const QString &name, int number, QSet<QString> &taken,
                         MadeFiles &made)
    {
        QString source = findNoCase(oldFolder, name);
        if (!QFileInfo(source).isFile())
            source.clear();
        const QString present = findNoCase(newFolder, name);
        QString result = name;
        if (!present.isEmpty() || taken.contains(name.toLower())) {
            if (!source.isEmpty() && !present.isEmpty() && sameContent(source, present))
                return QFileInfo(present).fileName();
            result = freeFileName(newFolder, name, taken);
            m_report.notes << bilingual("рисунок %1: в рабочей области есть другой %2, этот назван %3", "picture %1: the workspace has another %2, this one is %3").arg(number).arg(name, result);
        }
        taken.insert(result.toLower());
        if (source.isEmpty()) {
            m_report.picturesMissing << QStringLiteral("NmRis %1: %2").arg(number).arg(kRisPrefix + result);
            return result;
        }
        copyFile(source, QDir(newFolder).filePath(result), made);
        m_report.picturesCopied << result;
        return result;
    }

    // Price types: each number another catalog uses or NamePrice registers takes a new one, so
    // that every catalog keeps only its own types.
    QHash<int, int> addPriceTypes(const QList<AddedCatalog> &catalogs, const QList<catalog::CatalogEntry> &existing)
    {
        QSet<int> used;
        QSqlQuery names = m_target.exec(QStringLiteral("SELECT IDPrc FROM NamePrice"));
        while (names.next())
            used.insert(priceTypeNumber(names.value(0).toString()));
        for (const catalog::CatalogEntry &e : existing)
            if (schema::isCatalogTableName(e.tables.prices) && m_target.tableExists(e.tables.prices))
                for (const QString &column : m_target.columnNames(e.tables.prices))
                    used.insert(priceTypeNumber(column));
        used.remove(0);
        QSet<int> wanted;
        for (const AddedCatalog &c : catalogs)
            for (const QString &column : m_old.columnNames(c.old.tables.prices))
                wanted.insert(priceTypeNumber(column));
        wanted.remove(0);
        QHash<int, int> numbers;
        renumber(wanted, used, numbers);

        Inserter insert(m_target, QStringLiteral("NamePrice"), {QStringLiteral("NmPrc"), QStringLiteral("IDPrc")});
        qint64 rows = 0;
        QSet<int> named;
        QSqlQuery old = m_old.exec(QStringLiteral("SELECT NmPrc, IDPrc FROM NamePrice"));
        while (old.next()) {
            const QString column = old.value(1).toString();
            const int number = priceTypeNumber(column);
            if (!wanted.contains(number) || !column.startsWith(QLatin1String("Price"), Qt::CaseInsensitive) || named.contains(number))
                continue;
            named.insert(number);
            insert.insert({old.value(0), QStringLiteral("Price%1").arg(numbers.value(number))});
            ++rows;
        }
        for (auto it = numbers.cbegin(); it != numbers.cend(); ++it)
            if (it.key() != it.value())
                m_report.notes << bilingual("вид цены Price%1 теперь Price%2", "price type Price%1 is now Price%2").arg(it.key()).arg(it.value());
        m_report.sharedTables << LegacyImportReport::TableRows{QStringLiteral("NamePrice"), rows};
        return numbers;
    }

    // Copies an old table into a new one by column names; `adjust` changes a row (in the new
    // table's columns) before it is written.
    qint64 copyTable(const QString &from, const TableDef &def, const QHash<QString, QString> &oldNames,
                     const std::function<void(QVariantList &)> &adjust = {})
    {
        m_target.dropTableIfExists(def.name);
        m_target.createTable(def);
        QSet<QString> present;
        for (const QString &column : m_old.columnNames(from))
            present.insert(column.toLower());
        QStringList select, columns;
        for (const store::FieldDef &field : def.fields) {
            const QString old = oldNames.value(field.name, field.name);
            select << (present.contains(old.toLower()) ? quoteIdentifier(old) : QStringLiteral("NULL"));
            columns << field.name;
        }
        Inserter insert(m_target, def.name, columns);
        QSqlQuery rows = m_old.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(select.join(QLatin1Char(',')), quoteIdentifier(from)));
        QVariantList row(columns.size());
        qint64 written = 0;
        while (rows.next()) {
            for (int i = 0; i < columns.size(); ++i)
                row[i] = rows.value(i);
            if (adjust)
                adjust(row);
            insert.insert(row);
            ++written;
        }
        return written;
    }

    static int indexOf(const TableDef &def, const QString &name)
    {
        for (int i = 0; i < def.fields.size(); ++i)
            if (def.fields[i].name == name)
                return i;
        return -1;
    }

    void addCatalog(const AddedCatalog &c, const QHash<int, int> &pictures, const QHash<int, int> &priceTypes, QSet<QString> &itemKeys,
                    MadeFiles &made)
    {
        const schema::CatalogTables tables = catalog::nextCatalogTables(m_target);
        const schema::CatalogTables &old = c.old.tables;
        LegacyImportReport::Catalog done{c.name, tables.tree, {}};

        const TableDef tree = schema::treeTable(tables.tree);
        done.tables << LegacyImportReport::TableRows{tables.tree, copyTable(old.tree, tree, {})};
        QSqlQuery keys = m_old.exec(QStringLiteral("SELECT DISTINCT FNN FROM %1 WHERE FNN IS NOT NULL").arg(quoteIdentifier(old.tree)));
        while (keys.next())
            itemKeys.insert(keys.value(0).toString());

        const TableDef links = schema::pictureLinkTable(tables.pictureLinks);
        const QList<int> linkColumns{indexOf(links, QStringLiteral("NmRis")), indexOf(links, QStringLiteral("NmRisKat")),
                                     indexOf(links, QStringLiteral("NmRisUst"))};
        done.tables << LegacyImportReport::TableRows{tables.pictureLinks, copyTable(old.pictureLinks, links, {}, [&](QVariantList &row) {
                                                         for (int column : linkColumns)
                                                             row[column] = mapped(row[column], pictures);
                                                     })};

        const TableDef positions = schema::positionListTable(tables.positions);
        const int picture = indexOf(positions, QStringLiteral("RisL"));
        done.tables << LegacyImportReport::TableRows{tables.positions, copyTable(old.positions, positions, {}, [&](QVariantList &row) {
                                                         row[picture] = mapped(row[picture], pictures);
                                                     })};

        TableDef prices = schema::priceTable(tables.prices);
        QHash<QString, QString> oldColumns;
        for (const QString &column : m_old.columnNames(old.prices)) {
            const QRegularExpressionMatch match = priceColumnPattern().match(column);
            if (!match.hasMatch())
                continue;
            const bool price = match.captured(1).compare(QLatin1String("Price"), Qt::CaseInsensitive) == 0;
            const QString name = (price ? QStringLiteral("Price") : QStringLiteral("DataAct"))
                               + QString::number(priceTypes.value(match.captured(2).toInt()));
            prices.fields << store::FieldDef{name, price ? store::FieldType::Numeric : store::FieldType::Date, 0, false};
            oldColumns.insert(name, column);
        }
        done.tables << LegacyImportReport::TableRows{tables.prices, copyTable(old.prices, prices, oldColumns)};

        QString page = c.old.infoPage;
        if (!page.isEmpty())
            page = addPage(page, true, made);
        m_target.insertRow(schema::kRegisterTable,
                           {QStringLiteral("ModifM"), QStringLiteral("ModifMEn"), QStringLiteral("TreeLink"), QStringLiteral("RisDocLink"),
                            QStringLiteral("ListPozLink"), QStringLiteral("PriceLink"), QStringLiteral("HTMLLink"), QStringLiteral("About"),
                            QStringLiteral("Exprt")},
                           {c.name, c.nameEn, tables.tree, tables.pictureLinks, tables.positions, tables.prices,
                            page.isEmpty() ? QVariant() : QVariant(page), c.old.about.isEmpty() ? QVariant() : QVariant(c.old.about),
                            c.old.exported ? 1 : 0});
        schema::ensureLookupIndexes(m_target, tables);
        m_report.catalogs << done;
    }

    // Characteristic values of the items of the catalogs added. A value the workspace has
    // already for the same item and characteristic is kept; another one is left out.
    void addValues(const QHash<int, int> &characteristics, const QSet<QString> &itemKeys)
    {
        const qint64 before = m_target.scalar(QStringLiteral("SELECT COALESCE(MAX(rowid), 0) FROM Parts")).toLongLong();
        QSqlQuery have(m_target.database());
        if (!have.prepare(QStringLiteral("SELECT Znach, ZnachEn FROM Parts WHERE FNNP = ? AND Har = ? AND rowid <= ?")))
            throw StoreError(have.lastError().text());
        Inserter insert(m_target, QStringLiteral("Parts"), {QStringLiteral("FNNP"), QStringLiteral("Har"), QStringLiteral("Znach"), QStringLiteral("ZnachEn")});
        qint64 rows = 0, elsewhere = 0;
        QSqlQuery old = m_old.exec(QStringLiteral("SELECT FNNP, Har, Znach, ZnachEn FROM Parts ORDER BY rowid"));
        while (old.next()) {
            const QString key = old.value(0).toString();
            if (!itemKeys.contains(key)) {
                ++elsewhere;
                continue;
            }
            const QVariant number = mapped(old.value(1), characteristics);
            have.bindValue(0, key);
            have.bindValue(1, number);
            have.bindValue(2, before);
            if (!have.exec())
                throw StoreError(have.lastError().text());
            bool same = false, other = false;
            while (have.next()) {
                const bool equal = have.value(0).toString() == old.value(2).toString() && have.value(1).toString() == old.value(3).toString();
                same = same || equal;
                other = other || !equal;
            }
            if (same)
                continue;
            if (other) {
                m_report.leftOut << bilingual("Parts %1, характеристика %2 = %3: в рабочей области другое значение", "Parts %1, characteristic %2 = %3: the workspace has another value")
                                        .arg(key, number.toString(), old.value(2).toString());
                continue;
            }
            insert.insert({key, number, old.value(2), old.value(3)});
            ++rows;
        }
        if (elsewhere > 0)
            m_report.notes << bilingual("значений характеристик изделий, которых нет в добавленных каталогах, не перенесено: %1", "%1 characteristic values of items in no catalog added are left out").arg(elsewhere);
        m_report.sharedTables << LegacyImportReport::TableRows{QStringLiteral("Parts"), rows};
    }

    // Order header lines the workspace does not have by name.
    void addOrderHeader()
    {
        QSet<QString> names;
        QSqlQuery have = m_target.exec(QStringLiteral("SELECT HarShapki FROM ShapkaZak"));
        while (have.next())
            names.insert(have.value(0).toString());
        Inserter insert(m_target, QStringLiteral("ShapkaZak"), {QStringLiteral("HarShapki"), QStringLiteral("TextShapki"), QStringLiteral("Sost")});
        qint64 rows = 0;
        QSqlQuery old = m_old.exec(QStringLiteral("SELECT HarShapki, TextShapki, Sost FROM ShapkaZak ORDER BY rowid"));
        while (old.next()) {
            if (names.contains(old.value(0).toString()))
                continue;
            names.insert(old.value(0).toString());
            insert.insert({old.value(0), old.value(1), old.value(2)});
            ++rows;
        }
        m_report.sharedTables << LegacyImportReport::TableRows{QStringLiteral("ShapkaZak"), rows};
    }

    // Copies an information page (and the files it links to that the workspace lacks) into the
    // program folder. A catalog's own page whose name another page has is copied under a new
    // name, which is returned; linked files of taken names are the workspace's.
    QString addPage(const QString &page, bool catalogPage, MadeFiles &made)
    {
        const QString source = isPlainFileName(page) ? findNoCase(m_oldProgramFolder, page) : QString();
        if (m_programFolder.isEmpty() || source.isEmpty() || !QFileInfo(source).isFile())
            return page;
        const QString present = findNoCase(m_programFolder, page);
        QString name = QFileInfo(source).fileName();
        if (!present.isEmpty()) {
            if (sameContent(source, present) || !catalogPage)
                return QFileInfo(present).fileName();
            name = freeFileName(m_programFolder, name, {});
            m_report.notes << bilingual("страница %1: в рабочей области есть другая с этим именем, эта названа %2", "page %1: the workspace has another page of that name, this one is %2").arg(page, name);
        }
        copyFile(source, QDir(m_programFolder).filePath(name), made);
        m_report.pagesCopied << name;
        return name;
    }

public:
    // The other pages and the files they link to (as the read copied them), where the workspace
    // lacks them; the workspace's own are kept.
    void addPageFiles(const QStringList &files, MadeFiles &made)
    {
        if (m_programFolder.isEmpty())
            return;
        for (const QString &file : files) {
            const QString source = QDir(m_oldProgramFolder).filePath(file);
            const QString target = QDir(m_programFolder).filePath(file);
            const bool present = file.contains(QLatin1Char('/')) ? QFileInfo::exists(target) : !findNoCase(m_programFolder, file).isEmpty();
            if (present || !QFileInfo(source).isFile())
                continue;
            if (!QDir().mkpath(QFileInfo(target).absolutePath()))
                continue;
            copyFile(source, target, made);
            m_report.pagesCopied << file;
        }
    }

private:
    Store &m_target;
    Store &m_old;
    QString m_oldProgramFolder;
    QString m_programFolder;
    LegacyImportReport &m_report;
};

} // namespace

LegacyImportReport addLegacyCatalogs(const QString &oldDir, Store &workspace, const QString &programFolder, const ClashQuestion &ask)
{
    // The old data is read whole first, beside the data folder (where the pictures go), into a
    // workspace of its own: every check of the read applies, and nothing here is touched yet.
    const QString place = QFileInfo(workspace.dataFolder()).absolutePath();
    QTemporaryDir temporary(QDir(place).filePath(QStringLiteral(".legacy-import-XXXXXX")));
    if (!temporary.isValid())
        throw store::LocalizedError(QStringLiteral("Не удалось создать временную папку в %1.").arg(place),
                                    QStringLiteral("Cannot make a temporary folder in %1.").arg(place));
    const catalog::WorkspacePaths read(temporary.filePath(QStringLiteral("w")));
    const LegacyImportReport first = importLegacyWorkspace(oldDir, read.programFolder);

    LegacyImportReport report;
    report.workspace = programFolder;
    report.added = true;
    report.source = first.source;
    report.leftOut = first.leftOut;
    // The read's own table names are no one's business: the catalogs are numbered anew here.
    for (const LegacyText &note : first.notes)
        if (!note.english.contains(QLatin1String(": tables ")) || !note.english.contains(QLatin1String(" renamed to ")))
            report.notes << note;

    Store old;
    old.connect(read.defaultDataFolder());
    Adder adder(workspace, old, read.programFolder, programFolder, report);
    const QList<AddedCatalog> catalogs = adder.chooseCatalogs(ask);
    if (catalogs.isEmpty())
        return report;

    MadeFiles made;
    store::Transaction transaction(workspace);
    adder.add(catalogs, made);
    adder.addPageFiles(first.pagesCopied, made);
    transaction.commit();
    made.keep();
    return report;
}

} // namespace ecat::legacy
