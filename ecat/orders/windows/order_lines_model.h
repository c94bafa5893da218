#pragma once

#include "orders/order_items.h"

#include <QAbstractTableModel>

namespace ecat::orders {

// The marked items of the order editor: name and designation read-only, the quantity and the
// "ordered" mark edited for this order only (the tree keeps its own).
class OrderLinesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { NameColumn, DesignationColumn, QuantityColumn, OrderedColumn, ColumnCount };

    OrderLinesModel(QVector<OrderItem> items, bool english, QObject *parent = nullptr);

    const QVector<OrderItem> &items() const { return m_items; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Inverts the "ordered" mark of a line.
    void toggleOrdered(int row);

private:
    QVector<OrderItem> m_items;
    bool m_english;
};

} // namespace ecat::orders
