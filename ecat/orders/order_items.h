#pragma once

#include <QString>
#include <QVector>

namespace ecat::store {
class Store;
}

namespace ecat::orders {

// One line of an order: an item with the quantities of all its marked rows added up. The editor
// changes `quantity` and `ordered` for this order only; the tree keeps its own marks.
struct OrderItem {
    QString fnn;
    QString nameSys;
    QString obozn;
    QString nameSysEn;
    QString oboznEn;
    double quantity = 0;
    bool ordered = true;
};

// True when at least one row of the tree is marked for the order.
bool hasMarkedItems(store::Store &store, const QString &treeTable);

// The marked items of a tree, one line per item (grouped by key, names and designations), the
// quantities of its marked rows added; sorted by item key.
QVector<OrderItem> markedOrderItems(store::Store &store, const QString &treeTable);

// An item key is name + "#" + designation, "_" standing for an empty designation.
struct ItemKeyParts {
    QString name;
    QString designation;
};
ItemKeyParts splitItemKey(const QString &fnn);

} // namespace ecat::orders
