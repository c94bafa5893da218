#pragma once

#include "publishing/electronic_export.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QPushButton;
class QTableView;

namespace ecat::store {
class Store;
}

namespace ecat::publishing {

class ExportChoiceModel;

// "Экспорт": which catalogs go into the electronic edition, and its language. Opening it clears
// every export mark; ticks are written to the register at once. Result: Accepted, or kAbandoned.
class TfrmSelExp : public QDialog {
    Q_OBJECT
public:
    static constexpr int kAbandoned = 100;

    explicit TfrmSelExp(store::Store &store, QWidget *parent = nullptr);

    // 1 (Russian) when "Русский" is ticked, otherwise 2 (English).
    ExportLanguage language() const;
    // Where the dialog's messages go; a message box unless replaced (tests record them).
    void setMessageSink(std::function<void(const QString &)> sink) { m_message = std::move(sink); }

    ExportChoiceModel *model() const { return m_model; }
    QTableView *grid() const { return m_grid; }
    QCheckBox *russianBox() const { return m_russian; }
    QCheckBox *englishBox() const { return m_english; }
    QPushButton *acceptButton() const { return m_accept; }
    QPushButton *cancelButton() const { return m_cancel; }

    void BtnSelExpClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::function<void(const QString &)> m_message;
    ExportChoiceModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    QCheckBox *m_russian = nullptr;
    QCheckBox *m_english = nullptr;
    QPushButton *m_accept = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace ecat::publishing
