#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace ecat::store {
class Store;
}

// The characteristic values of one item (shared by all catalogs, keyed by the item key) and
// the edits of the item editor's grid. Each edit is written at once to its base table.
namespace ecat::editing {

struct CharacteristicRow {
    int har = 0; // HHar
    QString name, nameEn;   // Har.NameHar, NameHarEn
    QString value, valueEn; // Parts.Znach, ZnachEn
    QString unit, unitEn;   // EdIzm.NameEdIzm, NameEdIzmEn
    bool operator==(const CharacteristicRow &) const = default;
};

// The item's values with their characteristic and unit, in the order they were added.
// A value whose characteristic or unit is missing from the dictionary is not listed.
QVector<CharacteristicRow> characteristicsOf(store::Store &store, const QString &itemKey);

// Every unit name of the dictionary in table order (Russian or English), for the drop-downs.
QStringList unitNames(store::Store &store, bool english);

// The item's value of a characteristic, written to every value row of that pair.
void setValue(store::Store &store, const QString &itemKey, int har, const QString &text);
void setValueEn(store::Store &store, const QString &itemKey, int har, const QString &text);
// A characteristic's name, for every item that has it.
void setCharacteristicName(store::Store &store, int har, const QString &text);
void setCharacteristicNameEn(store::Store &store, int har, const QString &text);
// Gives a characteristic the unit named `text` (Russian or English name). False, and nothing
// changed, when no unit has that name.
bool setCharacteristicUnit(store::Store &store, int har, const QString &text, bool english);
QString unknownUnitMessage();

// A click on a row whose English value is blank copies the Russian value there (when there is
// one). True when it copied.
bool copyValueToEnglish(store::Store &store, const QString &itemKey, int har);

// The number of the characteristic of this name (Russian or English), the first in table order.
std::optional<int> characteristicNamed(store::Store &store, const QString &name, bool english);

// Sets the item's value of a characteristic (and its English value when given), giving the item
// that characteristic first when it has none. One transaction.
void setItemValue(store::Store &store, const QString &itemKey, int har, const QString &value,
                  const std::optional<QString> &valueEn);

// Removes the item's value of a characteristic.
void removeValue(store::Store &store, const QString &itemKey, int har);

} // namespace ecat::editing
