/*
 * A dialog that asks for a new characteristic: its Russian and English names, a unit in each
 * language and the item's value. The constructor builds the fields, fills the two name fields from
 * the form storage, lays everything out in a grid above two buttons and, when a geometry was kept,
 * moves the window to its kept place. The destructor writes the two names and the place back,
 * whichever button ended the dialog. input() reads the fields after the dialog has ended.
 */
#include "editing/windows/new_characteristic_dialog.h"

#include "editing/item_characteristics.h"
#include "editing/windows/kept_window_place.h"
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

// The names typed last are offered again at the next run, also after a restart.
const QString kNameKey = QStringLiteral("EdtNamePar.Text");
const QString kNameEnKey = QStringLiteral("EdtNameParEn.Text");

// Builds an editable unit box that lists the dictionary's units but starts blank. NoInsert keeps a
// typed unit out of the list; it is still read back through currentText().
QComboBox *unitCombo(const QString &objectName, const QStringList &units, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(objectName);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(units);
    // Together these leave the box empty instead of showing the first unit of the list.
    box->setCurrentIndex(-1);
    box->setEditText(QString());
    return box;
}

} // namespace

TfrmNewPar::TfrmNewPar(store::Store &store, const QString &formStorageFolder, resources::UiLanguage language, QWidget *parent)
    : QDialog(parent), m_storageFolder(formStorageFolder)
{
    setObjectName(QStringLiteral("frmNewPar"));
    setWindowTitle(QStringLiteral("Новый параметр"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);

    // One storage object serves both name loads below.
    const platform::FormStorage storage(m_storageFolder);
    m_name = new QLineEdit(storage.loadText(objectName(), kNameKey), this);
    m_name->setObjectName(QStringLiteral("EdtNamePar"));
    m_nameEn = new QLineEdit(storage.loadText(objectName(), kNameEnKey), this);
    m_nameEn->setObjectName(QStringLiteral("EdtNameParEn"));
    m_unit = unitCombo(QStringLiteral("DBCmbBx"), unitNames(store, false), this);
    m_unitEn = unitCombo(QStringLiteral("DBCmbBxEn"), unitNames(store, true), this);
    m_value = new QLineEdit(this);
    m_value->setObjectName(QStringLiteral("EdtZnach"));

    auto *grid = new QGridLayout;
    // Labels are UTF-8 literals. They are converted when each label is created in the loop.
    const std::pair<const char *, QWidget *> rows[] = {{"Наименование параметра (Русс.)", m_name},
                                                       {"Наименование параметра (Англ.)", m_nameEn},
                                                       {"Ед. измерения (Русс.)", m_unit},
                                                       {"Ед. измерения (Англ.)", m_unitEn},
                                                       {"Значение", m_value}};
    int line = 0;
    for (const auto &[label, field] : rows) {
        grid->addWidget(new QLabel(QString::fromUtf8(label), this), line, 0);
        // The post-increment puts each label and its field on the same grid row, then moves on to
        // the next row.
        grid->addWidget(field, line++, 1);
    }
    grid->setColumnMinimumWidth(1, 240);

    auto *add = new QToolButton(this);
    add->setObjectName(QStringLiteral("BtnAdd"));
    add->setToolTip(resources::UiText(67, language));
    add->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    add->setText(resources::UiText(67, language));
    add->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // "Добавить" ends the dialog with QDialog::Accepted.
    connect(add, &QToolButton::clicked, this, &QDialog::accept);
    auto *cancel = new QToolButton(this);
    cancel->setObjectName(QStringLiteral("BtnCan"));
    cancel->setToolTip(QStringLiteral("Hide a Panel"));
    cancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    // The other button ends it with kCancelled (100). Escape or the title bar's close still give
    // QDialog::Rejected (0), so callers can tell these cases apart.
    connect(cancel, &QToolButton::clicked, this, [this] { done(kCancelled); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(add);
    buttons->addWidget(cancel);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // The dialog's size follows the layout's size hint and cannot be changed by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The window is moved only when a geometry was stored; otherwise the window manager places it.
    if (storage.loadGeometry(objectName())) {
        // The layout is activated first so the final fixed size is known when placeKeptWindow
        // checks that the whole window lies on the screen. The fallback is the current position.
        layout->activate();
        placeKeptWindow(this, parent, m_storageFolder, pos());
    }
}

// Runs on every end of the dialog, so names typed before a cancel are offered again too.
TfrmNewPar::~TfrmNewPar()
{
    const platform::FormStorage storage(m_storageFolder);
    storage.saveText(objectName(), kNameKey, m_name->text());
    storage.saveText(objectName(), kNameEnKey, m_nameEn->text());
    keepWindowPlace(this, m_storageFolder);
}

NewCharacteristic TfrmNewPar::input() const
{
    // currentText() includes a unit that was typed in but is not in the list.
    return {m_name->text(), m_nameEn->text(), m_unit->currentText(), m_unitEn->currentText(), m_value->text()};
}

} // namespace ecat::editing
