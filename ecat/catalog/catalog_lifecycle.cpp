/*
 * Carries out catalog commands on a Store against the register table Modif. Creating a catalog
 * runs in one Transaction: it chooses the next table numbers from the largest TreeLink, inserts
 * the register row, then creates or copies the per-catalog tables, replacing any leftovers, and
 * commits; an exception leaves the transaction uncommitted. Deleting and copying first read the
 * register row again inside the transaction through currentEntry. openCatalog runs outside a
 * transaction and upgrades the tree as far as it can, ignoring what fails. writeNormTemplate
 * builds a template database in a temporary file and moves it into place.
 */
#include "catalog/catalog_lifecycle.h"

#include "store/store.h"
#include "store/store_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace ecat::catalog {

using store::Store;
using store::StoreError;
using store::Transaction;

namespace {

void registerCatalog(Store &store, const schema::CatalogTables &tables, const QString &name, const QString &nameEn)
{
    // Names are cut to kCatalogNameLength, so a 300-character name is stored as its first 255.
    // HTMLLink, About and Exprt are left to the table's defaults.
    store.insertRow(schema::kRegisterTable,
                    {QStringLiteral("ModifM"), QStringLiteral("ModifMEn"), QStringLiteral("TreeLink"),
                     QStringLiteral("RisDocLink"), QStringLiteral("ListPozLink"), QStringLiteral("PriceLink")},
                    {name.left(kCatalogNameLength), nameEn.left(kCatalogNameLength), tables.tree,
                     tables.pictureLinks, tables.positions, tables.prices});
}

// The register row of `entry` as it is now, read inside the caller's transaction.
CatalogEntry currentEntry(Store &store, const CatalogEntry &entry)
{
    // The given name is cut the same way before comparing, because registerCatalog stored it cut.
    const auto current = catalogByTreeLink(store, entry.tables.tree);
    // Another program may have deleted the catalog, and even made a new one under its tables.
    if (!current || current->name != entry.name.left(kCatalogNameLength))
        throw CatalogRefused(QStringLiteral("Каталог %1 удалён или изменён другой программой.").arg(entry.name));
    return *current;
}

// An unregistered table under a new catalog's name is replaced, as a fresh catalog expects.
void createReplacing(Store &store, const schema::TableDef &def)
{
    // Dropping first removes a leftover table of the same name together with its rows.
    store.dropTableIfExists(def.name);
    store.createTable(def);
}

// The tables of a new catalog after its tree, and the shared tables that are missing.
void createCatalogTablesAfterTree(Store &store, const schema::CatalogTables &tables)
{
    createReplacing(store, schema::pictureLinkTable(tables.pictureLinks));
    createReplacing(store, schema::positionListTable(tables.positions));
    createReplacing(store, schema::priceTable(tables.prices));
    // Shared tables are only added when absent and are never replaced.
    schema::createMissingSharedTables(store);
}

void requireRegister(Store &store)
{
    if (!store.tableExists(schema::kRegisterTable))
        throw store::MissingTable(schema::kRegisterTable);
}

QStringList treeColumnsOf(Store &store, const QString &table)
{
    // Names are lower-cased so openCatalog can compare them with the upgrade fields regardless of
    // case.
    QStringList lower;
    for (const QString &c : store.columnNames(table))
        lower << c.toLower();
    return lower;
}

} // namespace

schema::CatalogTables nextCatalogTables(Store &store)
{
    // Checked before the SELECT so that a missing register raises MissingTable naming it.
    requireRegister(store);
    int largest = 0;
    QSqlQuery q = store.exec(QStringLiteral("SELECT TreeLink FROM Modif ORDER BY rowid"));
    while (q.next())
        largest = qMax(largest, schema::catalogNumberOf(q.value(0).toString()));
    // An empty register gives catalog 1. TreeLinks numbered 3 and 7 give 8, so gaps below the
    // largest number are never reused.
    return schema::catalogTableNames(largest + 1);
}

schema::CatalogTables createCatalog(Store &store, const QString &name, const QString &nameEn)
{
    Transaction transaction(store);
    // The number is chosen inside the transaction, so choosing it and registering it go together.
    const schema::CatalogTables tables = nextCatalogTables(store);
    registerCatalog(store, tables, name, nameEn);
    createReplacing(store, schema::treeTable(tables.tree));
    createCatalogTablesAfterTree(store, tables);
    transaction.commit();
    return tables;
}

