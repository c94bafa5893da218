#pragma once

#include "report/report_model.h"

#include <QSet>
#include <QString>
#include <QVector>

namespace ecat::store {
class Store;
}

// What the user chooses for a paper catalog: the characteristic columns and the orientation.
namespace ecat::publishing {

inline constexpr int kMostPaperColumns = 7;

// A characteristic of the dictionary (table Har), in table order.
struct PaperCharacteristic {
    int code = 0;   // HHar
    QString name;   // NameHar
};
QVector<PaperCharacteristic> paperCharacteristics(store::Store &store);

// Portrait only when it is wished and there are three columns or fewer.
report::Orientation paperOrientation(int columns, bool portraitWished);

// Keeps the choice in Har's Sost (ticked true, the rest false), where the order editor keeps
// its own (not on a read-only catalog, which is printed all the same); returns the chosen ones
// in table order.
QVector<PaperCharacteristic> recordPaperChoice(store::Store &store, const QSet<int> &codes);

} // namespace ecat::publishing
