/*
 * Shows the catalog register as a flat table whose columns are chosen by the caller from Name,
 * NameEn and About. The rows are a cached copy of listCatalogs that reload() replaces. When
 * editable, setData writes each change to the store first and updates the cache only if that
 * succeeds. Store errors never escape the model; they are kept in m_lastError.
 */
#include "app/register_model.h"

#include "store/store_error.h"

namespace ecat::app {

RegisterModel::RegisterModel(store::Store &store, QList<Column> columns, bool editable, QObject *parent)
    : QAbstractTableModel(parent), m_store(store), m_columns(std::move(columns)), m_editable(editable)
{
    // The model is filled as soon as it is built; on a store error it starts empty with the
    // message in m_lastError.
    reload();
}

void RegisterModel::reload()
{
    beginResetModel();
    try {
        // beginResetModel() and endResetModel() bracket both outcomes, so attached views always
        // see a consistent reset.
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
    // Every column's header is announced as changed, because the new list may differ at any
    // position.
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int RegisterModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_entries.size()); }
int RegisterModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QVariant RegisterModel::data(const QModelIndex &index, int role) const
{
    // The display and edit roles give the same text, so an editor opens on the stored value.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const CatalogEntry &e = m_entries.at(index.row());
    switch (m_columns.at(index.column())) {
    case Column::Name: return e.name;
    case Column::NameEn: return e.nameEn;
    case Column::About: return e.about;
    }
    return {};
}

QVariant RegisterModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Columns beyond the given headers fall back to the base class's numbering.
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
    CatalogEntry &e = m_entries[index.row()];
    // Name columns are cut to 255 characters, matching what the register stores. About keeps the
    // full text.
    const QString text = value.toString().left(255);
    const Column column = m_columns.at(index.column());
    const QString field = column == Column::Name ? QStringLiteral("ModifM")
        : column == Column::NameEn               ? QStringLiteral("ModifMEn")
                                                 : QStringLiteral("About");
    try {
        // The store is written before the cached entry, so a failed write leaves the cache and the
        // view on the old value.
        updateCatalogName(m_store, e.rowId, field, column == Column::About ? value.toString() : text);
    } catch (const store::StoreError &error) {
        m_lastError = error.message();
        return false;
    }
    (column == Column::Name ? e.name : column == Column::NameEn ? e.nameEn : e.about) =
        column == Column::About ? value.toString() : text;
    // Only the edited cell is announced as changed; the row stays in place even if sorting by this
    // text would move it.
    Q_EMIT dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

} // namespace ecat::app
