/*
 * Reads and edits an item's characteristic values in Parts, the characteristic names and units in
 * Har, and the unit dictionary EdIzm, each call running its own SQL through the store. A value row
 * is found by the pair of item key (FNNP) and characteristic number (Har). Names and units are
 * found by the characteristic number alone, so changing one shows for every item that has that
 * characteristic. Calls that read before they write hold a store::Transaction and commit only on
 * the path that writes. Texts written as values or names pass through schema::fittedText first.
 */
#include "editing/item_characteristics.h"

#include "store/catalog_schema.h"
#include "store/store.h"

#include <QSqlQuery>

namespace ecat::editing {

namespace {

// Builds the key and har parameters shared by every statement that addresses one value row;
// callers add further parameters to the returned map.
store::Params pair(const QString &itemKey, int har)
{
    return {{QStringLiteral("key"), itemKey}, {QStringLiteral("har"), har}};
}

} // namespace

QVector<CharacteristicRow> characteristicsOf(store::Store &store, const QString &itemKey)
{
    // The joins are inner, so a value whose Har has no Har row, or whose unit index matches no
    // EdIzm row, drops out. The column order must match the field order of CharacteristicRow: har,
    // name, nameEn, value, valueEn, unit, unitEn.
    QSqlQuery q = store.exec(QStringLiteral("SELECT Parts.Har, Har.NameHar, Har.NameHarEn, Parts.Znach, Parts.ZnachEn, "
                                            "EdIzm.NameEdIzm, EdIzm.NameEdIzmEn FROM Parts "
                                            "JOIN Har ON Parts.Har = Har.HHar "
                                            "JOIN EdIzm ON Har.IndxEdIzm = EdIzm.IndxEdIzmE "
                                            "WHERE Parts.FNNP = :key ORDER BY Parts.rowid"),
                             {{QStringLiteral("key"), itemKey}});
    QVector<CharacteristicRow> rows;
    // The braces follow the SELECT's column order; an item without values gives an empty vector.
    while (q.next())
        rows.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                     q.value(4).toString(), q.value(5).toString(), q.value(6).toString()});
    return rows;
}

