#pragma once

#include "orders/order_header.h"

#include <QAbstractTableModel>

namespace ecat::store {
class Store;
}

namespace ecat::orders {

// The order header lines of the editor, edited in place: every change is stored at once.
class HeaderLinesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { NameColumn, TextColumn, PrintColumn, ColumnCount };

    HeaderLinesModel(store::Store &store, bool english, QObject *parent = nullptr);

    void reload();
    const QVector<HeaderLine> &lines() const { return m_lines; }
    // Appends an empty line; returns its row.
    int addLine();
    void deleteLine(int row);
    // Moves a line one place up (-1) or down (+1); returns its new row.
    int moveLine(int row, int step);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    store::Store &m_store;
    bool m_english;
    QVector<HeaderLine> m_lines;
};

} // namespace ecat::orders
