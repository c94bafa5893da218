/*
 * Table model of the current-price window: CurrentPrice rows shown as name, designation and price,
 * of which only the price is editable. An edit goes straight into m_rows and marks the row index
 * in m_edited; edits() turns the marked rows into PriceEdit items and setRows discards them. The
 * two language flags choose which fields data() shows and which field setData() writes.
 */
#include "prices/windows/current_prices_model.h"

namespace ecat::prices {

void CurrentPricesModel::setRows(QList<CurrentPrice> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    // Pending edits are dropped with the old rows, since their indexes would point into the new
    // list.
    m_edited.clear();
    endResetModel();
}

void CurrentPricesModel::setEnglishNames(bool english)
{
    beginResetModel();
    m_englishNames = english;
    endResetModel();
}

void CurrentPricesModel::setEnglishValues(bool english)
{
    m_englishValues = english;
    // No reset: only the price column changes text, and marked edits are kept.
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0, PriceColumn), index(int(m_rows.size()) - 1, PriceColumn));
}

void CurrentPricesModel::setHeaders(const QStringList &headers)
{
    m_headers = headers;
    // Sections 0 to 2 are signalled whatever the list's length; a missing header shows as an empty
    // value.
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, 2);
}

QList<PriceEdit> CurrentPricesModel::edits() const
{
    QList<PriceEdit> result;
    QList<int> rows(m_edited.begin(), m_edited.end());
    // Sorted so edits come in row order; the set has no order of its own.
    std::sort(rows.begin(), rows.end());
    for (int row : rows)
        result.append({m_rows[row].key, m_rows[row].value, m_rows[row].valueEn});
    return result;
}

int CurrentPricesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CurrentPricesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant CurrentPricesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const CurrentPrice &row = m_rows[index.row()];
    switch (index.column()) {
    case NameColumn: return m_englishNames ? row.nameEn : nameOfKey(row.key);
    case DesignationColumn: return m_englishNames ? shownDesignation(row.designationEn) : designationOfKey(row.key);
    case PriceColumn: return m_englishValues ? row.valueEn : row.value;
    default: return {};
    }
}

bool CurrentPricesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != PriceColumn || role != Qt::EditRole)
        return false;
    CurrentPrice &row = m_rows[index.row()];
    QString &target = m_englishValues ? row.valueEn : row.value;
    // Unchanged text succeeds without marking an edit.
    if (target == value.toString())
        return true;
    target = value.toString();
    // Rows of the same item (several English names) carry the same price.
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].key == row.key) {
            (m_englishValues ? m_rows[i].valueEn : m_rows[i].value) = target;
            m_edited.insert(i);
            Q_EMIT dataChanged(this->index(i, PriceColumn), this->index(i, PriceColumn));
        }
    }
    return true;
}

Qt::ItemFlags CurrentPricesModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == PriceColumn)
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant CurrentPricesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_headers.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace ecat::prices
