/*
 * Merges the old database's shared tables of units, characteristics and price types into the
 * target. For each table it returns the map from old numbers to target numbers. Each method
 * collects the numbers the target already uses and maps an old entry that matches an existing one
 * onto that entry. It then passes the old numbers, the used set and the map to renumber, inserts
 * the unmatched rows under the numbers the map gives them, and notes every number that changed.
 * addCharacteristics needs the unit map from addUnits, and addPriceTypes works from the catalogs
 * chosen for adding.
 */
#include "legacy/legacy_adder.h"

#include "legacy/legacy_text.h"
#include "store/store.h"

#include <QSqlQuery>

namespace ecat::legacy::adding {

namespace {

// The number k of a "Price" + k or "DataAct" + k column; 0 for any other.
int priceTypeNumber(const QString &column)
{
    const QRegularExpressionMatch match = priceColumnPattern().match(column);
    return match.hasMatch() ? match.captured(2).toInt() : 0;
}

} // namespace

QHash<int, int> Adder::addUnits()
{
    // Maps target unit names to their numbers; when a name appears twice, the first row read wins.
    QHash<QString, int> byName;
    QSqlQuery have = m_target.exec(QStringLiteral("SELECT IndxEdIzmE, NameEdIzm FROM EdIzm WHERE IndxEdIzmE IS NOT NULL"));
    while (have.next())
        if (!have.value(1).isNull() && !byName.contains(have.value(1).toString()))
            byName.insert(have.value(1).toString(), have.value(0).toInt());
    // Numbers that characteristics refer to count as used too, even when no unit row has them.
    const QSet<int> used = numbersOf(m_target, QStringLiteral("SELECT IndxEdIzmE FROM EdIzm UNION SELECT IndxEdIzm FROM Har"));

    QList<QVariantList> rows;
    QSqlQuery old = m_old.exec(QStringLiteral("SELECT IndxEdIzmE, NameEdIzm, NameEdIzmEn FROM EdIzm WHERE IndxEdIzmE IS NOT NULL"));
    QHash<int, int> numbers;
    while (old.next()) {
        const int number = old.value(0).toInt();
        // An old unit whose name exists in the target is not copied, and its number maps onto the
        // target's number. A null name never matches.
        if (const auto same = byName.constFind(old.value(1).toString()); !old.value(1).isNull() && same != byName.cend())
            numbers.insert(number, same.value());
        else
            rows << QVariantList{number, old.value(1), old.value(2)};
    }
    // The old set includes unit numbers that only characteristics refer to, so those numbers take
    // part in the renumbering too.
    renumber(numbersOf(m_old, QStringLiteral("SELECT IndxEdIzmE FROM EdIzm UNION SELECT IndxEdIzm FROM Har")), used, numbers);
    Inserter insert(m_target, QStringLiteral("EdIzm"), {QStringLiteral("IndxEdIzmE"), QStringLiteral("NameEdIzm"), QStringLiteral("NameEdIzmEn")});
    for (QVariantList &row : rows) {
        const int number = row[0].toInt();
        row[0] = numbers.value(number);
        // Only units whose number changed are noted; for example, old unit 4 stored as 7 gives
        // "unit 4 (its name) is now unit 7".
        if (row[0].toInt() != number)
            m_report.notes << bilingual("единица измерения %1 (%2) теперь %3", "unit %1 (%2) is now unit %3").arg(number).arg(row[1].toString()).arg(row[0].toInt());
        insert.insert(row);
    }
    // Counts only the copied rows, not the units mapped onto existing ones.
    m_report.sharedTables << LegacyImportReport::TableRows{QStringLiteral("EdIzm"), rows.size()};
    return numbers;
}

QHash<int, int> Adder::addCharacteristics(const QHash<int, int> &units)
{
    QHash<QString, int> byName;
    bool hasPrice = false;
    QSqlQuery have = m_target.exec(QStringLiteral("SELECT HHar, NameHar FROM Har WHERE HHar IS NOT NULL ORDER BY HHar"));
    while (have.next()) {
        // Whether the target has characteristic 1 decides below whether old characteristic 1 is
        // merged into it.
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
        // Old characteristic 1 maps onto the target's 1 whatever its name and is not copied; other
        // characteristics match by name, as units do.
        if (number == 1 && hasPrice)
            numbers.insert(number, 1);
        else if (!old.value(1).isNull() && same != byName.cend())
            numbers.insert(number, same.value());
        else
            rows << QVariantList{number, old.value(1), mapped(old.value(2), units), old.value(3), old.value(4)};
    }
    // Numbers used in Parts count in both sets, so numbers that old parts refer to take part in
    // the renumbering.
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

QHash<int, int> Adder::addPriceTypes(const QList<AddedCatalog> &catalogs, const QList<catalog::CatalogEntry> &existing)
{
    // Collects the price-type numbers already in use, from NamePrice entries and from the price
    // columns of existing catalogs.
    QSet<int> used;
    QSqlQuery names = m_target.exec(QStringLiteral("SELECT IDPrc FROM NamePrice"));
    while (names.next())
        used.insert(priceTypeNumber(names.value(0).toString()));
    for (const catalog::CatalogEntry &e : existing)
        if (schema::isCatalogTableName(e.tables.prices) && m_target.tableExists(e.tables.prices))
            for (const QString &column : m_target.columnNames(e.tables.prices))
                used.insert(priceTypeNumber(column));
    // priceTypeNumber gives 0 for any other column, and removing 0 keeps such columns out of both
    // sets.
    used.remove(0);
    QSet<int> wanted;
    // Only the price types that appear as columns in the added catalogs' price tables are wanted.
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
        // Skips entries for numbers that are not wanted, entries whose column does not start with
        // Price in any case (such as DataAct), and any further entry for a number already named.
        if (!wanted.contains(number) || !column.startsWith(QLatin1String("Price"), Qt::CaseInsensitive) || named.contains(number))
            continue;
        named.insert(number);
        // The price name is kept and the column reference is rewritten to the new number; for
        // example, Price3 becomes Price5 when 3 maps to 5.
        insert.insert({old.value(0), QStringLiteral("Price%1").arg(numbers.value(number))});
        ++rows;
    }
    // Every changed mapping is noted, including numbers that have no NamePrice entry.
    for (auto it = numbers.cbegin(); it != numbers.cend(); ++it)
        if (it.key() != it.value())
            m_report.notes << bilingual("вид цены Price%1 теперь Price%2", "price type Price%1 is now Price%2").arg(it.key()).arg(it.value());
    m_report.sharedTables << LegacyImportReport::TableRows{QStringLiteral("NamePrice"), rows};
    return numbers;
}

} // namespace ecat::legacy::adding
