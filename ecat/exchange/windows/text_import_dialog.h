#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;

namespace ecat::exchange {

// "Импорт": the options of a structure import. Any result but Accepted abandons the import.
class TfrmImp : public QDialog {
    Q_OBJECT
public:
    static constexpr int kCancelResult = 100;

    explicit TfrmImp(QWidget *parent = nullptr);

    QCheckBox *importPictures() const { return m_chbImport; }
    QCheckBox *writeReport() const { return m_chbReport; }
    QPushButton *importButton() const { return m_btnImp; }
    QPushButton *cancelButton() const { return m_btnCancel; }

private:
    QCheckBox *m_chbImport = nullptr;
    QCheckBox *m_chbReport = nullptr;
    QPushButton *m_btnImp = nullptr;
    QPushButton *m_btnCancel = nullptr;
};

} // namespace ecat::exchange
