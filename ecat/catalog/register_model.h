#pragma once

#include "catalog/catalog_register.h"

#include <QAbstractTableModel>

namespace ecat::store {
class Store;
}

namespace ecat::catalog {

// The register's rows for the catalog selection grids. Edits are written to the register
// at once, as the grids post them.
class RegisterModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using Column = RegisterText;

    RegisterModel(store::Store &store, QList<Column> columns, bool editable, QObject *parent = nullptr);

    void reload();
    const CatalogEntry &entryAt(int row) const { return m_entries.at(row); }
    const QList<CatalogEntry> &entries() const { return m_entries; }
    void setHeaders(const QStringList &headers);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    // The reason of the last refused edit, empty when none.
    QString lastError() const { return m_lastError; }

private:
    store::Store &m_store;
    QList<Column> m_columns;
    QStringList m_headers;
    bool m_editable;
    QList<CatalogEntry> m_entries;
    QString m_lastError;
};

} // namespace ecat::catalog
