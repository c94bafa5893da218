/*
 * Describes the database tables the program uses. These are the four tables of each numbered
 * catalog, the shared tables with their seed rows, and the register, workspace and sorting tables.
 * Table names read from the register are checked against a fixed pattern before they are quoted
 * into SQL. Item keys join name and designation with "#". numberReadSql gives the one SQL spelling
 * of "reads as a number", used both by the search and by an index on Parts.
 * createMissingSharedTables and ensureLookupIndexes bring an existing database up to these
 * definitions.
 */
#include "store/catalog_schema.h"

#include "store/store.h"
#include "store/store_error.h"

#include <QRegularExpression>
#include <QSqlQuery>

#include <limits>

namespace ecat::schema {

using store::FieldDef;
using store::FieldType;
using store::IndexDef;
using store::StoreError;

namespace {

// A FieldDef is {name, type, size, required}. Text fields default to 255 characters and are
// optional.
FieldDef integer(const QString &name, bool required = false) { return {name, FieldType::Integer, 0, required}; }
FieldDef text(const QString &name, int size = 255, bool required = false) { return {name, FieldType::Text, size, required}; }
FieldDef boolean(const QString &name) { return {name, FieldType::Boolean, 0, false}; }
FieldDef real(const QString &name) { return {name, FieldType::Float, 0, false}; }
FieldDef memo(const QString &name) { return {name, FieldType::Memo, 0, false}; }
// An IndexDef is {name, fields, primary, case-insensitive}. Secondary indexes are the
// case-insensitive ones, which ensureLookupIndexes skips.
IndexDef primaryOn(const QString &field) { return {QString(), {field}, true, false}; }
IndexDef secondaryOn(const QString &name, const QString &field) { return {name, {field}, false, true}; }
// Lookup indexes of our own: tables the browser reads by one value on every click.
IndexDef lookupOn(const QString &name, const QString &field) { return {name, {field}, false, false}; }

} // namespace

QString catalogSuffix(int number)
{
    // Pads to three digits below 100: 7 gives "007" and 42 gives "042". Numbers of 100 and above
    // get one zero as well: 123 gives "0123".
    return (number <= 9 ? QStringLiteral("00") : QStringLiteral("0")) + QString::number(number);
}

CatalogTables catalogTableNames(int number)
{
    const QString s = catalogSuffix(number);
    // All four tables of a catalog share the suffix: 7 gives Tree007, RisDocLink007, ListPoz007
    // and Price007.
    return {QStringLiteral("Tree") + s, QStringLiteral("RisDocLink") + s, QStringLiteral("ListPoz") + s,
            QStringLiteral("Price") + s};
}

int catalogNumberOf(const QString &treeLink)
{
    bool ok = false;
    // Drops the first four characters of the link and reads the rest as an integer, with blanks
    // trimmed: "Tree042" gives 42.
    const qint64 number = treeLink.mid(4).trimmed().toLongLong(&ok);
    // The next catalog takes number + 1, which must still be an integer.
    if (!ok || number >= std::numeric_limits<int>::max() || number < std::numeric_limits<int>::min())
        throw StoreError(QStringLiteral("'%1' is not a valid integer value (catalog table %2)")
                             .arg(treeLink.mid(4), treeLink));
    return int(number);
}

bool isCatalogTableName(const QString &name)
{
    // Built once and anchored at both ends. The name must be one of the four prefixes followed by
    // at least three digits and nothing else.
    static const QRegularExpression rule(QStringLiteral("^(Tree|RisDocLink|ListPoz|Price)[0-9]{3,}$"));
    return rule.match(name).hasMatch();
}

QString checkedCatalogTableName(const QString &name)
{
    if (!isCatalogTableName(name))
        throw StoreError(QStringLiteral("Invalid catalog table name in the register: '%1'").arg(name));
    // Returns the name unchanged, so it can be used inline in an expression.
    return name;
}

QString quotedCatalogTable(const QString &name)
{
    // Quoting is reached only after the name has passed the check.
    return store::quoteIdentifier(checkedCatalogTableName(name));
}

CatalogTables checkedCatalogTables(const CatalogTables &tables)
{
    // Throws on the first name that fails; otherwise returns the tables unchanged.
    checkedCatalogTableName(tables.tree);
    checkedCatalogTableName(tables.pictureLinks);
    checkedCatalogTableName(tables.positions);
    checkedCatalogTableName(tables.prices);
    return tables;
}

QString designationOrNone(const QString &designation)
{
    // An empty designation is stored as "_"; the search window shows "_" as empty.
    return designation.isEmpty() ? QStringLiteral("_") : designation;
}

QString itemKey(const QString &name, const QString &designation)
{
    // "Bolt" with no designation gives the key "Bolt#_".
    return name + QLatin1Char('#') + designationOrNone(designation);
}

QString itemKeyProblem(const QString &name, const QString &designation)
{
    // "#" is refused in either part because it would make the key ambiguous.
    if (name.contains(QLatin1Char('#')) || designation.contains(QLatin1Char('#')))
        return QStringLiteral("Знак \"#\" в наименовании и обозначении недопустим: он отделяет наименование "
                              "от обозначения в ключе изделия.");
    // A designation of only blanks is measured as "_", the way it would be keyed. An acceptable
    // pair returns no text.
    if (itemKey(name, designation.trimmed().isEmpty() ? QString() : designation).size() > kTextFieldSize)
        return QStringLiteral("Наименование и обозначение вместе длиннее %1 знаков.").arg(kTextFieldSize - 1);
    return {};
}

QString fittedText(const QString &text, int size)
{
    // Cuts to `size` UTF-16 units and returns nothing for a size of zero or less.
    if (size <= 0)
        return {};
    if (text.size() <= size)
        return text;
    // A surrogate pair is not split.
    const int end = text.at(size - 1).isHighSurrogate() ? size - 1 : size;
    // For example, a size of 3 with a surrogate pair at units 2 and 3 keeps 2 units.
    return text.left(end);
}

TableDef treeTable(const QString &name)
{
    // Child is the primary key. The two lookup indexes serve the browser's reads by Parent and the
    // search's reads by FNN.
    TableDef def{name,
                 {integer(QStringLiteral("Child")), integer(QStringLiteral("Parent")), text(QStringLiteral("NameSys")),
                  text(QStringLiteral("Obozn")), text(QStringLiteral("FNN")), text(QStringLiteral("Kol")),
                  boolean(QStringLiteral("GZak")), text(QStringLiteral("PozT"), 100), real(QStringLiteral("KZak")),
                  text(QStringLiteral("PozTEn"), 100), text(QStringLiteral("NameSysEn")),
                  text(QStringLiteral("OboznEn"))},
                 // Parent is a number: an index with a text collation could not serve `Parent = n`.
                 {primaryOn(QStringLiteral("Child")), lookupOn(QStringLiteral("Indx_Parent"), QStringLiteral("Parent")),
                  // The search marks every row of a found item by its key.
                  lookupOn(QStringLiteral("Idx_FNN"), QStringLiteral("FNN"))}};
    // Upgrade fields go after the base fields, so a newly made tree table already has them.
    def.fields += treeUpgradeFields();
    return def;
}

QList<FieldDef> treeUpgradeFields()
{
    return {integer(QStringLiteral("SortPoz")), text(QStringLiteral("LKN"), 6), memo(QStringLiteral("KatOpis")),
            memo(QStringLiteral("KatOpisEn"))};
}

TableDef pictureLinkTable(const QString &name)
{
    // Rows are looked up by ChildD.
    return {name,
            {integer(QStringLiteral("ChildD"), true), text(QStringLiteral("FNNRDL")), text(QStringLiteral("NameDoc")),
             text(QStringLiteral("NameDocEn")), integer(QStringLiteral("NmDoc")), text(QStringLiteral("NameRis")),
             text(QStringLiteral("NameRisEn")), integer(QStringLiteral("NmRis")), integer(QStringLiteral("NmRisKat")),
             integer(QStringLiteral("NmRisUst"))},
            {lookupOn(QStringLiteral("Idx_ChildD"), QStringLiteral("ChildD"))}};
}

TableDef positionListTable(const QString &name)
{
    // Rows are looked up by RisL; the position and the four coordinates are required.
    return {name,
            {integer(QStringLiteral("RisL"), true), text(QStringLiteral("FNNL")), integer(QStringLiteral("ChildL")),
             text(QStringLiteral("Poz"), 100, true), text(QStringLiteral("NameSysL")), text(QStringLiteral("OboznL")),
             integer(QStringLiteral("X1"), true), integer(QStringLiteral("X2"), true), integer(QStringLiteral("Y1"), true),
             integer(QStringLiteral("Y2"), true)},
            {lookupOn(QStringLiteral("Idx_RisL"), QStringLiteral("RisL"))}};
}

TableDef priceTable(const QString &name)
{
    return {name,
            {text(QStringLiteral("FNNPr")), text(QStringLiteral("NameSysPr")), text(QStringLiteral("OboznPr"))},
            {primaryOn(QStringLiteral("FNNPr")), secondaryOn(QStringLiteral("Idx_NameSys"), QStringLiteral("NameSysPr"))}};
}

TableDef registerTable()
{
    // The register has no indexes.
    return {kRegisterTable,
            {text(QStringLiteral("ModifM")), text(QStringLiteral("ModifMEn")), text(QStringLiteral("TreeLink")),
             text(QStringLiteral("RisDocLink")), text(QStringLiteral("ListPozLink")), text(QStringLiteral("PriceLink")),
             text(QStringLiteral("HTMLLink")), memo(QStringLiteral("About")), boolean(QStringLiteral("Exprt"))},
            {}};
}

TableDef workspaceTable()
{
    return {kWorkspaceTable, {text(QStringLiteral("DB_path")), text(QStringLiteral("Name_Razd"))}, {}};
}

TableDef tempSortTable()
{
    return {kTempSortTable,
            {integer(QStringLiteral("Child")), integer(QStringLiteral("SortPozOld")), integer(QStringLiteral("SortPozNew"))},
            {}};
}

QList<SharedTable> sharedTables()
{
    // Each entry pairs a definition with seed rows. A seed row gives values in field order and may
    // be shorter than the field list.
    return {
        {{QStringLiteral("DocLink"),
          {integer(QStringLiteral("NmDoc"), true), text(QStringLiteral("PathDoc"), 255, true),
           integer(QStringLiteral("TypeDoc"), true), memo(QStringLiteral("IntDoc"))},
          {}},
         {}},
        {{QStringLiteral("DocType"), {integer(QStringLiteral("TypeDoc")), text(QStringLiteral("NameTypeDoc"))}, {}}, {}},
        {{QStringLiteral("NamePrice"), {text(QStringLiteral("NmPrc")), text(QStringLiteral("IDPrc"))}, {}}, {}},
        {{QStringLiteral("EdIzm"),
          {integer(QStringLiteral("IndxEdIzmE")), text(QStringLiteral("NameEdIzm")), text(QStringLiteral("NameEdIzmEn"))},
          {primaryOn(QStringLiteral("IndxEdIzmE"))}},
         {{1, QStringLiteral(" "), QVariant()}, {2, QStringLiteral("руб."), QVariant()}}},
        {{QStringLiteral("RisLink"),
          {integer(QStringLiteral("NmRis"), true), text(QStringLiteral("PathRis")), memo(QStringLiteral("Spec"))},
          {primaryOn(QStringLiteral("NmRis"))}},
         {}},
        {{QStringLiteral("Parts"),
          {text(QStringLiteral("FNNP"), 255, true), integer(QStringLiteral("Har")), text(QStringLiteral("Znach")),
           text(QStringLiteral("ZnachEn"))},
          {lookupOn(QStringLiteral("Idx_FNNP"), QStringLiteral("FNNP")),
           // An item's value of one characteristic, read from the index alone (the search looks
           // one up for every row it tries).
           {QStringLiteral("Idx_HarFNNP"), {QStringLiteral("Har"), QStringLiteral("FNNP"), QStringLiteral("Znach")}, false, false}}},
         {}},
        {{QStringLiteral("Har"),
          {integer(QStringLiteral("HHar"), true), text(QStringLiteral("NameHar")), integer(QStringLiteral("IndxEdIzm")),
           boolean(QStringLiteral("Sost")), text(QStringLiteral("NameHarEn"))},
          {primaryOn(QStringLiteral("HHar")), secondaryOn(QStringLiteral("iHar"), QStringLiteral("HHar"))}},
         {{1, QStringLiteral("Цена"), 2, 1, QVariant()}}},
        {{QStringLiteral("ShapkaZak"),
          {text(QStringLiteral("HarShapki")), text(QStringLiteral("TextShapki")), boolean(QStringLiteral("Sost"))},
          {}},
         {}},
        {{QStringLiteral("Zakaz"), {text(QStringLiteral("FNNZ")), real(QStringLiteral("Zak"))}, {}}, {}},
    };
}

TableDef sharedTableDef(const QString &name)
{
    // A linear search by name; an unknown name throws StoreError.
    for (const SharedTable &shared : sharedTables())
        if (shared.def.name == name)
            return shared.def;
    throw StoreError(QStringLiteral("No shared table %1").arg(name));
}

void createMissingSharedTables(store::Store &store)
{
    // All missing tables are made in one transaction, and commit is reached only after every table
    // and seed row has been written.
    store::Transaction transaction(store);
    for (const SharedTable &shared : sharedTables()) {
        // An existing table is left as it is and gets no seed rows.
        if (store.tableExists(shared.def.name))
            continue;
        store.createTable(shared.def);
        QStringList fields;
        for (const FieldDef &field : shared.def.fields)
            fields << field.name;
        for (const QVariantList &row : shared.seedRows)
            store.insertRow(shared.def.name, fields.mid(0, row.size()), row);
    }
    transaction.commit();
}

QString numberReadSql(const QString &column)
{
    // Only digits, separators, a minus and blanks; after the outer blanks no minus or blank past
    // the first character; one separator at most; a digit. GLOB and TRIM with characters are
    // SQLite's; this is the one place that spells them.
    return QStringLiteral("(CASE WHEN TRIM(%1, '0123456789.,- ') = '' AND TRIM(%1) NOT GLOB '?*[- ]*' "
                          "AND %1 NOT GLOB '*[.,]*[.,]*' AND %1 GLOB '*[0-9]*' "
                          "THEN CAST(REPLACE(%1, ',', '.') AS REAL) END)")
        .arg(column);
}

namespace {

// Catalogs of older editions have Indx_Parent under a text collation, which `Parent = n` cannot
// use: it is made again under its name, in the main database and in a session copy.
void upgradeParentIndex(store::Store &store, const QString &tree)
{
    const QString index = store::physicalIndexName(tree, QStringLiteral("Indx_Parent"));
    for (const QString &schema : {QStringLiteral("temp"), QStringLiteral("main")}) {
        bool textCollation = false;
        QSqlQuery xinfo = store.exec(QStringLiteral("PRAGMA %1.index_xinfo(%2)").arg(schema, store::quoteIdentifier(index)));
        // Column 5 of index_xinfo flags key columns and column 4 holds their collation. Any key
        // column whose collation is not BINARY triggers a rebuild.
        while (xinfo.next())
            if (xinfo.value(5).toInt() == 1 && xinfo.value(4).toString().compare(QLatin1String("BINARY"), Qt::CaseInsensitive) != 0)
                textCollation = true;
        xinfo.finish();
        if (!textCollation)
            continue;
        // Drop and create run in one transaction, committed only after both succeed.
        store::Transaction transaction(store);
        store.exec(QStringLiteral("DROP INDEX %1.%2").arg(schema, store::quoteIdentifier(index)));
        store.exec(QStringLiteral("CREATE INDEX %1.%2 ON %3 (\"Parent\")")
                       .arg(schema, store::quoteIdentifier(index), store::quoteIdentifier(tree)));
        transaction.commit();
    }
}

} // namespace

void ensureLookupIndexes(store::Store &store, const CatalogTables &tables)
{
    // Runs before the loop below, whose IF NOT EXISTS would otherwise leave an old Indx_Parent as
    // it is.
    if (store.tableExists(tables.tree))
        upgradeParentIndex(store, tables.tree);
    const std::pair<QString, TableDef> owners[] = {{tables.tree, treeTable(tables.tree)},
                                                   {QStringLiteral("Parts"), sharedTableDef(QStringLiteral("Parts"))},
                                                   {tables.pictureLinks, pictureLinkTable(tables.pictureLinks)},
                                                   {tables.positions, positionListTable(tables.positions)}};
    for (const auto &[table, def] : owners) {
        // Tables not yet in the database are skipped, so this can run on a partly created catalog.
        if (!store.tableExists(table))
            continue;
        for (const IndexDef &index : def.indexes) {
            // Primary and case-insensitive indexes are not created here; only the plain lookup
            // indexes are.
            if (index.primary || index.caseInsensitive)
                continue;
            QStringList columns;
            for (const QString &field : index.fields)
                columns << store::quoteIdentifier(field);
            // IF NOT EXISTS makes repeated calls leave existing indexes untouched.
            store.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                           .arg(store::quoteIdentifier(store::physicalIndexName(table, index.name)),
                                store::quoteIdentifier(table), columns.join(QStringLiteral(", "))));
        }
    }
    if (store.tableExists(QStringLiteral("Parts"))) {
        // The values of one characteristic by number, for the search's "больше" and "меньше"; the
        // value itself too, so that the values that read as no number are found from the index alone.
        store.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON Parts (Har, %2, FNNP, Znach)")
                       .arg(store::quoteIdentifier(store::physicalIndexName(QStringLiteral("Parts"), QStringLiteral("Idx_HarNumber"))),
                            numberReadSql(QStringLiteral("Znach"))));
    }
}

QStringList commandWorkTables()
{
    // Names of the work tables used by commands.
    return {QStringLiteral("TempDB"),      QStringLiteral("TempDB_big"), QStringLiteral("TempTree"),
            QStringLiteral("Tree_temp"),   QStringLiteral("TempVetka"),  QStringLiteral("TmpDragDrop"),
            QStringLiteral("ClearRis")};
}

} // namespace ecat::schema
