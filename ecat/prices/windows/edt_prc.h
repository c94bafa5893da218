#pragma once

#include "resources/ui_text.h"
#include "prices/windows/price_dialogs.h"

#include <QDialog>

class QCheckBox;
class QPushButton;
class QTableView;

namespace ecat::store {
class Store;
}

namespace ecat::prices {

class CurrentPricesModel;

// What the price window reads from the main window.
struct PriceWindowContext {
    QString treeTable;  // empty when no catalog is open
    QString priceTable;
    bool viewerMode = true;
    resources::UiLanguage language = resources::UiLanguage::Russian;
};

// The price window "Текущие значения цен": the current price of each item of the open catalog,
// edited in place and written by "Сохранить" in one transaction, dropped by "Отмена". With viewer
// mode off it offers every item a price row, fills the price table, switches the price column
// between the Russian and the English value and reaches the price-type editor and the clearing.
class TfrmEdtPrc : public QDialog {
    Q_OBJECT
public:
    TfrmEdtPrc(store::Store &store, PriceWindowContext context, PriceDialogs dialogs, QWidget *parent = nullptr);

    QTableView *DBGrdOpen() const { return m_grid; }
    CurrentPricesModel *model() const { return m_model; }
    QCheckBox *chkRus() const { return m_rus; }
    QCheckBox *chkEng() const { return m_eng; }
    QPushButton *BtnRedPrice() const { return m_redPrice; }
    QPushButton *BtnClearPrc() const { return m_clearPrice; }
    QPushButton *BtnEdtPrc() const { return m_save; }
    QPushButton *BtnCancel() const { return m_cancel; }
    // Texts in English: the English UI with viewer mode on.
    bool english() const;

    void BtnEdtPrcClick();
    void BtnCancelClick();
    void BtnClearPrcClick();
    void BtnRedPriceClick();
    void chkRusClick();
    void chkEngClick();
    // Reads the rows again (after a paste); unsaved edits are dropped.
    void reload();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void FormCreate();
    void layoutColumns();
    void fail(const QString &text);

    store::Store &m_store;
    PriceWindowContext m_context;
    PriceDialogs m_dialogs;
    CurrentPricesModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    QCheckBox *m_rus = nullptr;
    QCheckBox *m_eng = nullptr;
    QPushButton *m_redPrice = nullptr;
    QPushButton *m_clearPrice = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace ecat::prices
