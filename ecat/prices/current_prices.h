#pragma once

#include <QList>
#include <QString>

namespace ecat::store {
class Store;
}

// The current price: the value of characteristic 1 ("Цена") in Parts, per item key.
namespace ecat::prices {

struct CurrentPrice {
    QString key;           // FNNP
    QString nameEn;        // NameSysEn of the item's tree row
    QString designationEn; // OboznEn
    QString value;         // Znach
    QString valueEn;       // ZnachEn
};

// The item's name and designation as the Russian price list shows them: the key split at its
// last "#", a designation "_" shown empty.
QString nameOfKey(const QString &key);
QString designationOfKey(const QString &key);
QString shownDesignation(const QString &designation);

// The catalog's items that have a price row, distinct rows in key order. Without a tree table,
// every price row of Parts.
QList<CurrentPrice> currentPrices(store::Store &store, const QString &treeTable);
// The number of distinct item keys of the tree.
int itemCount(store::Store &store, const QString &treeTable);
// Gives every item of the tree without one a price row (empty value); returns how many.
int addMissingPriceRows(store::Store &store, const QString &treeTable);
// Gives the price table a row for each item of the tree it lacks, when its row count differs
// from the item count. Returns false (and changes nothing) when that fails.
bool fillPriceTable(store::Store &store, const QString &treeTable, const QString &priceTable, int itemCount);

struct PriceEdit {
    QString key;
    QString value;
    QString valueEn;
};
// Writes the edited prices in one transaction.
void savePrices(store::Store &store, const QList<PriceEdit> &edits);
// Empties the Russian price of every item of the price table.
void clearPrices(store::Store &store, const QString &priceTable);

} // namespace ecat::prices
