/*
 * Provides the grid model for the price editor: reload reads the table contents and price types
 * from the store. data formats date columns as dd.MM.yyyy and other price columns as numbers.
 * setData writes a cell to the store first and only then updates the cached row. Columns 0 to 2
 * are read-only; columns from 3 up are editable prices and dates.
 */
#include "prices/windows/price_table_model.h"

#include "prices/price_error.h"
#include "store/store_error.h"

#include <QBrush>
#include <QColor>
#include <QDate>

namespace ecat::prices {

PriceTableModel::PriceTableModel(store::Store &store, QString priceTable, QObject *parent)
    : QAbstractTableModel(parent), m_store(store), m_table(std::move(priceTable))
{
}

void PriceTableModel::reload()
{
    // If the read fails, the model is left empty and the error goes to the sink, so the grid shows
    // no rows.
    beginResetModel();
    try {
        m_contents = readPriceTable(m_store, m_table);
        m_types = priceTypes(m_store, m_table);
    } catch (const store::StoreError &error) {
        m_contents = {};
        m_types.clear();
        if (m_error)
            m_error(error.message());
    }
    endResetModel();
}

int PriceTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_contents.rows.size());
}

int PriceTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_contents.columns.size());
}

QVariant PriceTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int column = index.column();
    if (role == Qt::BackgroundRole && column >= 3)
        return QBrush(isDateColumn(column) ? QColor(209, 249, 205) : QColor(168, 201, 236));
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const QVariant value = m_contents.rows[index.row()].value(column);
    // A null value is shown as an empty string in both display and edit roles.
    if (value.isNull())
        return QString();
    if (isDateColumn(column)) {
        // Only the first ten characters are parsed as an ISO date, so a value with a time part
        // still shows as a day. Text that does not parse is shown as stored.
        const QDate date = QDate::fromString(value.toString().left(10), Qt::ISODate);
        return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : value.toString();
    }
    if (column >= 3)
        return QString::number(value.toDouble(), 'g', 15);
    return value;
}

bool PriceTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.column() < 3)
        return false;
    // The row is located in the store by the value in hidden column 0.
    const QString key = m_contents.rows[index.row()].value(0).toString();
    try {
        // If the write throws, the cached row stays unchanged and false is returned, so the grid
        // keeps the old value.
        writePriceCell(m_store, m_table, key, m_contents.columns[index.column()], value);
    } catch (const PriceError &error) {
        if (m_error)
            m_error(error.message());
        return false;
    } catch (const store::StoreError &error) {
        if (m_error)
            m_error(error.message());
        return false;
    }
    const QString text = value.toString().trimmed();
    QVariant stored;
    // Empty text is cached as a null value.
    if (!text.isEmpty()) {
        if (isDateColumn(index.column())) {
            QDate date = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
            // Both dd.MM.yyyy and ISO input are accepted. If neither parses, the invalid date is
            // cached as an empty string.
            stored = (date.isValid() ? date : QDate::fromString(text, Qt::ISODate)).toString(Qt::ISODate);
        } else {
            // A decimal comma is accepted: "12,5" becomes 12.5, and text that is not a number
            // becomes 0.
            stored = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
        }
    }
    m_contents.rows[index.row()][index.column()] = stored;
    Q_EMIT dataChanged(index, index);
    return true;
}

Qt::ItemFlags PriceTableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() >= 3)
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant PriceTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section == 1)
        return QStringLiteral("Наименование");
    if (section == 2)
        return QStringLiteral("Обозначение");
    if (section >= 3) {
        if (isDateColumn(section))
            return QStringLiteral("Дата актуализации");
        // A price column is titled with the name of the type whose priceColumn matches it; without
        // a match the raw column name is used.
        const QString column = m_contents.columns.value(section);
        for (const PriceType &type : m_types) {
            if (type.priceColumn == column)
                return type.name;
        }
    }
    return m_contents.columns.value(section);
}

} // namespace ecat::prices
