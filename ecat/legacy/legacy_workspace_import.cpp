/*
 * Reads the Paradox tables of an old installation and builds a new workspace from them in a
 * staging folder. importLegacyWorkspace finds the old folders and reads the Modif register. It
 * then makes an empty staged workspace and, in one transaction, fills the shared tables and each
 * catalog's four tables through Importer. After that it adds the workspace record, the norm
 * template and the information pages, and only then commits the staging. copyRows is the one path
 * by which old records become rows: fields are matched by name and converted to the new types.
 * Rows with an empty required or key value, or a repeated key, go to the report's leftOut list
 * instead of stopping the import. The report collects counts, notes and missing pictures, and
 * legacyReportLines turns it into tab-separated lines.
 */
#include "legacy/legacy_workspace_import.h"

#include "catalog/catalog_lifecycle.h"
#include "catalog/workspace.h"
#include "catalog/workspace_init.h"
#include "catalog/workspace_staging.h"
#include "legacy/legacy_error.h"
#include "legacy/legacy_folders.h"
#include "legacy/legacy_pages.h"
#include "legacy/paradox_table.h"
#include "store/catalog_schema.h"
#include "store/store.h"
#include "store/store_error.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <functional>

namespace ecat::legacy {

using store::FieldDef;
using store::FieldType;
using store::StoreError;
using store::TableDef;

namespace {

const QString kDb = QStringLiteral(".DB");
const QString kMb = QStringLiteral(".MB");

// Turns one old value into the type the new field stores. An invalid or null value becomes a null
// QVariant, which copyRows treats as empty.
QVariant converted(const QVariant &value, const FieldDef &field)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (field.type) {
    case FieldType::Integer: {
        if (value.typeId() == QMetaType::Int)
            return value;
        bool ok = false;
        // A value that is not an int goes through text and is cut toward zero, so "12.7" becomes
        // 12 and "3e2" becomes 300. Text that is not a number, or is outside the 32-bit range,
        // gives null rather than a wrapped value.
        const double number = value.toString().trimmed().toDouble(&ok);
        return ok && number >= -2147483648.0 && number <= 2147483647.0 ? QVariant(int(number)) : QVariant();
    }
    case FieldType::Boolean:
        // A null value never gets here, so an empty logical stays null; any other value is stored
        // as 0 or 1.
        return value.toBool() ? 1 : 0;
    case FieldType::Float:
    case FieldType::Numeric: {
        bool ok = false;
        const double number = value.toDouble(&ok);
        return ok ? QVariant(number) : QVariant();
    }
    case FieldType::Date:
        // A QDate is stored as ISO text (yyyy-MM-dd). Any other value is stored as its text
        // unchanged.
        return value.typeId() == QMetaType::QDate ? QVariant(value.toDate().toString(Qt::ISODate)) : QVariant(value.toString());
    case FieldType::Memo:
        return value.toString();
    case FieldType::Text:
        break;
    }
    // Text fields also store dates as ISO text, and the text goes through schema::fittedText with
    // the field's size, or with kTextFieldSize when the size is 0 or less.
    const QString text = value.typeId() == QMetaType::QDate ? value.toDate().toString(Qt::ISODate) : value.toString();
    return schema::fittedText(text, field.size > 0 ? field.size : schema::kTextFieldSize);
}

// Decides about a row before it is written: an empty text keeps it, a reason leaves it out.
using RowCheck = std::function<LegacyText(QVariantList &row)>;

LegacyText fileLabel(const ParadoxTable &table, qint64 index)
{
    // Records are counted from 1 in messages, so index 0 is reported as "record 1".
    return bilingual("%1, запись %2", "%1, record %2").arg(table.fileName()).arg(index + 1);
}

// Copies every record of `source` into the new table `def` by field names (in any letter case).
// Rows without a required value or with a key an earlier row has are left out and reported.
qint64 copyRows(ParadoxTable &source, store::Store &store, const TableDef &def, LegacyImportReport &report,
                const RowCheck &check = {})
{
    // from[j] is the old column for new field j. When the old table lacks the field, it is
    // negative and the field stays null in every row.
    QList<int> from;
    QStringList columns;
    QStringList marks;
    for (const FieldDef &field : def.fields) {
        from << source.fieldIndex(field.name);
        columns << store::quoteIdentifier(field.name);
        marks << QStringLiteral("?");
    }
    // keyColumns holds the positions of the primary index's fields, in the index's order. With no
    // primary index, no key check is made.
    QList<int> keyColumns;
    for (const store::IndexDef &index : def.indexes)
        if (index.primary)
            for (const QString &name : index.fields)
                for (int i = 0; i < def.fields.size(); ++i)
                    if (def.fields[i].name == name)
                        keyColumns << i;
    // Each key is the row's key values, each followed by the unit separator 0x1f. So the keys
    // ("1","23") and ("12","3") stay distinct.
    QSet<QString> keys;

    QSqlQuery insert(store.database());
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(store::quoteIdentifier(def.name), columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    if (!insert.prepare(sql))
        throw StoreError(QStringLiteral("%1\n[%2]").arg(insert.lastError().text(), sql));

    QVariantList raw;
    // row is reused for each record. Every field is overwritten each time, so no value carries
    // over from the record before.
    QVariantList row(def.fields.size());
    qint64 written = 0;
    for (qint64 index = 0; index < source.recordCount(); ++index) {
        source.read(index, raw);
        for (int j = 0; j < def.fields.size(); ++j)
            row[j] = from[j] < 0 ? QVariant() : converted(raw[from[j]], def.fields[j]);
        LegacyText reason;
        // The loop stops at the first empty required field, so only that field is named.
        for (int j = 0; j < def.fields.size() && reason.isEmpty(); ++j)
            if (def.fields[j].required && !row[j].isValid())
                reason = bilingual("обязательное поле %1 пусто", "required field %1 is empty").arg(def.fields[j].name);
        if (reason.isEmpty() && !keyColumns.isEmpty()) {
            QString key;
            for (int column : keyColumns) {
                // The loop goes on after an empty key part, so when several are empty the last one
                // is named; the row is still left out.
                if (!row[column].isValid())
                    reason = bilingual("ключевое поле %1 пусто", "key field %1 is empty").arg(def.fields[column].name);
                key += row[column].toString() + QLatin1Char('\x1f');
            }
            if (reason.isEmpty() && keys.contains(key))
                reason = bilingual("ключ %1 повторяет более раннюю строку", "key %1 repeats an earlier row").arg(key.chopped(1).replace(QLatin1Char('\x1f'), QLatin1Char(' ')));
            if (reason.isEmpty())
                keys.insert(key);
        }
        // The caller's check runs last and may change the row in place before it is written, as
        // the RisLink check does.
        if (reason.isEmpty() && check)
            reason = check(row);
        if (!reason.isEmpty()) {
            report.leftOut << bilingual("%1: %2", "%1: %2").arg(fileLabel(source, index)).arg(reason);
            continue;
        }
        for (int j = 0; j < row.size(); ++j)
            insert.bindValue(j, row[j]);
        // A failed insert is fatal, unlike a left-out row; the error names the file and record in
        // English.
        if (!insert.exec())
            throw StoreError(QStringLiteral("%1 [%2]").arg(insert.lastError().text(), fileLabel(source, index).english));
        ++written;
    }
    return written;
}

std::unique_ptr<ParadoxTable> openTable(const QString &folder, const QString &table)
{
    // Returns null when there is no .DB file of that name in any letter case. A missing .MB gives
    // the table an empty memo path.
    const QString db = tableFile(folder, table, kDb);
    if (db.isEmpty())
        return nullptr;
    return std::make_unique<ParadoxTable>(db, tableFile(folder, table, kMb));
}

QString withoutExtension(QString name)
{
    // Register entries may carry the extension and spaces, so " Tree12.db " becomes "Tree12".
    name = name.trimmed();
    if (name.endsWith(kDb, Qt::CaseInsensitive))
        name.chop(kDb.size());
    return name;
}

// The old register's rows, read before anything is made.
struct OldCatalog {
    QString name, nameEn, about, page;
    bool exported = false;
    schema::CatalogTables oldTables;
};

QList<OldCatalog> readRegister(const QString &dataFolder)
{
    auto modif = openTable(dataFolder, schema::kRegisterTable);
    // Modif and its TreeLink field are required, and a missing one throws LegacyError. The other
    // fields are optional and read as empty text when absent.
    if (!modif)
        throw LegacyError(bilingual("%1: нет Modif.DB.", "%1: no Modif.DB.").arg(dataFolder));
    const auto field = [&](const char *name) { return modif->fieldIndex(QString::fromLatin1(name)); };
    const int name = field("ModifM"), nameEn = field("ModifMEn"), tree = field("TreeLink"), pictures = field("RisDocLink"),
              positions = field("ListPozLink"), prices = field("PriceLink"), page = field("HTMLLink"), about = field("About"),
              exported = field("Exprt");
    if (tree < 0)
        throw LegacyError(bilingual("%1: нет поля TreeLink.", "%1: has no field TreeLink.").arg(modif->fileName()));
    const auto text = [](const QVariantList &row, int i) { return i < 0 ? QString() : row[i].toString(); };
    QList<OldCatalog> list;
    QVariantList row;
    for (qint64 i = 0; i < modif->recordCount(); ++i) {
        modif->read(i, row);
        OldCatalog c;
        c.name = text(row, name);
        c.nameEn = text(row, nameEn);
        c.about = text(row, about);
        c.page = text(row, page);
        // Exprt counts as false when the old register has no such field.
        c.exported = exported >= 0 && row[exported].toBool();
        c.oldTables = {withoutExtension(text(row, tree)), withoutExtension(text(row, pictures)),
                       withoutExtension(text(row, positions)), withoutExtension(text(row, prices))};
        list << c;
    }
    return list;
}

// The price table with the type columns the old table has ("Price"k, "DataAct"k).
TableDef priceTableLike(const QString &name, const ParadoxTable *old, LegacyImportReport &report)
{
    // Starts from the standard price table and adds each old column it does not already have
    // (compared in any case) when the name is Price k or DataAct k. The name is rewritten to that
    // case, so "PRICE3" becomes a numeric Price3 and "dataact3" a date DataAct3. Any other extra
    // column is noted and left out.
    TableDef def = schema::priceTable(name);
    if (!old)
        return def;
    static const QRegularExpression typeColumn(QStringLiteral("^(Price|DataAct)([0-9]+)$"), QRegularExpression::CaseInsensitiveOption);
    for (const ParadoxTable::Field &field : old->fields()) {
        bool known = false;
        for (const FieldDef &have : def.fields)
            known = known || have.name.compare(field.name, Qt::CaseInsensitive) == 0;
        if (known)
            continue;
        const QRegularExpressionMatch match = typeColumn.match(field.name);
        if (!match.hasMatch()) {
            report.notes << bilingual("%1: столбец %2 не перенесён", "%1: column %2 left out").arg(old->fileName(), field.name);
            continue;
        }
        const bool price = match.captured(1).compare(QLatin1String("Price"), Qt::CaseInsensitive) == 0;
        def.fields << FieldDef{(price ? QStringLiteral("Price") : QStringLiteral("DataAct")) + match.captured(2),
                               price ? FieldType::Numeric : FieldType::Date, 0, false};
    }
    return def;
}

// Carries the old folders, the staged paths and the report through one import. m_pictures
// remembers each picture file name already copied, so a picture named again in a later register
// row is copied only once.
class Importer {
public:
    Importer(const LegacyFolders &old, const catalog::WorkspacePaths &built, LegacyImportReport &report)
        : m_old(old), m_built(built), m_report(report)
    {
    }

    void importData(store::Store &store, const QList<OldCatalog> &catalogs)
    {
        // The shared tables come first. All catalog names are then fixed before any catalog table
        // is created, so a renamed catalog cannot take a name that a later catalog keeps.
        importSharedTables(store);
        const QList<schema::CatalogTables> names = newTableNames(catalogs);
        for (int i = 0; i < catalogs.size(); ++i)
            importCatalog(store, catalogs[i], names[i]);
    }

private:
    void importSharedTables(store::Store &store)
    {
        // Each shared table found in the old data replaces the table of the new workspace. A
        // missing one leaves the new workspace's rows in place and is noted.
        for (const QString &name : {QStringLiteral("Parts"), QStringLiteral("Har"), QStringLiteral("EdIzm"), QStringLiteral("RisLink"),
                                    QStringLiteral("NamePrice"), QStringLiteral("ShapkaZak"), QStringLiteral("DocLink"),
                                    QStringLiteral("DocType")}) {
            auto old = openTable(m_old.dataFolder, name);
            if (!old) {
                m_report.notes << bilingual("%1.DB нет: оставлена таблица новой рабочей области", "%1.DB is missing: the new workspace's table is kept").arg(name);
                continue;
            }
            const TableDef def = schema::sharedTableDef(name);
            // The new workspace's rows are removed first, so only the old rows are in the table
            // after the copy.
            store.emptyTable(name);
            RowCheck check;
            if (name == QLatin1String("RisLink")) {
                const int path = fieldOf(def, QStringLiteral("PathRis"));
                const int number = fieldOf(def, QStringLiteral("NmRis"));
                // For RisLink the check rewrites PathRis to the copied picture's path before the
                // row is written; it never leaves a row out.
                check = [this, path, number](QVariantList &row) {
                    row[path] = takePicture(row[number].toInt(), row[path].toString());
                    return LegacyText();
                };
            }
            m_report.sharedTables << LegacyImportReport::TableRows{name, copyRows(*old, store, def, m_report, check)};
        }
    }

    static int fieldOf(const TableDef &def, const QString &name)
    {
        for (int i = 0; i < def.fields.size(); ++i)
            if (def.fields[i].name == name)
                return i;
        throw StoreError(QStringLiteral("No field %1 in %2").arg(name, def.name));
    }

    // Copies the picture a register row names into the new picture folder and returns the path
    // to store: "..\Ris\" + its file name. A picture that is not there is listed, not fatal.
    QVariant takePicture(int number, const QString &stored)
    {
        const QString name = storedFileName(stored);
        // An empty name, "." or ".." names no picture file. The stored text is kept as it is, or
        // becomes null when it is empty.
        if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
            return stored.isEmpty() ? QVariant() : QVariant(stored);
        const QString newPath = QStringLiteral("..\\Ris\\") + name;
        // A relative path is tried against the data folder, and an absolute one under the program
        // folder, or under the data folder's parent when there is no program folder. If both fail,
        // the file name is looked up in the Ris folder.
        QString source = mapStoredPath(stored, m_old.dataFolder,
                                       m_old.programFolder.isEmpty() ? QFileInfo(m_old.dataFolder).absolutePath() : m_old.programFolder);
        if (!QFileInfo(source).isFile())
            source = findNoCase(m_old.pictureFolder, name);
        if (!QFileInfo(source).isFile()) {
            m_report.picturesMissing << QStringLiteral("NmRis %1: %2").arg(number).arg(stored);
            // A missing picture still gets the new path, so the row points where the picture would
            // be.
            return newPath;
        }
        const QString key = name.toLower();
        // Names are compared in lower case. A later row with the same file name keeps the first
        // copy, and a note is added only when the two sources are different files.
        if (const auto taken = m_pictures.constFind(key); taken != m_pictures.cend()) {
            if (QFileInfo(taken.value()).canonicalFilePath() != QFileInfo(source).canonicalFilePath())
                m_report.notes << bilingual("NmRis %1: у %2 имя другого, уже скопированного рисунка; оставлен первый", "NmRis %1: %2 has the name of another picture already copied; the first is kept")
                                      .arg(number)
                                      .arg(stored);
            return newPath;
        }
        const QString target = QDir(catalog::pictureFolderOf(m_built.defaultDataFolder())).filePath(name);
        // A failed copy throws and stops the whole import.
        if (!QFile::copy(source, target))
            throw store::LocalizedError(QStringLiteral("Не удалось скопировать %1 в %2.").arg(source, target), QStringLiteral("Cannot copy %1 to %2.").arg(source, target));
        m_pictures.insert(key, source);
        m_report.picturesCopied << name;
        return newPath;
    }

    // The old names where they follow our naming rule and no other catalog has them (SQLite
    // ignores letter case in table names); new numbers after the largest otherwise.
    QList<schema::CatalogTables> newTableNames(const QList<OldCatalog> &catalogs)
    {
        static const QRegularExpression digits(QStringLiteral("[0-9]+$"));
        const auto namesOf = [](const schema::CatalogTables &t) { return QStringList{t.tree, t.pictureLinks, t.positions, t.prices}; };
        QSet<QString> used;
        QList<bool> keep;
        int largest = 0;
        for (const OldCatalog &c : catalogs) {
            bool fits = true;
            // A catalog keeps its old names only when all four follow isCatalogTableName and no
            // earlier catalog has taken any of them, in any letter case.
            for (const QString &name : namesOf(c.oldTables))
                fits = fits && schema::isCatalogTableName(name) && !used.contains(name.toLower());
            if (fits) {
                for (const QString &name : namesOf(c.oldTables)) {
                    used.insert(name.toLower());
                    const int number = digits.match(name).captured(0).toInt();
                    // A name without digits counts as 0, and numbers of 1000000 or more are
                    // ignored. So kept catalogs ending in 3 and 7 give new catalogs 8, 9 and so
                    // on.
                    if (number < 1000000)
                        largest = std::max(largest, number);
                }
            }
            keep << fits;
        }
        QList<schema::CatalogTables> result;
        int next = largest + 1;
        for (int i = 0; i < catalogs.size(); ++i) {
            if (keep[i]) {
                result << catalogs[i].oldTables;
                continue;
            }
            schema::CatalogTables tables = schema::catalogTableNames(next++);
            m_report.notes << bilingual("%1: таблицы %2 названы %3", "%1: tables %2 renamed to %3").arg(catalogs[i].name, catalogs[i].oldTables.tree, tables.tree);
            result << tables;
        }
        return result;
    }

    void importCatalog(store::Store &store, const OldCatalog &c, const schema::CatalogTables &tables)
    {
        const schema::CatalogTables &old = c.oldTables;

        LegacyImportReport::Catalog done{c.name, tables.tree, {}};
        auto tree = openTable(m_old.dataFolder, old.tree);
        auto links = openTable(m_old.dataFolder, old.pictureLinks);
        auto positions = openTable(m_old.dataFolder, old.positions);
        auto prices = openTable(m_old.dataFolder, old.prices);
        const std::pair<ParadoxTable *, TableDef> parts[] = {
            {tree.get(), schema::treeTable(tables.tree)},
            {links.get(), schema::pictureLinkTable(tables.pictureLinks)},
            {positions.get(), schema::positionListTable(tables.positions)},
            {prices.get(), priceTableLike(tables.prices, prices.get(), m_report)}};
        const QString oldNames[] = {old.tree, old.pictureLinks, old.positions, old.prices};
        int i = 0;
        // Each of the four tables is created even when its old file is missing, so the register
        // row always names tables that exist. i keeps oldNames in step with parts for the note
        // about a missing file.
        for (const auto &[source, def] : parts) {
            store.createTable(def);
            qint64 rows = 0;
            if (source)
                rows = copyRows(*source, store, def, m_report);
            else
                m_report.notes << bilingual("%1: %2.DB нет, таблица пуста", "%1: %2.DB is missing: the table is empty").arg(c.name, oldNames[i]);
            done.tables << LegacyImportReport::TableRows{def.name, rows};
            ++i;
        }
        // The register row names the new tables. An empty page or about text is stored as null,
        // and the exported flag as 0 or 1.
        store.insertRow(schema::kRegisterTable,
                        {QStringLiteral("ModifM"), QStringLiteral("ModifMEn"), QStringLiteral("TreeLink"), QStringLiteral("RisDocLink"),
                         QStringLiteral("ListPozLink"), QStringLiteral("PriceLink"), QStringLiteral("HTMLLink"), QStringLiteral("About"),
                         QStringLiteral("Exprt")},
                        {schema::fittedText(c.name), schema::fittedText(c.nameEn), tables.tree, tables.pictureLinks, tables.positions,
                         tables.prices, c.page.isEmpty() ? QVariant() : QVariant(schema::fittedText(c.page)),
                         c.about.isEmpty() ? QVariant() : QVariant(c.about), c.exported ? 1 : 0});
        m_report.catalogs << done;
    }

    const LegacyFolders &m_old;
    const catalog::WorkspacePaths &m_built;
    LegacyImportReport &m_report;
    QHash<QString, QString> m_pictures; // lower-case file name → the file copied under it
};

// Takes Name_Razd from the first Katalog record only, and writes it into the staged workspace
// database over its own connection. A missing Katalog leaves the record as makeEmptyWorkspace made
// it. The report counts one row, whatever the UPDATE changed.
void importWorkspaceRecord(const LegacyFolders &old, const catalog::WorkspacePaths &built, LegacyImportReport &report)
{
    auto katalog = openTable(old.bazaFolder, schema::kWorkspaceTable);
    if (!katalog)
        return;
    QString section;
    // An empty Katalog table, or one without a Name_Razd field, sets the section to empty text.
    if (katalog->recordCount() > 0) {
        QVariantList row;
        katalog->read(0, row);
        const int field = katalog->fieldIndex(QStringLiteral("Name_Razd"));
        section = field < 0 ? QString() : row[field].toString();
    }
    store::Store workspace;
    workspace.connectFile(built.workspaceDatabase());
    workspace.exec(QStringLiteral("UPDATE %1 SET Name_Razd = :section").arg(store::quoteIdentifier(schema::kWorkspaceTable)),
                   {{QStringLiteral("section"), schema::fittedText(section)}});
    report.sharedTables << LegacyImportReport::TableRows{schema::kWorkspaceTable, 1};
}

void importTemplate(const LegacyFolders &old, const catalog::WorkspacePaths &built, LegacyImportReport &report)
{
    auto source = openTable(old.bazaFolder, catalog::kNormTemplateName);
    if (!source)
        return;
    const TableDef def = schema::treeTable(catalog::kNormTemplateName);
    QList<QVariantList> rows;
    QVariantList raw;
    QSet<int> children;
    // Fields are matched by name to the tree table's fields. row[0], the first field and reported
    // as Child, must be present and not repeat an earlier row, or the row is left out.
    for (qint64 index = 0; index < source->recordCount(); ++index) {
        source->read(index, raw);
        QVariantList row;
        for (const FieldDef &field : def.fields) {
            const int from = source->fieldIndex(field.name);
            row << (from < 0 ? QVariant() : converted(raw[from], field));
        }
        if (!row[0].isValid() || children.contains(row[0].toInt())) {
            report.leftOut << bilingual("%1: ключевое поле Child пусто или повторяет более раннюю строку", "%1: key field Child is empty or repeats an earlier row").arg(fileLabel(*source, index));
            continue;
        }
        children.insert(row[0].toInt());
        rows << row;
    }
    // The template goes into its own .sqlite file in the Baza folder, not into the data store.
    catalog::writeNormTemplate(QDir(built.bazaFolder()).filePath(catalog::kNormTemplateName + QStringLiteral(".sqlite")), rows);
    report.sharedTables << LegacyImportReport::TableRows{catalog::kNormTemplateName, rows.size()};
}

} // namespace

LegacyImportReport importLegacyWorkspace(const QString &oldDir, const QString &newProgramFolder)
{
    // locateLegacyFolders and readRegister can throw before staging starts, so a missing register
    // fails before anything is made.
    const LegacyFolders old = locateLegacyFolders(oldDir);
    LegacyImportReport report;
    report.source = old.dataFolder;
    const QList<OldCatalog> catalogs = readRegister(old.dataFolder);

    catalog::WorkspaceStaging staging(newProgramFolder);
    report.workspace = staging.target().programFolder;
    catalog::makeEmptyWorkspace(staging.staging(), staging.target().defaultDataFolder());
    {
        // The Store's scope ends after the commit, so the data connection is gone before
        // importWorkspaceRecord opens its own. An exception before commit() skips both that commit
        // and staging.commit().
        store::Store store;
        store.connect(staging.staging().defaultDataFolder());
        store::Transaction transaction(store);
        Importer(old, staging.staging(), report).importData(store, catalogs);
        transaction.commit();
    }
    importWorkspaceRecord(old, staging.staging(), report);
    importTemplate(old, staging.staging(), report);
    // Pages are copied only when a program folder was found; with only a data folder, none are
    // copied.
    if (!old.programFolder.isEmpty()) {
        QStringList pages;
        for (const OldCatalog &c : catalogs)
            if (!c.page.trimmed().isEmpty())
                pages << c.page.trimmed();
        // Second.htm and Third.htm are added to the catalogs' pages; any that are missing are
        // skipped by copyInformationPages.
        pages << QStringLiteral("Second.htm") << QStringLiteral("Third.htm");
        report.pagesCopied = copyInformationPages(old.programFolder, staging.staging().programFolder, pages);
    }
    // Reached only when every step above has succeeded.
    staging.commit();
    return report;
}

QStringList legacyReportLines(const LegacyImportReport &report, resources::UiLanguage language)
{
    // Each line is a tag followed by tab-separated values, for example "rows", a table and a
    // count. Each count comes before its list. Only the left-out rows and the notes depend on the
    // language.
    QStringList lines;
    lines << QStringLiteral("workspace\t%1").arg(report.workspace);
    lines << QStringLiteral("source\t%1").arg(report.source);
    for (const LegacyImportReport::Catalog &c : report.catalogs) {
        lines << QStringLiteral("catalog\t%1\t%2").arg(c.tree, c.name);
        for (const LegacyImportReport::TableRows &t : c.tables)
            lines << QStringLiteral("rows\t%1\t%2").arg(t.table).arg(t.rows);
    }
    for (const LegacyImportReport::TableRows &t : report.sharedTables)
        lines << QStringLiteral("rows\t%1\t%2").arg(t.table).arg(t.rows);
    lines << QStringLiteral("pictures copied\t%1").arg(report.picturesCopied.size());
    lines << QStringLiteral("pictures missing\t%1").arg(report.picturesMissing.size());
    for (const QString &missing : report.picturesMissing)
        lines << QStringLiteral("picture missing\t%1").arg(missing);
    for (const QString &page : report.pagesCopied)
        lines << QStringLiteral("page\t%1").arg(page);
    lines << QStringLiteral("rows left out\t%1").arg(report.leftOut.size());
    for (const LegacyText &row : report.leftOut)
        lines << QStringLiteral("left out\t%1").arg(row.in(language));
    for (const LegacyText &note : report.notes)
        lines << QStringLiteral("note\t%1").arg(note.in(language));
    return lines;
}

} // namespace ecat::legacy
