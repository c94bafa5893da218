#pragma once

#include "orders/order_characteristics.h"
#include "orders/order_header.h"
#include "orders/order_items.h"

#include <QStringList>
#include <QVector>

namespace ecat::store {
class Store;
}

namespace ecat::orders {

// The table the order document is printed from: every value a text, fields FNNP, Obozn, Zak,
// in English OboznEn and NameSysEn, then "Kol" + code per chosen characteristic. The first
// row carries the column titles, then the header lines (both marked "zagolovok" in FNNP),
// then one row per order line.
struct OrderTable {
    QStringList fields;
    QVector<QStringList> rows;

    int fieldIndex(const QString &field) const { return int(fields.indexOf(field)); }
    bool hasField(const QString &field) const { return fields.contains(field); }
    // The value of a field in a row; empty when the table has no such field.
    QString value(int row, const QString &field) const;
    void setValue(int row, const QString &field, const QString &value);
    bool isTitleRow(int row) const;
    // Appends an empty row and returns its index.
    int appendRow();
};

inline const QString kTitleRowMark = QStringLiteral("zagolovok");

// Replaces the lines of the order table Zakaz by the lines going into this order.
void fillOrderLines(store::Store &store, const QVector<OrderItem> &items);

// Builds the document's table from Zakaz, the characteristic values of its items and the
// header lines to print; names in English come from the item's first row in the tree.
OrderTable buildOrderTable(store::Store &store, const QString &treeTable, const QVector<ChosenCharacteristic> &columns,
                           const QVector<HeaderLine> &header, const QString &orderTitle, bool english);

// A quantity as the order shows it: "5", "1.235".
QString quantityText(double quantity);

} // namespace ecat::orders
