/*
 * Table model for the export choice: it holds the listCatalogs rows in memory and writes each
 * accepted edit to the register at once. Only after the write succeeds does it update its own row,
 * so markedForExport later sees the same ticks. A failed write leaves the row as it was and keeps
 * the StoreError text for lastError.
 */
#include "publishing/export_choice_model.h"

#include "publishing/electronic_export.h"
#include "store/store.h"
#include "store/store_error.h"

namespace ecat::publishing {

ExportChoiceModel::ExportChoiceModel(store::Store &store, QObject *parent) : QAbstractTableModel(parent), m_store(store)
{
    // The marks are cleared before the rows are read, so every cached entry starts with exported
    // false.
    clearExportMarks(m_store);
    m_entries = catalog::listCatalogs(m_store);
}

int ExportChoiceModel::markedCount() const
{
    // This counts the cached flags rather than querying the store; they match as long as every
    // change goes through setData.
    int count = 0;
    for (const catalog::CatalogEntry &entry : m_entries)
        count += entry.exported ? 1 : 0;
    return count;
}

int ExportChoiceModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_entries.size()); }
int ExportChoiceModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 3; }

QVariant ExportChoiceModel::data(const QModelIndex &index, int role) const
{
    // The row check refuses indexes that are past the end of the cached list.
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const catalog::CatalogEntry &entry = m_entries.at(index.row());
    if (index.column() == MarkColumn)
        return role == Qt::CheckStateRole ? QVariant(entry.exported ? Qt::Checked : Qt::Unchecked) : QVariant();
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ToolTipRole)
        return {};
    // The tooltip shows the same text as the cell.
    return index.column() == NameColumn ? entry.name : entry.about;
}

QVariant ExportChoiceModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case NameColumn: return QStringLiteral("Наименование");
    case AboutColumn: return QStringLiteral("Введение");
    default: return QString(); // the check column has no caption
    }
}

Qt::ItemFlags ExportChoiceModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() == MarkColumn)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool ExportChoiceModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return false;
    catalog::CatalogEntry &entry = m_entries[index.row()];
    m_lastError.clear();
    try {
        if (index.column() == MarkColumn && role == Qt::CheckStateRole) {
            // Only Qt::Checked marks the catalog; PartiallyChecked counts as unmarked.
            const bool marked = value.toInt() == Qt::Checked;
            // The store is written first, so the cached flag changes only when the statement
            // succeeds.
            setExportMark(m_store, entry.tables.tree, marked);
            entry.exported = marked;
        } else if (index.column() == NameColumn && role == Qt::EditRole) {
            catalog::updateCatalogText(m_store, entry.tables.tree, catalog::RegisterText::Name, value.toString());
            // The full text goes to updateCatalogText, while the cached name is cut to
            // kCatalogNameLength characters.
            entry.name = value.toString().left(catalog::kCatalogNameLength);
        } else if (index.column() == AboutColumn && role == Qt::EditRole) {
            catalog::updateCatalogText(m_store, entry.tables.tree, catalog::RegisterText::About, value.toString());
            entry.about = value.toString();
        } else {
            // Any other column and role pair is refused, with lastError left empty.
            return false;
        }
    } catch (const store::StoreError &error) {
        m_lastError = error.message();
        return false;
    }
    // The signal is emitted only after a successful write.
    Q_EMIT dataChanged(index, index);
    return true;
}

} // namespace ecat::publishing