schema::CatalogTables createVariant(Store &store, const CatalogEntry &source, const QString &name,
                                    const QString &nameEn)
{
    Transaction transaction(store);
    // The source is read again and its stored table names are checked before they are used as
    // identifiers, and before the new numbers are chosen.
    const schema::CatalogTables from = schema::checkedCatalogTables(currentEntry(store, source).tables);
    const schema::CatalogTables tables = nextCatalogTables(store);
    registerCatalog(store, tables, name, nameEn);
    const std::pair<QString, QString> copies[] = {{from.tree, tables.tree},
                                                  {from.pictureLinks, tables.pictureLinks},
                                                  {from.positions, tables.positions},
                                                  {from.prices, tables.prices}};
    for (const auto &[sourceTable, targetTable] : copies) {
        // A leftover table under the target name is dropped before the copy.
        store.dropTableIfExists(targetTable);
        store.copyTable(sourceTable, targetTable);
    }
    transaction.commit();
    return tables;
}

QString normTemplateFile(const QString &dataFolder)
{
    // cleanPath removes a trailing separator, so each path() call strips a real component.
    // Example: /data/cat/x/ gives /data/cat, then /data, then /data/OtrNormAuto1.sqlite.
    QString folder = QDir::cleanPath(dataFolder);
    for (int i = 0; i < 2; ++i)
        folder = QFileInfo(folder).path();
    return QDir(folder).filePath(kNormTemplateName + QStringLiteral(".sqlite"));
}

schema::CatalogTables createFromNorm(Store &store, const QString &templateFile, const QString &name,
                                     const QString &nameEn)
{
    if (!QFileInfo(templateFile).isFile())
        throw CatalogRefused(QStringLiteral("Не найден файл отраслевой нормали: %1").arg(templateFile));
    const QString alias = QStringLiteral("norm");
    // The template is attached outside the transaction. The Detach guard is declared before the
    // transaction block, so it detaches on every exit after that block has closed, and it swallows
    // StoreError so the destructor never throws.
    store.attach(templateFile, alias);
    struct Detach {
        Store &store;
        QString alias;
        ~Detach()
        {
            try {
                store.detach(alias);
            } catch (const StoreError &) {
            }
        }
    } detach{store, alias};

    QStringList templateColumns;
    // Field 1 of each table_info row is the column name. The list stays empty when the template
    // has no such table.
    QSqlQuery info = store.exec(QStringLiteral("PRAGMA norm.table_info(%1)").arg(store::quoteIdentifier(kNormTemplateName)));
    while (info.next())
        templateColumns << info.value(1).toString();
    if (templateColumns.isEmpty())
        throw CatalogRefused(QStringLiteral("Файл отраслевой нормали не содержит дерева: %1").arg(templateFile));

    schema::CatalogTables tables;
    {
        Transaction transaction(store);
        tables = nextCatalogTables(store);
        registerCatalog(store, tables, name, nameEn);
        const schema::TableDef tree = schema::treeTable(tables.tree);
        // Only columns present in both the tree definition and the template are copied, spelled as
        // the tree defines them. Other template columns are ignored.
        QStringList common;
        for (const store::FieldDef &field : tree.fields)
            for (const QString &column : templateColumns)
                if (column.compare(field.name, Qt::CaseInsensitive) == 0)
                    common << store::quoteIdentifier(field.name);
        createReplacing(store, tree);
        // The same column list serves both sides, so values land in matching columns.
        store.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM norm.%3")
                       .arg(store::quoteIdentifier(tables.tree), common.join(QStringLiteral(", ")),
                            store::quoteIdentifier(kNormTemplateName)));
        // The other tables are created after the tree is filled, still inside the same
        // transaction.
        createCatalogTablesAfterTree(store, tables);
        transaction.commit();
    }
    return tables;
}

