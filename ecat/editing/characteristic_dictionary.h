#pragma once

#include <QString>
#include <QStringList>

namespace ecat::store {
class Store;
}

// The dictionary of characteristics and units shared by all catalogs, and the value rows that
// give an item characteristics from it.
namespace ecat::editing {

// The chooser's list entry that stands for the price characteristic "Цена".
inline const QString kPriceEntry = QStringLiteral("Price");

// The names of every characteristic the item has no value of (compared exactly), sorted.
QStringList freeCharacteristics(store::Store &store, const QString &itemKey);

// One empty value row for each chosen name, in the order given ("Price" standing for "Цена").
// A name the dictionary lacks adds nothing. Returns the number of rows added. One transaction.
int addChosenCharacteristics(store::Store &store, const QString &itemKey, const QStringList &names);

// What the new-characteristic dialog gives.
struct NewCharacteristic {
    QString name, nameEn;
    QString unit, unitEn;
    QString value;
};

struct NewCharacteristicResult {
    enum Outcome { Added, NoName, Exists } outcome = Added;
    int har = 0;         // the new characteristic's number (Added)
    int unit = 0;        // its unit's number (Added)
    bool newUnit = false; // the unit was added to the dictionary
};

// Adds a characteristic to the dictionary and, when `itemKey` is not empty, its value for that
// item: refused without a name (trimmed) and when a characteristic of exactly that name exists.
// The unit is the one whose Russian name equals `unit`, or a new unit numbered one past the
// largest (1 in an empty dictionary) with both unit texts; the characteristic is numbered the
// same way. One transaction.
NewCharacteristicResult addNewCharacteristic(store::Store &store, const QString &itemKey, const NewCharacteristic &input);

// Messages of the dialog and the chooser.
QString newCharacteristicCancelledMessage();
QString newCharacteristicNoNameMessage();
QString characteristicExistsMessage(const QString &name);
QString nothingChosenMessage();

} // namespace ecat::editing
