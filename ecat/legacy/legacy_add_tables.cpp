/*
 * Copies each added catalog's tables into freshly named workspace tables and registers the
 * catalog, then merges the shared Parts values and order header lines. addCatalog takes the
 * picture and price type numberings made earlier and rewrites the picture columns and price column
 * names through them. It also collects the item keys that addValues later uses to choose which
 * Parts rows to bring. copyTable does each copy by column name and fills any column the old table
 * lacks with NULL.
 */
#include "legacy/legacy_adder.h"

#include "catalog/catalog_lifecycle.h"
#include "legacy/legacy_text.h"
#include "store/store.h"
#include "store/store_error.h"

#include <QSqlError>

namespace ecat::legacy::adding {

using store::quoteIdentifier;
using store::StoreError;
using store::TableDef;

qint64 Adder::copyTable(const QString &from, const TableDef &def, const QHash<QString, QString> &oldNames,
                        const std::function<void(QVariantList &)> &adjust)
{
    // An existing table of the new name is dropped first, so the copy starts from an empty table
    // with the schema's columns.
    m_target.dropTableIfExists(def.name);
    m_target.createTable(def);
    QSet<QString> present;
    // Column names are compared in lower case, since old tables may spell them in any case.
    for (const QString &column : m_old.columnNames(from))
        present.insert(column.toLower());
    QStringList select, columns;
    for (const store::FieldDef &field : def.fields) {
        // oldNames maps a new column to the old column it is read from; a column with no mapping
        // is read under its own name.
        const QString old = oldNames.value(field.name, field.name);
        select << (present.contains(old.toLower()) ? quoteIdentifier(old) : QStringLiteral("NULL"));
        columns << field.name;
    }
    Inserter insert(m_target, def.name, columns);
    QSqlQuery rows = m_old.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(select.join(QLatin1Char(',')), quoteIdentifier(from)));
    // One row buffer is reused, and its indices follow def.fields, which is what adjust relies on.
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

int Adder::indexOf(const TableDef &def, const QString &name)
{
    for (int i = 0; i < def.fields.size(); ++i)
        if (def.fields[i].name == name)
            return i;
    return -1;
}

void Adder::addCatalog(const AddedCatalog &c, const QHash<int, int> &pictures, const QHash<int, int> &priceTypes, QSet<QString> &itemKeys,
                       MadeFiles &made)
{
    // The new table names are chosen from the workspace, not taken over from the old catalog.
    const schema::CatalogTables tables = catalog::nextCatalogTables(m_target);
    const schema::CatalogTables &old = c.old.tables;
    LegacyImportReport::Catalog done{c.name, tables.tree, {}};

    const TableDef tree = schema::treeTable(tables.tree);
    done.tables << LegacyImportReport::TableRows{tables.tree, copyTable(old.tree, tree, {})};
    // Every item key in the old tree is collected for addValues, which brings only the Parts rows
    // of these items.
    QSqlQuery keys = m_old.exec(QStringLiteral("SELECT DISTINCT FNN FROM %1 WHERE FNN IS NOT NULL").arg(quoteIdentifier(old.tree)));
    while (keys.next())
        itemKeys.insert(keys.value(0).toString());

    const TableDef links = schema::pictureLinkTable(tables.pictureLinks);
    // The three picture columns of the link table are rewritten through the picture numbering, as
    // is RisL of the position list below; NULLs stay NULL.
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

    // The schema's price table gets one column for each old Price or DataAct column, renamed by
    // the new number of its price type. For example, with price type 3 now 5, the old column
    // price3 is read into Price5, as oldColumns records.
    TableDef prices = schema::priceTable(tables.prices);
    QHash<QString, QString> oldColumns;
    for (const QString &column : m_old.columnNames(old.prices)) {
        const QRegularExpressionMatch match = priceColumnPattern().match(column);
        if (!match.hasMatch())
            continue;
        // Price columns are numeric and DataAct columns are dates, whatever letter case the old
        // name used.
        const bool price = match.captured(1).compare(QLatin1String("Price"), Qt::CaseInsensitive) == 0;
        const QString name = (price ? QStringLiteral("Price") : QStringLiteral("DataAct"))
                           + QString::number(priceTypes.value(match.captured(2).toInt()));
        prices.fields << store::FieldDef{name, price ? store::FieldType::Numeric : store::FieldType::Date, 0, false};
        oldColumns.insert(name, column);
    }
    done.tables << LegacyImportReport::TableRows{tables.prices, copyTable(old.prices, prices, oldColumns)};

    QString page = c.old.infoPage;
    // The catalog's own page may come back under a new name, and the register then holds that
    // name.
    if (!page.isEmpty())
        page = addPage(page, true, made);
    // An empty page or about text is written as NULL, and the export flag as 1 or 0.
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

void Adder::addValues(const QHash<int, int> &characteristics, const QSet<QString> &itemKeys)
{
    // Rows up to this rowid are the workspace's own, and only they are compared against, so old
    // rows added during this loop are not checked against each other.
    const qint64 before = m_target.scalar(QStringLiteral("SELECT COALESCE(MAX(rowid), 0) FROM Parts")).toLongLong();
    QSqlQuery have(m_target.database());
    if (!have.prepare(QStringLiteral("SELECT Znach, ZnachEn FROM Parts WHERE FNNP = ? AND Har = ? AND rowid <= ?")))
        throw StoreError(have.lastError().text());
    Inserter insert(m_target, QStringLiteral("Parts"), {QStringLiteral("FNNP"), QStringLiteral("Har"), QStringLiteral("Znach"), QStringLiteral("ZnachEn")});
    qint64 rows = 0, elsewhere = 0;
    QSqlQuery old = m_old.exec(QStringLiteral("SELECT FNNP, Har, Znach, ZnachEn FROM Parts ORDER BY rowid"));
    while (old.next()) {
        const QString key = old.value(0).toString();
        // Values of items outside the added catalogs are counted, not copied.
        if (!itemKeys.contains(key)) {
            ++elsewhere;
            continue;
        }
        // The characteristic number is mapped before the lookup, so the comparison uses the
        // workspace's numbering.
        const QVariant number = mapped(old.value(1), characteristics);
        have.bindValue(0, key);
        have.bindValue(1, number);
        have.bindValue(2, before);
        if (!have.exec())
            throw StoreError(have.lastError().text());
        bool same = false, other = false;
        while (have.next()) {
            // A value matches only when both Znach and ZnachEn equal the old ones as text.
            const bool equal = have.value(0).toString() == old.value(2).toString() && have.value(1).toString() == old.value(3).toString();
            same = same || equal;
            other = other || !equal;
        }
        // A match anywhere wins over a differing value, so the row is neither added nor reported.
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

void Adder::addOrderHeader()
{
    QSet<QString> names;
    // Names are compared exactly, in the case they are stored.
    QSqlQuery have = m_target.exec(QStringLiteral("SELECT HarShapki FROM ShapkaZak"));
    while (have.next())
        names.insert(have.value(0).toString());
    Inserter insert(m_target, QStringLiteral("ShapkaZak"), {QStringLiteral("HarShapki"), QStringLiteral("TextShapki"), QStringLiteral("Sost")});
    qint64 rows = 0;
    QSqlQuery old = m_old.exec(QStringLiteral("SELECT HarShapki, TextShapki, Sost FROM ShapkaZak ORDER BY rowid"));
    while (old.next()) {
        if (names.contains(old.value(0).toString()))
            continue;
        // Each name is recorded as it is inserted, so when several old lines share one name only
        // the first is copied.
        names.insert(old.value(0).toString());
        insert.insert({old.value(0), old.value(1), old.value(2)});
        ++rows;
    }
    m_report.sharedTables << LegacyImportReport::TableRows{QStringLiteral("ShapkaZak"), rows};
}

} // namespace ecat::legacy::adding
