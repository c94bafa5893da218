#pragma once

#include <QSet>
#include <QString>
#include <QVector>

namespace ecat::store {
class Store;
}

namespace ecat::orders {

// A characteristic of the dictionary (table Har) that can become a column of the order.
struct OrderCharacteristic {
    int code = 0;        // HHar
    QString name;        // NameHar, or NameHarEn in English
};

inline constexpr int kMostOrderColumns = 8;
inline const QString kFnnCharacteristic = QStringLiteral("ФНН");

// The characteristics in table order, leaving out those without a name in the language.
QVector<OrderCharacteristic> orderCharacteristics(store::Store &store, bool english);

// Forgets the choice of the last order (every Sost false).
void resetCharacteristicChoice(store::Store &store);

// Records which characteristics become columns: with the standard blank only "ФНН", otherwise
// the chosen codes. Returns the chosen ones in table order with both names.
struct ChosenCharacteristic {
    int code = 0;
    QString name;
    QString nameEn;
};
QVector<ChosenCharacteristic> recordCharacteristicChoice(store::Store &store, const QSet<int> &codes, bool standardBlank);

} // namespace ecat::orders
