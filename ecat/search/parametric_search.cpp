/*
 * Runs the parametric search over a catalog's tree table and sets its GZak marks. Both entry
 * points register ecat_contains first, because the WHERE clause built by searchConditions may call
 * it, and they bind its parameters. markFound works in one transaction: it stores the found rows
 * in the temporary table SearchFound, marks from it, reads it back, then empties it.
 */
#include "search/parametric_search.h"

#include "resources/ui_text.h"
#include "search/folded_contains.h"
#include "search/search_statement.h"
#include "store/catalog_schema.h"
#include "store/store.h"

#include <QSet>
#include <QSqlQuery>
#include <algorithm>

namespace ecat::search {

namespace {

const QString kFound = QStringLiteral("SearchFound");

// Column order is Child, FNN, name, designation; findRows reads indexes 0, 2 and 3 and skips FNN.
QString foundColumns(bool english)
{
    return english ? QStringLiteral("t.Child, t.FNN, t.NameSysEn, t.OboznEn") : QStringLiteral("t.Child, t.FNN, t.NameSys, t.Obozn");
}

} // namespace

QList<FoundRow> findRows(store::Store &store, const QString &treeTable, const QList<Criterion> &criteria, bool english)
{
    QList<FoundRow> rows;
    if (criteria.isEmpty())
        return rows;
    registerFoldedContains(store);
    const SearchConditions conditions = searchConditions(criteria);
    QSqlQuery q = store.exec(QStringLiteral("SELECT %1 FROM %2 t WHERE %3 ORDER BY t.Child")
                                 .arg(foundColumns(english), schema::quotedCatalogTable(treeTable), conditions.sql),
                             conditions.params);
    while (q.next())
        rows << FoundRow{q.value(0).toInt(), q.value(2).toString(), q.value(3).toString()};
    return rows;
}

MarkOutcome markFound(store::Store &store, const QString &treeTable, const QList<Criterion> &criteria, bool english,
                      bool onlyFound)
{
    const resources::UiLanguage language = english ? resources::UiLanguage::English : resources::UiLanguage::Russian;
    const QString tree = schema::quotedCatalogTable(treeTable);
    MarkOutcome outcome;
    store::Transaction transaction(store);
    // Clearing inside the transaction means a later failure rolls back the unmarking too.
    if (onlyFound) {
        store.exec(QStringLiteral("UPDATE %1 SET GZak = 0 WHERE GZak <> 0").arg(tree));
        outcome.unmarkedOthers = true;
    }
    // Committed even with no criteria, so the unmarking from onlyFound is kept.
    if (criteria.isEmpty()) {
        transaction.commit();
        outcome.message = resources::UiText(76, language);
        return outcome;
    }
    // The search runs once; its rows give both the grid and the keys to mark.
    store.exec(QStringLiteral("CREATE TEMPORARY TABLE IF NOT EXISTS %1 (Child INTEGER, FNN VARCHAR(255), "
                              "Name VARCHAR(255), Designation VARCHAR(255))")
                   .arg(kFound));
    // The temporary table outlives a call on this connection, so rows from an earlier run are
    // removed before inserting.
    store.exec(QStringLiteral("DELETE FROM %1").arg(kFound));
    registerFoldedContains(store);
    const SearchConditions conditions = searchConditions(criteria);
    store.exec(QStringLiteral("INSERT INTO %1 (Child, FNN, Name, Designation) SELECT %2 FROM %3 t WHERE %4")
                   .arg(kFound, foundColumns(english), tree, conditions.sql),
               conditions.params);
    // Characteristics alone depend on the item key only: the rows found are every row of the
    // found items, marked by their Child without looking the keys up again.
    const bool keysOnly = std::all_of(criteria.cbegin(), criteria.cend(),
                                      [](const Criterion &c) { return c.field == SearchField::Characteristic; });
    // FNN matching marks every tree row that shares an item key, and rows with a NULL FNN never
    // match. Rows whose GZak is already non-zero keep their value, which is how quantities stay.
    store.exec(QStringLiteral("UPDATE %1 SET GZak = 1 WHERE %3 IN (SELECT %3 FROM %2) AND (GZak IS NULL OR GZak = 0)")
                   .arg(tree, kFound, keysOnly ? QStringLiteral("Child") : QStringLiteral("FNN")));
    QSqlQuery q = store.exec(QStringLiteral("SELECT Child, FNN, Name, Designation FROM %1 ORDER BY Child").arg(kFound));
    QSet<QString> keys;
    while (q.next()) {
        outcome.rows << FoundRow{q.value(0).toInt(), q.value(2).toString(), q.value(3).toString()};
        const QString key = q.value(1).toString();
        // Keys are collected once each, in Child order of first appearance, and NULL FNN values
        // are skipped.
        if (!q.value(1).isNull() && !keys.contains(key)) {
            keys.insert(key);
            outcome.foundKeys << key;
        }
    }
    // The reading statement is finished before the DELETE so it no longer holds the table.
    q.finish();
    store.exec(QStringLiteral("DELETE FROM %1").arg(kFound));
    transaction.commit();
    if (outcome.rows.isEmpty())
        outcome.message = resources::UiText(77, language);
    return outcome;
}

void removeAllMarks(store::Store &store, const QString &treeTable)
{
    // NULL marks are left alone, because NULL <> 0 is not true.
    store.exec(QStringLiteral("UPDATE %1 SET GZak = 0 WHERE GZak <> 0").arg(schema::quotedCatalogTable(treeTable)));
}

} // namespace ecat::search
