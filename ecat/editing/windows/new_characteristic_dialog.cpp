#include "editing/windows/new_characteristic_dialog.h"

#include "editing/item_characteristics.h"
#include "platform/form_storage.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

namespace ecat::editing {

namespace {

// The names typed last, offered again at the next run.
QString lastName;
QString lastNameEn;

QComboBox *unitCombo(const QString &objectName, const QStringList &units, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(objectName);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(units);
    box->setCurrentIndex(-1);
    box->setEditText(QString());
    return box;
}

} // namespace

TfrmNewPar::TfrmNewPar(store::Store &store, const QString &formStorageFolder, app::UiLanguage language, QWidget *parent)
    : QDialog(parent), m_storageFolder(formStorageFolder)
{
    setObjectName(QStringLiteral("frmNewPar"));
    setWindowTitle(QStringLiteral("Новый параметр"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);

    m_name = new QLineEdit(lastName, this);
    m_name->setObjectName(QStringLiteral("EdtNamePar"));
    m_nameEn = new QLineEdit(lastNameEn, this);
    m_nameEn->setObjectName(QStringLiteral("EdtNameParEn"));
    m_unit = unitCombo(QStringLiteral("DBCmbBx"), unitNames(store, false), this);
    m_unitEn = unitCombo(QStringLiteral("DBCmbBxEn"), unitNames(store, true), this);
    m_value = new QLineEdit(this);
    m_value->setObjectName(QStringLiteral("EdtZnach"));

    auto *grid = new QGridLayout;
    const std::pair<const char *, QWidget *> rows[] = {{"Наименование параметра (Русс.)", m_name},
                                                       {"Наименование параметра (Англ.)", m_nameEn},
                                                       {"Ед. измерения (Русс.)", m_unit},
                                                       {"Ед. измерения (Англ.)", m_unitEn},
                                                       {"Значение", m_value}};
    int line = 0;
    for (const auto &[label, field] : rows) {
        grid->addWidget(new QLabel(QString::fromUtf8(label), this), line, 0);
        grid->addWidget(field, line++, 1);
    }
    grid->setColumnMinimumWidth(1, 240);

    auto *add = new QToolButton(this);
    add->setObjectName(QStringLiteral("BtnAdd"));
    add->setToolTip(app::UiText(67, language));
    add->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    add->setText(app::UiText(67, language));
    add->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(add, &QToolButton::clicked, this, &QDialog::accept);
    auto *cancel = new QToolButton(this);
    cancel->setObjectName(QStringLiteral("BtnCan"));
    cancel->setToolTip(QStringLiteral("Hide a Panel"));
    cancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    connect(cancel, &QToolButton::clicked, this, [this] { done(kCancelled); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(add);
    buttons->addWidget(cancel);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    if (const std::optional<QRect> kept = platform::FormStorage(m_storageFolder).loadGeometry(objectName()))
        move(kept->topLeft());
}

TfrmNewPar::~TfrmNewPar()
{
    lastName = m_name->text();
    lastNameEn = m_nameEn->text();
    platform::FormStorage(m_storageFolder).saveGeometry(objectName(), geometry());
}

NewCharacteristic TfrmNewPar::input() const
{
    return {m_name->text(), m_nameEn->text(), m_unit->currentText(), m_unitEn->currentText(), m_value->text()};
}

} // namespace ecat::editing
