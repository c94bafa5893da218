#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace ecat::store {
class Store;
}

namespace ecat::prices {

// A catalog's price table as the price-type editor shows it: every column, rows in key order.
struct PriceTableContents {
    QStringList columns; // FNNPr, NameSysPr, OboznPr, then the type pairs
    QList<QVariantList> rows;
};

PriceTableContents readPriceTable(store::Store &store, const QString &priceTable);

// Writes one price or date typed into the grid. A price is a number (empty: none); a date is
// stored as an ISO date (empty: none). Throws PriceError for a value that is neither, or for a
// column that is no price or date column of the table.
void writePriceCell(store::Store &store, const QString &priceTable, const QString &key, const QString &column,
                    const QVariant &value);

} // namespace ecat::prices
