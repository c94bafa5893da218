#pragma once

#include "orders/order_forming.h"
#include "report/report_model.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;

namespace ecat::store {
class Store;
}

namespace ecat::orders {

class HeaderLinesModel;
class OrderLinesModel;

// The order editor: the marked items with their summed quantities, the order title, the header
// lines, the characteristic columns, and the print and export commands.
class TfrmZakMain : public QWidget {
    Q_OBJECT
public:
    TfrmZakMain(store::Store &store, const QString &treeTable, bool english, QWidget *parent = nullptr);

    // How the editor talks to the user; modal boxes and dialogs unless replaced (tests).
    struct Dialogs {
        AskUser ask;                                        // a Yes/No question
        TellUser tell;                                      // a message with OK
        std::function<QString(QString *filter)> saveFile;  // the export target and its filter; empty: cancelled
        std::function<void(const report::Document &)> preview; // shows the document until closed
    };
    void setDialogs(Dialogs dialogs) { m_dialogs = std::move(dialogs); }

    // Set while the standard request blank is produced (only "ФНН" as a column, no header).
    void setStandardBlank(bool on) { m_standardBlank = on; }
    bool standardBlank() const { return m_standardBlank; }

    void BtnPrintClick();
    void BtnExportClick();
    // The files the last export wrote.
    QStringList lastExportedFiles() const { return m_exported; }

    OrderLinesModel *orderLines() const { return m_lines; }
    HeaderLinesModel *headerLinesModel() const { return m_header; }
    QListWidget *characteristicList() const { return m_characteristics; }
    QCheckBox *titleCheck() const { return m_titleCheck; }
    QLineEdit *titleEdit() const { return m_titleEdit; }
    QCheckBox *selectAllBox() const { return m_selectAll; }
    QCheckBox *clearAllBox() const { return m_clearAll; }
    QTableView *headerGrid() const { return m_headerGrid; }

    // Fills the characteristic list and checks its first entry (also done when shown).
    void FormShow();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void bindCharacteristicList();
    void moveHeaderLine(int step);
    OrderRequest request() const;
    std::optional<OrderPlan> check();
    report::Document build(const OrderPlan &plan);
    void runDisabled(const std::function<void()> &command);
    QString text(int id) const;

    store::Store &m_store;
    QString m_treeTable;
    bool m_english;
    bool m_standardBlank = false;
    bool m_placed = false;
    Dialogs m_dialogs;
    QStringList m_exported;

    OrderLinesModel *m_lines = nullptr;
    HeaderLinesModel *m_header = nullptr;
    QCheckBox *m_titleCheck = nullptr;
    QLineEdit *m_titleEdit = nullptr;
    QTableView *m_headerGrid = nullptr;
    QTableView *m_orderGrid = nullptr;
    QListWidget *m_characteristics = nullptr;
    QCheckBox *m_selectAll = nullptr;
    QCheckBox *m_clearAll = nullptr;
};

} // namespace ecat::orders
