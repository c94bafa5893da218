/*
 * Manages price types: a Price k / DataAct k column pair in a catalog's price table plus a
 * NmPrc/IDPrc row in the shared NamePrice table. New numbers lie above the table's last DataAct
 * number and above every number registered in NamePrice or used by another registered price table,
 * since NamePrice rows are found by column name alone. Types are listed by position and found by
 * comparing the fitted name. Adding and deleting each run in one transaction and report failure as
 * PriceError.
 */
#include "prices/price_types.h"

#include "prices/price_error.h"
#include "store/catalog_schema.h"
#include "store/store.h"
#include "store/store_error.h"

#include <QRegularExpression>

#include <algorithm>

namespace ecat::prices {

namespace {

// The digits after a prefix ("Price12" → "12"), empty when the name is not prefix + digits.
QString digitsAfter(const QString &name, const QString &prefix)
{
    // The prefix is matched case-insensitively and the digits must make up the whole rest:
    // "price07" gives "07", while "Price1a" and "Price" give empty.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (!name.startsWith(prefix, Qt::CaseInsensitive))
        return QString();
    const QString rest = name.mid(prefix.size());
    return digits.match(rest).hasMatch() ? rest : QString();
}

QString addFailedText()
{
    return QStringLiteral("Ошибка при добавлении нового вида цены");
}

// Other catalogs' price tables, by the register.
QStringList otherPriceTables(store::Store &store, const QString &priceTable)
{
    QStringList tables;
    // Takes names from the PriceLink column of Modif, skipping this table case-insensitively and
    // keeping only valid catalog table names that start with "Price" in that exact case.
    QSqlQuery query = store.exec(QStringLiteral("SELECT PriceLink FROM Modif"));
    while (query.next()) {
        const QString name = query.value(0).toString();
        if (name.compare(priceTable, Qt::CaseInsensitive) != 0 && schema::isCatalogTableName(name)
            && name.startsWith(QLatin1String("Price")))
            tables << name;
    }
    return tables;
}

// The highest type number any catalog uses: every registered price column and every pair of
// the other price tables. NamePrice is shared and keyed by column name, so a new type must
// not take a number another catalog's type already answers to.
int highestTypeNumberElsewhere(store::Store &store, const QString &priceTable)
{
    int highest = 0;
    const auto note = [&highest](const QString &column) {
        QString digits = digitsAfter(column, QStringLiteral("Price"));
        if (digits.isEmpty())
            digits = digitsAfter(column, QStringLiteral("DataAct"));
        bool ok = false;
        const int number = digits.toInt(&ok);
        // A number of a million or more is ignored, the same limit nextPriceColumns refuses; "07"
        // counts as 7.
        if (ok && number < 1000000)
            highest = std::max(highest, number);
    };
    QSqlQuery registered = store.exec(QStringLiteral("SELECT IDPrc FROM NamePrice"));
    while (registered.next())
        note(registered.value(0).toString());
    for (const QString &other : otherPriceTables(store, priceTable))
        if (store.tableExists(other))
            for (const QString &column : store.columnNames(other))
                note(column);
    return highest;
}

} // namespace

QString dateColumnOf(const QString &priceColumn)
{
    // "Price12" gives "DataAct12"; a name that is not the prefix plus digits gives "DataAct"
    // alone.
    return QStringLiteral("DataAct") + digitsAfter(priceColumn, QStringLiteral("Price"));
}

QList<PriceType> priceTypes(store::Store &store, const QString &priceTable)
{
    const QStringList columns = store.columnNames(schema::checkedCatalogTableName(priceTable));
    QList<PriceType> types;
    // Pairs are taken by position from the fourth column; an odd trailing column forms no type.
    for (int i = 3; i + 1 < columns.size(); i += 2) {
        PriceType type{QString(), columns[i], columns[i + 1]};
        // An invalid result means NamePrice has no row for the column, and the column name serves
        // as the type's name.
        const QVariant name = store.scalar(QStringLiteral("SELECT NmPrc FROM NamePrice WHERE IDPrc = :column"),
                                           {{QStringLiteral("column"), type.priceColumn}});
        type.name = name.isValid() ? name.toString() : type.priceColumn;
        types << type;
    }
    return types;
}

std::pair<QString, QString> nextPriceColumns(const QStringList &columns, int takenElsewhere)
{
    int next = 1;
    // Three columns means no types yet, so numbering starts at 1; otherwise the last column must
    // be "DataAct" plus digits.
    if (columns.size() != 3) {
        const QString digits = digitsAfter(columns.value(columns.size() - 1), QStringLiteral("DataAct"));
        bool ok = false;
        const int last = digits.toInt(&ok);
        if (!ok || last >= 1000000)
            throw PriceError(addFailedText());
        next = last + 1;
    }
    // For example a last column DataAct4 with 9 taken elsewhere gives Price10/DataAct10; a
    // three-column table with nothing elsewhere gives Price1.
    next = std::max(next, takenElsewhere + 1);
    return {QStringLiteral("Price%1").arg(next), QStringLiteral("DataAct%1").arg(next)};
}

PriceType addPriceType(store::Store &store, const QString &priceTable, const QString &name)
{
    try {
        const QString table = schema::checkedCatalogTableName(priceTable);
        store::Transaction transaction(store);
        // The numbers are chosen inside the transaction, so the columns and the NamePrice row are
        // added or dropped together.
        const auto [price, date] = nextPriceColumns(store.columnNames(table), highestTypeNumberElsewhere(store, table));
        store.addColumns(table, {{price, store::FieldType::Numeric}, {date, store::FieldType::Date}});
        // The name is cut to its field, as it is when looked up.
        const QString stored = schema::fittedText(name);
        store.insertRow(QStringLiteral("NamePrice"), {QStringLiteral("NmPrc"), QStringLiteral("IDPrc")}, {stored, price});
        transaction.commit();
        // The returned name is the fitted one, the form findPriceType compares against.
        return {stored, price, date};
    } catch (const store::StoreError &error) {
        // Only store errors are converted here; the PriceError from nextPriceColumns passes
        // through unchanged, and the transaction stays uncommitted either way.
        throw PriceError(addFailedText() + QLatin1Char('\n') + error.message().section(QLatin1Char('\n'), 0, 0));
    }
}

PriceType findPriceType(store::Store &store, const QString &priceTable, const QString &name)
{
    for (const PriceType &type : priceTypes(store, priceTable)) {
        // The searched name is fitted like a stored one, so a name longer than the field still
        // matches; the first type in column order wins.
        if (type.name == schema::fittedText(name))
            return type;
    }
    throw PriceError(recordNotFoundText());
}

void deletePriceTypes(store::Store &store, const QString &priceTable, const QStringList &names)
{
    const QString table = schema::checkedCatalogTableName(priceTable);
    store::Transaction transaction(store);
    const QStringList others = otherPriceTables(store, table);
    for (const QString &name : names) {
        // A throw here leaves the transaction uncommitted, so types named earlier in the list are
        // not dropped either.
        const PriceType type = findPriceType(store, table, name);
        bool usedElsewhere = false;
        for (const QString &other : others) {
            // Column names are compared case-insensitively.
            if (store.tableExists(other) && store.columnNames(other).contains(type.priceColumn, Qt::CaseInsensitive)) {
                usedElsewhere = true;
                break;
            }
        }
        if (!usedElsewhere) {
            store.exec(QStringLiteral("DELETE FROM NamePrice WHERE NmPrc = :name AND IDPrc = :column"),
                       {{QStringLiteral("name"), name}, {QStringLiteral("column"), type.priceColumn}});
        }
        // The columns are dropped even when the NamePrice row stays for another catalog.
        store.dropColumns(table, {type.priceColumn, type.dateColumn});
    }
    transaction.commit();
}

} // namespace ecat::prices