QStringList unitNames(store::Store &store, bool english)
{
    // Both lists use the same rowid order, so place i in the Russian list and in the English list
    // name the same unit row.
    QSqlQuery q = store.exec(english ? QStringLiteral("SELECT NameEdIzmEn FROM EdIzm ORDER BY rowid")
                                     : QStringLiteral("SELECT NameEdIzm FROM EdIzm ORDER BY rowid"));
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

// The value row is found by the exact key: two items whose keys differ only in letter case are two items.
void setValue(store::Store &store, const QString &itemKey, int har, const QString &text)
{
    // Every Parts row of this key and characteristic is updated, so duplicate rows of the pair all
    // get the text.
    store::Params params = pair(itemKey, har);
    params.insert(QStringLiteral("text"), schema::fittedText(text));
    store.exec(QStringLiteral("UPDATE Parts SET Znach = :text WHERE FNNP = :key AND Har = :har"), params);
}

// Same as setValue but for ZnachEn; setItemValue and copyValueToEnglish write English values
// through it.
void setValueEn(store::Store &store, const QString &itemKey, int har, const QString &text)
{
    store::Params params = pair(itemKey, har);
    params.insert(QStringLiteral("text"), schema::fittedText(text));
    store.exec(QStringLiteral("UPDATE Parts SET ZnachEn = :text WHERE FNNP = :key AND Har = :har"), params);
}

// characteristicsOf takes names from Har by join, so every item with this characteristic shows the
// new name; an unknown har matches no row.
void setCharacteristicName(store::Store &store, int har, const QString &text)
{
    store.exec(QStringLiteral("UPDATE Har SET NameHar = :text WHERE HHar = :har"),
               {{QStringLiteral("text"), schema::fittedText(text)}, {QStringLiteral("har"), har}});
}

void setCharacteristicNameEn(store::Store &store, int har, const QString &text)
{
    store.exec(QStringLiteral("UPDATE Har SET NameHarEn = :text WHERE HHar = :har"),
               {{QStringLiteral("text"), schema::fittedText(text)}, {QStringLiteral("har"), har}});
}

// The unit is looked up by its exact name, the first by rowid when several share it. The
// transaction keeps the lookup and the update together.
bool setCharacteristicUnit(store::Store &store, int har, const QString &text, bool english)
{
    store::Transaction transaction(store);
    const QVariant unit = store.scalar(english
                                           ? QStringLiteral("SELECT IndxEdIzmE FROM EdIzm WHERE NameEdIzmEn = :text ORDER BY rowid LIMIT 1")
                                           : QStringLiteral("SELECT IndxEdIzmE FROM EdIzm WHERE NameEdIzm = :text ORDER BY rowid LIMIT 1"),
                                       {{QStringLiteral("text"), text}});
    // An invalid QVariant means no unit matched; returning before any write leaves Har unchanged.
    if (!unit.isValid())
        return false;
    store.exec(QStringLiteral("UPDATE Har SET IndxEdIzm = :unit WHERE HHar = :har"),
               {{QStringLiteral("unit"), unit}, {QStringLiteral("har"), har}});
    transaction.commit();
    return true;
}

// Text for the caller to show when setCharacteristicUnit returns false.
QString unknownUnitMessage()
{
    return QStringLiteral("Такая единица измерения не определена в системе.");
}

bool copyValueToEnglish(store::Store &store, const QString &itemKey, int har)
{
    store::Transaction transaction(store);
    QSqlQuery q = store.exec(QStringLiteral("SELECT Znach, ZnachEn FROM Parts WHERE FNNP = :key AND Har = :har "
                                            "ORDER BY rowid LIMIT 1"),
                             pair(itemKey, har));
    // Refuses when the pair has no row, when its English value holds anything but whitespace, or
    // when the Russian value is empty. A Russian value of only spaces is not empty here, so it is
    // copied.
    if (!q.next() || !q.value(1).toString().trimmed().isEmpty() || q.value(0).toString().isEmpty())
        return false;
    const QString value = q.value(0).toString();
    // Releases the open SELECT before setValueEn runs an UPDATE on the same table inside the
    // transaction.
    q.finish();
    setValueEn(store, itemKey, har, value);
    transaction.commit();
    return true;
}

std::optional<int> characteristicNamed(store::Store &store, const QString &name, bool english)
{
    const QVariant har = store.scalar(english ? QStringLiteral("SELECT HHar FROM Har WHERE NameHarEn = :name ORDER BY rowid LIMIT 1")
                                              : QStringLiteral("SELECT HHar FROM Har WHERE NameHar = :name ORDER BY rowid LIMIT 1"),
                                      {{QStringLiteral("name"), name}});
    // A NULL HHar in the first matching row counts as no match, as does no row at all.
    return har.isValid() && !har.isNull() ? std::optional<int>(har.toInt()) : std::nullopt;
}

void setItemValue(store::Store &store, const QString &itemKey, int har, const QString &value,
                  const std::optional<QString> &valueEn)
{
    store::Transaction transaction(store);
    // setValue and setValueEn only update, so the row must exist first; without this insert a new
    // characteristic would get no value. The new row holds only FNNP and Har until setValue fills
    // Znach.
    if (!store.scalar(QStringLiteral("SELECT 1 FROM Parts WHERE FNNP = :key AND Har = :har"), pair(itemKey, har)).isValid())
        store.exec(QStringLiteral("INSERT INTO Parts (FNNP, Har) VALUES (:key, :har)"), pair(itemKey, har));
    setValue(store, itemKey, har, value);
    // An absent valueEn leaves ZnachEn as it was.
    if (valueEn)
        setValueEn(store, itemKey, har, *valueEn);
    transaction.commit();
}

void removeValue(store::Store &store, const QString &itemKey, int har)
{
    // Deletes every row of the pair, duplicates included.
    store.exec(QStringLiteral("DELETE FROM Parts WHERE FNNP = :key AND Har = :har"), pair(itemKey, har));
}

} // namespace ecat::editing
