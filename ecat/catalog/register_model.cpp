/*
 * Adapts the register's catalog list to a Qt table. reload fills m_entries from listCatalogs, data
 * shows one RegisterText per column, and setData writes an edit through updateCatalogText before
 * changing the cached entry. Store errors do not escape: they empty the rows or refuse the edit,
 * and their message stays in m_lastError.
 */
#include "catalog/register_model.h"

#include "store/store_error.h"

namespace ecat::catalog {

RegisterModel::RegisterModel(store::Store &store, QList<Column> columns, bool editable, QObject *parent)
    : QAbstractTableModel(parent), m_store(store), m_columns(std::move(columns)), m_editable(editable)
{
    reload();
}

void RegisterModel::reload()
{
    beginResetModel();
    try {
        m_entries = listCatalogs(m_store);
    } catch (const store::StoreError &error) {
        m_entries.clear();
        m_lastError = error.message();
    }
    endResetModel();
}

void RegisterModel::setHeaders(const QStringList &headers)
{
    m_headers = headers;
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int RegisterModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_entries.size()); }
int RegisterModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QVariant RegisterModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return textOf(m_entries.at(index.row()), m_columns.at(index.column()));
}

QVariant RegisterModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Sections beyond the given headers fall back to Qt's default numbering.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_headers.size())
        return m_headers.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags RegisterModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (m_editable && index.isValid())
        f |= Qt::ItemIsEditable;
    return f;
}

bool RegisterModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!m_editable || !index.isValid() || role != Qt::EditRole)
        return false;
    CatalogEntry &entry = m_entries[index.row()];
    const RegisterText text = m_columns.at(index.column());
    try {
        // The register row is addressed by the catalog's tree table name, not by the grid row.
        updateCatalogText(m_store, entry.tables.tree, text, value.toString());
    } catch (const store::StoreError &error) {
        m_lastError = error.message();
        return false;
    }
    // The grid shows what was stored.
    const QString stored = text == RegisterText::About ? value.toString() : value.toString().left(kCatalogNameLength);
    (text == RegisterText::Name ? entry.name : text == RegisterText::NameEn ? entry.nameEn : entry.about) = stored;
    // The cache also cuts names to kCatalogNameLength characters: if that were 40, a 50-character
    // name would show its first 40 here. About is kept whole.
    Q_EMIT dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

} // namespace ecat::catalog
