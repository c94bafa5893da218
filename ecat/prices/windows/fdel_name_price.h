#pragma once

#include "prices/windows/price_dialogs.h"

#include <QDialog>
#include <functional>

class QListWidget;
class QListWidgetItem;

namespace ecat::prices {

// The choice of price types: several entries when deleting, one entry for import, paste and
// export (checking one unchecks the others). In export mode its OK asks for the file.
class TfrmDelNamePrice : public QDialog {
    Q_OBJECT
public:
    TfrmDelNamePrice(ChoiceMode mode, const QStringList &names, QWidget *parent = nullptr);

    // The save dialog that the export mode's OK runs; it returns the file or empty.
    void setSaveDialog(std::function<QString()> save) { m_save = std::move(save); }
    void setErrorSink(std::function<void(const QString &)> sink) { m_error = std::move(sink); }

    QListWidget *clbNamePrice() const { return m_list; }
    TypeChoice choice() const { return m_choice; }
    // The handler of "Ok".
    void btnOkClick();

private:
    void clbNamePriceClickCheck(QListWidgetItem *item);
    QStringList checkedNames() const;

    ChoiceMode m_mode;
    QListWidget *m_list = nullptr;
    bool m_updating = false;
    TypeChoice m_choice;
    std::function<QString()> m_save;
    std::function<void(const QString &)> m_error;
};

QString choiceCaption(ChoiceMode mode);

} // namespace ecat::prices
