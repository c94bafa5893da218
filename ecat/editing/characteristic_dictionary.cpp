/*
 * Reads and extends the characteristic dictionary (Har), its units (EdIzm) and the value rows
 * (Parts) that link an item key to a characteristic number. freeCharacteristics lists the names an
 * item can still take, and addChosenCharacteristics turns chosen names into empty value rows.
 * addNewCharacteristic adds a dictionary entry, a unit when none matches, and optionally the
 * item's value, all in one transaction. The message functions give the texts the dialog shows for
 * each outcome.
 */
#include "editing/characteristic_dictionary.h"

#include "store/catalog_schema.h"
#include "store/numbering.h"
#include "store/store.h"

#include <QCollator>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>

namespace ecat::editing {

namespace {

const QString kPriceName = QStringLiteral("Цена");

} // namespace

QStringList freeCharacteristics(store::Store &store, const QString &itemKey)
{
    // Names the item already has, found through the characteristic number; comparing by name also
    // hides a second dictionary entry that shares a taken name.
    QSet<QString> taken;
    QSqlQuery has = store.exec(QStringLiteral("SELECT Har.NameHar FROM Parts JOIN Har ON Parts.Har = Har.HHar "
                                              "WHERE Parts.FNNP = :key"),
                               {{QStringLiteral("key"), itemKey}});
    while (has.next())
        taken.insert(has.value(0).toString());
    QStringList names;
    QSqlQuery all = store.exec(QStringLiteral("SELECT NameHar FROM Har ORDER BY rowid"));
    while (all.next()) {
        const QString name = all.value(0).toString();
        if (!taken.contains(name))
            names << name;
    }
    // The Russian collation orders Cyrillic names alphabetically; the stable sort keeps dictionary
    // order among names the collator calls equal.
    QCollator collator(QLocale(QLocale::Russian));
    std::stable_sort(names.begin(), names.end(),
                     [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    return names;
}

int addChosenCharacteristics(store::Store &store, const QString &itemKey, const QStringList &names)
{
    store::Transaction transaction(store);
    int added = 0;
    for (const QString &entry : names) {
        const QString name = entry == kPriceEntry ? kPriceName : entry;
        // The earliest dictionary row with that name wins. An entry listed twice gives two value
        // rows, and the count covers only rows actually inserted.
        const QVariant har = store.scalar(QStringLiteral("SELECT HHar FROM Har WHERE NameHar = :name ORDER BY rowid LIMIT 1"),
                                          {{QStringLiteral("name"), name}});
        // An invalid value means no dictionary row had the name, so the entry is skipped without
        // ending the transaction.
        if (!har.isValid())
            continue;
        store.exec(QStringLiteral("INSERT INTO Parts (FNNP, Har) VALUES (:key, :har)"),
                   {{QStringLiteral("key"), itemKey}, {QStringLiteral("har"), har}});
        ++added;
    }
    transaction.commit();
    return added;
}

NewCharacteristicResult addNewCharacteristic(store::Store &store, const QString &itemKey, const NewCharacteristic &typed)
{
    // Every text goes to a field of 255 characters.
    const NewCharacteristic input{schema::fittedText(typed.name), schema::fittedText(typed.nameEn),
                                  schema::fittedText(typed.unit), schema::fittedText(typed.unitEn),
                                  schema::fittedText(typed.value)};
    NewCharacteristicResult result;
    // Only the check trims; the stored name keeps any surrounding spaces.
    if (input.name.trimmed().isEmpty()) {
        result.outcome = NewCharacteristicResult::NoName;
        return result;
    }
    store::Transaction transaction(store);
    // The exact-name match returns before anything is written, so the transaction is never
    // committed.
    if (store.scalar(QStringLiteral("SELECT 1 FROM Har WHERE NameHar = :name"), {{QStringLiteral("name"), input.name}}).isValid()) {
        result.outcome = NewCharacteristicResult::Exists;
        return result;
    }
    const QVariant unit = store.scalar(QStringLiteral("SELECT IndxEdIzmE FROM EdIzm WHERE NameEdIzm = :unit ORDER BY rowid LIMIT 1"),
                                       {{QStringLiteral("unit"), input.unit}});
    // A unit counts as found only when the row exists and its number is not NULL. Otherwise a new
    // unit is numbered past the largest (units 1 to 7 give 8) and stored with both typed names.
    if (unit.isValid() && !unit.isNull()) {
        result.unit = unit.toInt();
    } else {
        result.unit = store::nextNumber(store, QStringLiteral("EdIzm"), QStringLiteral("IndxEdIzmE"));
        result.newUnit = true;
        store.exec(QStringLiteral("INSERT INTO EdIzm (IndxEdIzmE, NameEdIzm, NameEdIzmEn) VALUES (:number, :unit, :unitEn)"),
                   {{QStringLiteral("number"), result.unit},
                    {QStringLiteral("unit"), input.unit},
                    {QStringLiteral("unitEn"), input.unitEn}});
    }
    result.har = store::nextNumber(store, QStringLiteral("Har"), QStringLiteral("HHar"));
    store.exec(QStringLiteral("INSERT INTO Har (HHar, NameHar, NameHarEn, IndxEdIzm) VALUES (:har, :name, :nameEn, :unit)"),
               {{QStringLiteral("har"), result.har},
                {QStringLiteral("name"), input.name},
                {QStringLiteral("nameEn"), input.nameEn},
                {QStringLiteral("unit"), result.unit}});
    // With an empty key only the dictionary changes, and the typed value is not stored anywhere.
    if (!itemKey.isEmpty())
        store.exec(QStringLiteral("INSERT INTO Parts (FNNP, Har, Znach) VALUES (:key, :har, :value)"),
                   {{QStringLiteral("key"), itemKey}, {QStringLiteral("har"), result.har}, {QStringLiteral("value"), input.value}});
    transaction.commit();
    return result;
}

QString newCharacteristicCancelledMessage()
{
    return QStringLiteral("Новая запись не добавлена!");
}

QString newCharacteristicNoNameMessage()
{
    return QStringLiteral("Не введено наименование новой характеристики!");
}

QString characteristicExistsMessage(const QString &name)
{
    return QStringLiteral("Характеристика ") + name + QStringLiteral(" уже существует!");
}

QString nothingChosenMessage()
{
    return QStringLiteral("Необходимо выделить добавляемый параметр!");
}

} // namespace ecat::editing
