#pragma once

#include "prices/price_table.h"
#include "prices/price_types.h"

#include <QAbstractTableModel>
#include <functional>

namespace ecat::store {
class Store;
}

namespace ecat::prices {

// The price-type editor's grid over a catalog's price table: name and designation read-only,
// each price and date column written to the table as soon as a cell is posted.
class PriceTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    PriceTableModel(store::Store &store, QString priceTable, QObject *parent = nullptr);

    // Reads the table and its types again.
    void reload();
    const QList<PriceType> &types() const { return m_types; }
    const PriceTableContents &contents() const { return m_contents; }
    // Where a refused value is told.
    void setErrorSink(std::function<void(const QString &)> sink) { m_error = std::move(sink); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    bool isDateColumn(int column) const { return column >= 3 && (column - 3) % 2 == 1; }

    store::Store &m_store;
    QString m_table;
    PriceTableContents m_contents;
    QList<PriceType> m_types;
    std::function<void(const QString &)> m_error;
};

} // namespace ecat::prices
