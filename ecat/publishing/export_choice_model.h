#pragma once

#include "catalog/catalog_register.h"

#include <QAbstractTableModel>

namespace ecat::store {
class Store;
}

namespace ecat::publishing {

// The register's rows for the export choice: the export mark, the name and the introduction.
// Creating it clears every mark; a tick, a name or an introduction is written to the register
// at once, as the grid posts it.
class ExportChoiceModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { MarkColumn, NameColumn, AboutColumn };

    explicit ExportChoiceModel(store::Store &store, QObject *parent = nullptr);

    const catalog::CatalogEntry &entryAt(int row) const { return m_entries.at(row); }
    int markedCount() const;
    // The reason of the last refused edit, empty when none.
    QString lastError() const { return m_lastError; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

private:
    store::Store &m_store;
    QList<catalog::CatalogEntry> m_entries;
    QString m_lastError;
};

} // namespace ecat::publishing
