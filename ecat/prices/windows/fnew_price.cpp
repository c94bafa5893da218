/*
 * Builds a modal name prompt holding two inputs at once: a single line edit and a form with
 * Russian and English edits. Only the input picked by the mode is shown and gets focus, and the
 * getters read the edits' text after exec returns.
 */
#include "prices/windows/fnew_price.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ecat::prices {

TfrmNewPrice::TfrmNewPrice(Mode mode, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmNewPrice"));
    auto *layout = new QVBoxLayout(this);

    m_single = new QLineEdit(this);
    m_single->setObjectName(QStringLiteral("edNewPrice"));
    // Each name is cut at 255 characters while it is typed.
    m_single->setMaxLength(255);
    layout->addWidget(m_single);

    m_twoNames = new QWidget(this);
    m_twoNames->setObjectName(QStringLiteral("PnlNames"));
    auto *form = new QFormLayout(m_twoNames);
    form->setContentsMargins(0, 0, 0, 0);
    m_russian = new QLineEdit(m_twoNames);
    m_russian->setObjectName(QStringLiteral("EdtRus"));
    m_russian->setMaxLength(255);
    m_english = new QLineEdit(m_twoNames);
    m_english->setObjectName(QStringLiteral("EdtEng"));
    m_english->setMaxLength(255);
    form->addRow(QStringLiteral("Русское:"), m_russian);
    form->addRow(QStringLiteral("Английское:"), m_english);
    layout->addWidget(m_twoNames);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("Ok"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("BtnOk"));
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("BtnCancel"));
    // OK accepts without checking the text, so an empty name can come back to the caller.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    const bool twoNames = mode == Mode::TwoNames;
    m_single->setVisible(!twoNames);
    m_twoNames->setVisible(twoNames);
    if (twoNames) {
        // Only the two-name mode gets a title here; the price-type prompt is titled by its caller.
        setWindowTitle(QStringLiteral("Введите название"));
        m_russian->setFocus();
    } else {
        m_single->setFocus();
    }
    // The height comes from the size hint taken after the hidden input was set aside.
    resize(380, sizeHint().height());
}

QString TfrmNewPrice::priceName() const { return m_single->text(); }
QString TfrmNewPrice::russianName() const { return m_russian->text(); }
QString TfrmNewPrice::englishName() const { return m_english->text(); }

} // namespace ecat::prices
