#pragma once

#include "editing/item_characteristics.h"

#include <QAbstractTableModel>
#include <functional>

namespace ecat::store {
class Store;
}

namespace ecat::editing {

// The item editor's grid of characteristic values. A cell edit is written at once to its base
// table (value rows, the characteristic, its unit) and the rows are read again.
class CharacteristicsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { NameHar, NameHarEn, Znach, ZnachEn, NameEdIzm, NameEdIzmEn, ColumnCount };

    explicit CharacteristicsModel(store::Store &store, QObject *parent = nullptr);

    // Reads the values of an item again.
    void load(const QString &itemKey);
    QString itemKey() const { return m_key; }
    const QVector<CharacteristicRow> &rows() const { return m_rows; }

    // Who hears a refused edit (a unit the dictionary lacks).
    void setRefusal(std::function<void(const QString &)> refusal) { m_refusal = std::move(refusal); }

    // A click on a row: a blank English value takes the Russian one. True when it did.
    bool copyValueToEnglish(int row);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

Q_SIGNALS:
    // A cell edit was stored and the rows read again; `row` is the edited row's number.
    void edited(int row);

private:
    void refuse(const QString &message) const;

    store::Store &m_store;
    QString m_key;
    QVector<CharacteristicRow> m_rows;
    std::function<void(const QString &)> m_refusal;
};

} // namespace ecat::editing