OpenedCatalog openCatalog(Store &store, const CatalogEntry &entry)
{
    // The entry is returned as given. Nothing is reported as added or emptied unless the steps
    // below do it.
    OpenedCatalog opened{entry, {}, false};
    const QString tree = schema::checkedCatalogTables(entry.tables).tree;
    if (!store.tableExists(tree))
        throw store::MissingTable(tree);
    // Only the tables that exist are kept in the session.
    if (store.isReadOnly()) {
        // Order marks, the order, its header lines and column choice live in the session, so
        // that a catalog read from read-only media can still be searched, marked and ordered.
        for (const QString &table : {tree, QStringLiteral("Zakaz"), QStringLiteral("ShapkaZak"), QStringLiteral("Har")})
            if (store.tableExists(table))
                store.keepInSession(table);
    }

    // Older tree tables lack the newer columns: each is added on its own, and one that
    // cannot be added is left for the error the browsing will show.
    const QStringList present = treeColumnsOf(store, tree);
    // Each field is added by its own call, so one failure does not stop the others. A field counts
    // as present whatever the case of its stored name.
    for (const store::FieldDef &field : schema::treeUpgradeFields()) {
        if (present.contains(field.name.toLower()))
            continue;
        try {
            store.addColumns(tree, {field});
            opened.addedColumns << field.name;
        } catch (const StoreError &) {
        }
    }

    try {
        schema::ensureLookupIndexes(store, entry.tables);
    } catch (const StoreError &) {
        // Only speed depends on them.
    }

    const QString quoted = store::quoteIdentifier(tree);
    // A single row whose NameSys is empty or null is removed, and the caller is told through
    // emptied.
    if (store.rowCount(tree) == 1) {
        const QVariant name = store.scalar(QStringLiteral("SELECT NameSys FROM %1").arg(quoted));
        if (name.toString().isEmpty()) {
            store.emptyTable(tree);
            opened.emptied = true;
        }
    }
    return opened;
}

void deleteCatalog(Store &store, const CatalogEntry &entry, const QString &openCatalogTree)
{
    // The open catalog's tree is compared without regard to case. An empty openCatalogTree means
    // no catalog is open, and the check is made before any transaction starts.
    if (!openCatalogTree.isEmpty() && entry.tables.tree.compare(openCatalogTree, Qt::CaseInsensitive) == 0)
        throw CatalogRefused(QStringLiteral("Нельзя удалить открытый каталог!"));
    Transaction transaction(store);
    const schema::CatalogTables tables = schema::checkedCatalogTables(currentEntry(store, entry).tables);
    for (const QString &table : {tables.tree, tables.pictureLinks, tables.positions, tables.prices})
        store.dropTableIfExists(table);
    // The tables are dropped first, then the register row, matched without case as
    // catalogByTreeLink matches it.
    store.exec(QStringLiteral("DELETE FROM Modif WHERE TreeLink = :tree COLLATE NOCASE"),
               {{QStringLiteral("tree"), tables.tree}});
    transaction.commit();
}

void writeNormTemplate(const QString &templateFile, const QList<QVariantList> &rows)
{
    const QString temporary = templateFile + QStringLiteral(".new");
    // A stale temporary left from an earlier run is removed first.
    QFile::remove(temporary);
    // The temporary file never outlives a failure.
    struct RemoveOnFailure {
        QString file;
        bool done = false;
        ~RemoveOnFailure()
        {
            if (!done)
                QFile::remove(file);
        }
    } guard{temporary};
    {
        // The Store exists only in this block, so it is destroyed before the file is renamed.
        Store store;
        store.connectFile(temporary, Store::OpenMode::CreateIfMissing);
        schema::TableDef def = schema::treeTable(kNormTemplateName);
        Transaction transaction(store);
        store.createTable(def);
        QStringList fields;
        for (const store::FieldDef &f : def.fields)
            fields << f.name;
        for (const QVariantList &row : rows)
            store.insertRow(kNormTemplateName, fields.mid(0, row.size()), row);
        transaction.commit();
    }
    // QFile::rename does not overwrite, so the old template is removed first.
    QFile::remove(templateFile);
    if (!QFile::rename(temporary, templateFile))
        throw StoreError(QStringLiteral("Cannot write %1").arg(templateFile));
    // The guard is disarmed only after the rename succeeds.
    guard.done = true;
}

} // namespace ecat::catalog
