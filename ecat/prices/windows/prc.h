#pragma once

#include "prices/windows/price_dialogs.h"

#include <QDialog>
#include <functional>

class QPushButton;
class QTableView;

namespace ecat::store {
class Store;
}

namespace ecat::prices {

class PriceTableModel;

// The price-type editor "Редактор цен": the price table in a grid (prices and dates written as
// they are posted), adding and deleting types, pasting a type into the current prices, and a
// type's import from and export to a workbook.
class TfrmPrc : public QDialog {
    Q_OBJECT
public:
    TfrmPrc(store::Store &store, QString priceTable, PriceDialogs dialogs, QWidget *parent = nullptr);

    // Called after a paste changed the current prices.
    void setPricesChanged(std::function<void()> changed) { m_pricesChanged = std::move(changed); }

    QTableView *DBGrdOpen() const { return m_grid; }
    PriceTableModel *model() const { return m_model; }
    QPushButton *button(const QString &objectName) const;

    void btnNewPriceClick();
    void btnDelPriceClick();
    void PastePriceClick();
    void btnImportClick();
    void BtnExportClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QStringList typeNames() const;
    void presentColumns();
    void error(const QString &text);

    store::Store &m_store;
    QString m_priceTable;
    PriceDialogs m_dialogs;
    PriceTableModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    std::function<void()> m_pricesChanged;
};

} // namespace ecat::prices
