/*
 * Serves the order editor's item lines to Qt views as a flat four-column table over its own copy
 * of the items. Name and designation are display text chosen by the language flag, the quantity
 * column is edited as text through parseOrderQuantity, and the ordered column is a check box.
 * Edits change only the copy that items() returns, and each one is followed by dataChanged for
 * that single cell.
 */
#include "orders/windows/order_lines_model.h"

#include "resources/ui_text.h"
#include "orders/order_marks.h"
#include "orders/order_table.h"

namespace ecat::orders {

namespace {

enum Text { OrderCaption = 12, NameCaption = 57, DesignationCaption = 70, QuantityCaption = 103 };

} // namespace

OrderLinesModel::OrderLinesModel(QVector<OrderItem> items, bool english, QObject *parent)
    : QAbstractTableModel(parent), m_items(std::move(items)), m_english(english)
{
}

int OrderLinesModel::rowCount(const QModelIndex &parent) const
{
    // Items have no children, so a valid parent gets zero rows, as for a flat table.
    return parent.isValid() ? 0 : int(m_items.size());
}

int OrderLinesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant OrderLinesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const OrderItem &item = m_items[index.row()];
    if (role == Qt::CheckStateRole && index.column() == OrderedColumn)
        return item.ordered ? Qt::Checked : Qt::Unchecked;
    // The editor gets the quantity text even when it is zero, while the display branch below
    // leaves a zero quantity blank.
    if (role == Qt::EditRole && index.column() == QuantityColumn)
        return quantityText(item.quantity);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case NameColumn: return m_english ? item.nameSysEn : item.nameSys;
    case DesignationColumn: {
        const QString designation = m_english ? item.oboznEn : item.obozn;
        // A designation that is a lone underscore shows as an empty cell.
        return designation == QLatin1String("_") ? QString() : designation;
    }
    case QuantityColumn: return item.quantity == 0 ? QString() : quantityText(item.quantity);
    default: return {};
    }
}

bool OrderLinesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= m_items.size())
        return false;
    if (index.column() == OrderedColumn && role == Qt::CheckStateRole) {
        m_items[index.row()].ordered = value.toInt() == Qt::Checked;
    } else if (index.column() == QuantityColumn && role == Qt::EditRole) {
        const std::optional<double> quantity = parseOrderQuantity(value.toString());
        // Text the parser refuses leaves the quantity unchanged and emits nothing.
        if (!quantity)
            return false;
        m_items[index.row()].quantity = *quantity;
    } else {
        return false;
    }
    Q_EMIT dataChanged(index, index);
    return true;
}

void OrderLinesModel::toggleOrdered(int row)
{
    if (row < 0 || row >= m_items.size())
        return;
    // Going through setData gives views the same dataChanged as a click on the check box.
    setData(index(row, OrderedColumn), m_items[row].ordered ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

// Only the quantity cell is editable and only the ordered cell is checkable; the other columns
// keep the base flags.
Qt::ItemFlags OrderLinesModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.column() == QuantityColumn)
        flags |= Qt::ItemIsEditable;
    if (index.column() == OrderedColumn)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant OrderLinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    const resources::UiLanguage language = m_english ? resources::UiLanguage::English : resources::UiLanguage::Russian;
    // Listed in the order of Column, so a section number indexes it directly; a section outside 0
    // to ColumnCount - 1 gets no caption.
    static const int kCaptions[] = {NameCaption, DesignationCaption, QuantityCaption, OrderCaption};
    return section >= 0 && section < ColumnCount ? resources::UiText(kCaptions[section], language) : QVariant();
}

} // namespace ecat::orders
