#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

namespace ecat::store {
class Store;
}

// Price types: a name in the shared table NamePrice and a column pair "Price" + k, "DataAct" + k
// in a catalog's price table.
namespace ecat::prices {

struct PriceType {
    QString name;        // NmPrc, or the column name when NamePrice has no row for it
    QString priceColumn; // "Price" + k
    QString dateColumn;  // "DataAct" + k
    bool operator==(const PriceType &) const = default;
};

// The date column that goes with a price column: "DataAct" + the digits after "Price".
QString dateColumnOf(const QString &priceColumn);

// The types of a price table in column order: its columns from the fourth on, in pairs, each
// named by the first NamePrice row whose IDPrc is the price column.
QList<PriceType> priceTypes(store::Store &store, const QString &priceTable);

// The next pair: "Price1"/"DataAct1" for a table of three columns, otherwise the number after
// "DataAct" in the last column + 1; never a number up to `takenElsewhere`. Throws PriceError
// when the last column is no date column.
std::pair<QString, QString> nextPriceColumns(const QStringList &columns, int takenElsewhere = 0);

// Adds the column pair and the NamePrice row in one transaction (the name is taken as typed),
// numbered past every type number registered or used by any catalog, so that each catalog
// lists and finds only its own types.
// Throws PriceError "Ошибка при добавлении нового вида цены" and changes nothing on failure.
PriceType addPriceType(store::Store &store, const QString &priceTable, const QString &name);

// The type of this price table with that name; PriceError "Запись не найдена" when none.
PriceType findPriceType(store::Store &store, const QString &priceTable, const QString &name);

// Drops each named type's column pair and its NamePrice row, all in one transaction. A NamePrice
// row stays while another catalog's price table still has its column, so that catalog keeps
// its type's name. PriceError "Запись не найдена" (nothing changed) for a name the table lacks.
void deletePriceTypes(store::Store &store, const QString &priceTable, const QStringList &names);

inline QString noTypeChosenText() { return QStringLiteral("Не выбран вид цены"); }
inline QString recordNotFoundText() { return QStringLiteral("Запись не найдена"); }

} // namespace ecat::prices
