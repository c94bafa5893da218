#pragma once

#include "prices/current_prices.h"

#include <QAbstractTableModel>
#include <QSet>

namespace ecat::prices {

// The price window's rows: name, designation, price. Edits stay in the model until save().
class CurrentPricesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { NameColumn, DesignationColumn, PriceColumn };

    void setRows(QList<CurrentPrice> rows);
    // English names and designations (English UI in viewer mode).
    void setEnglishNames(bool english);
    // The price column edits ZnachEn instead of Znach.
    void setEnglishValues(bool english);
    bool englishValues() const { return m_englishValues; }
    void setHeaders(const QStringList &headers);

    QList<PriceEdit> edits() const;
    bool hasEdits() const { return !m_edited.isEmpty(); }
    const QList<CurrentPrice> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<CurrentPrice> m_rows;
    QSet<int> m_edited;
    QStringList m_headers;
    bool m_englishNames = false;
    bool m_englishValues = false;
};

} // namespace ecat::prices
