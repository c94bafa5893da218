/*
 * Shows a dialog listing price-type names as check boxes, used to delete, import, paste or export
 * price types. In every mode but Delete the check handler leaves at most one entry checked. OK
 * gathers the checked names into m_choice; in Export mode it also runs the injected save callback,
 * or the error sink when nothing is checked, before it accepts. choiceCaption supplies the title
 * for each mode.
 */
#include "prices/windows/fdel_name_price.h"

#include "prices/price_types.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace ecat::prices {

QString choiceCaption(ChoiceMode mode)
{
    switch (mode) {
    case ChoiceMode::Delete: return QStringLiteral("Удаление вида цены");
    case ChoiceMode::Import: return QStringLiteral("Выбор вида цены для импорта");
    case ChoiceMode::Paste: return QStringLiteral("Выбор вида цены для вставки");
    case ChoiceMode::Export: return QStringLiteral("Выбор вида цены для экспорта");
    }
    // This is reached only for a value outside the four listed ones, which gets an empty title.
    return QString();
}

TfrmDelNamePrice::TfrmDelNamePrice(ChoiceMode mode, const QStringList &names, QWidget *parent)
    : QDialog(parent), m_mode(mode)
{
    setObjectName(QStringLiteral("frmDelNamePrice"));
    setWindowTitle(choiceCaption(mode));
    auto *layout = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("clbNamePrice"));
    for (const QString &name : names) {
        auto *item = new QListWidgetItem(name, m_list);
        // Items can be checked by the user but not edited.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
    }
    // The handler is connected after the items are filled, so the initial unchecked states do not
    // start it.
    connect(m_list, &QListWidget::itemChanged, this, &TfrmDelNamePrice::clbNamePriceClickCheck);
    layout->addWidget(m_list);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("Ok"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmDelNamePrice::btnOkClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(320, 300);
}

void TfrmDelNamePrice::clbNamePriceClickCheck(QListWidgetItem *item)
{
    // m_updating blocks the itemChanged signals raised by the setCheckState calls in the loop
    // below. Unchecking an entry never changes the others.
    if (m_updating || m_mode == ChoiceMode::Delete || item->checkState() != Qt::Checked)
        return;
    m_updating = true;
    for (int i = 0; i < m_list->count(); ++i) {
        if (m_list->item(i) != item)
            m_list->item(i)->setCheckState(Qt::Unchecked);
    }
    m_updating = false;
}

QStringList TfrmDelNamePrice::checkedNames() const
{
    QStringList names;
    for (int i = 0; i < m_list->count(); ++i) {
        if (m_list->item(i)->checkState() == Qt::Checked)
            names << m_list->item(i)->text();
    }
    return names;
}

void TfrmDelNamePrice::btnOkClick()
{
    // exportFile is reset on every OK, so an earlier choice never carries over.
    m_choice = TypeChoice{checkedNames(), QString()};
    if (m_mode == ChoiceMode::Export) {
        // Export with nothing checked reports the error but still accepts, leaving names empty for
        // the caller to check.
        if (m_choice.names.isEmpty()) {
            if (m_error)
                m_error(noTypeChosenText());
        } else if (m_save) {
            // exportFile stays empty when the save callback returns empty or is not set.
            m_choice.exportFile = m_save();
        }
    }
    accept();
}

} // namespace ecat::prices
