#pragma once

#include "resources/ui_text.h"
#include "editing/characteristic_dictionary.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QToolButton;

namespace ecat::store {
class Store;
}

namespace ecat::editing {

// "Новый параметр": the names of a new characteristic, its unit (one of the dictionary's or a new
// one typed in) and the item's value. "Добавить" ends it with Accepted, the other button with
// kCancelled. Its place and the last two names are kept for its next run.
class TfrmNewPar : public QDialog {
    Q_OBJECT
public:
    static constexpr int kCancelled = 100;

    TfrmNewPar(store::Store &store, const QString &formStorageFolder, resources::UiLanguage language = resources::UiLanguage::Russian,
               QWidget *parent = nullptr);
    ~TfrmNewPar() override;

    NewCharacteristic input() const;

    QLineEdit *nameEdit() const { return m_name; }
    QLineEdit *nameEnEdit() const { return m_nameEn; }
    QComboBox *unitBox() const { return m_unit; }
    QComboBox *unitEnBox() const { return m_unitEn; }
    QLineEdit *valueEdit() const { return m_value; }

private:
    QString m_storageFolder;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_nameEn = nullptr;
    QComboBox *m_unit = nullptr;
    QComboBox *m_unitEn = nullptr;
    QLineEdit *m_value = nullptr;
};

} // namespace ecat::editing
