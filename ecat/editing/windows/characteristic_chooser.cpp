/*
 * A small window, kept above others, that lists the characteristics the edited item does not yet
 * have; the user adds a selection of them to the item. It reaches the item editor only through the
 * Editor callbacks: itemKey before every read or write, tell for errors, charactersAdded after
 * adding, and activated on each window activation. Its stored geometry is applied when one exists,
 * and its place is saved again when the window, deleted on close, is destroyed.
 */
#include "editing/windows/characteristic_chooser.h"

#include "editing/characteristic_dictionary.h"
#include "editing/windows/kept_window_place.h"
#include "platform/form_storage.h"
#include "store/store_error.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace ecat::editing {

TfrmViborPar::TfrmViborPar(store::Store &store, Editor editor, const QString &formStorageFolder, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint),
      m_store(store), m_editor(std::move(editor)), m_storageFolder(formStorageFolder)
{
    setObjectName(QStringLiteral("frmViborPar"));
    setWindowTitle(QStringLiteral("Параметры"));
    setAttribute(Qt::WA_DeleteOnClose);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("ListBox1"));
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Multiple selection and drag-only mode let selected entries be dragged out of the list as
    // well as added with the button.
    m_list->setDragEnabled(true);
    m_list->setDragDropMode(QAbstractItemView::DragOnly);
    auto *add = new QPushButton(resources::UiText(67, m_editor.language), this);
    add->setObjectName(QStringLiteral("Button1"));
    auto *cancel = new QPushButton(resources::UiText(59, m_editor.language), this);
    cancel->setObjectName(QStringLiteral("Button2"));
    connect(add, &QPushButton::clicked, this, &TfrmViborPar::Button1Click);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(buttons);
    setFixedSize(260, 360);
    // placeKeptWindow runs only when stored geometry was loaded; otherwise the window keeps its
    // default place.
    if (platform::FormStorage(m_storageFolder).loadGeometry(objectName()))
        placeKeptWindow(this, parent, m_storageFolder, pos());
    FillFreeCharacteristics();
}

TfrmViborPar::~TfrmViborPar()
{
    keepWindowPlace(this, m_storageFolder);
}

void TfrmViborPar::FillFreeCharacteristics()
{
    m_list->clear();
    try {
        // If the store fails, the list stays empty, since it was cleared above, and the error is
        // told.
        m_list->addItems(freeCharacteristics(m_store, m_editor.itemKey()));
    } catch (const store::StoreError &error) {
        m_editor.tell(error.message());
    }
}

void TfrmViborPar::Button1Click()
{
    QStringList chosen;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->isSelected())
            chosen << m_list->item(i)->text();
    // With nothing selected, nothing is written and charactersAdded is not called.
    if (chosen.isEmpty()) {
        m_editor.tell(nothingChosenMessage());
        return;
    }
    try {
        addChosenCharacteristics(m_store, m_editor.itemKey(), chosen);
    } catch (const store::StoreError &error) {
        m_editor.tell(error.message());
    }
    // Both calls run after a failed write too, so the list and the editor's grid are read again in
    // either case.
    FillFreeCharacteristics();
    m_editor.charactersAdded();
}

bool TfrmViborPar::event(QEvent *event)
{
    // The activated callback may be unset; then activation is simply passed on.
    if (event->type() == QEvent::WindowActivate && m_editor.activated)
        m_editor.activated();
    return QWidget::event(event);
}

} // namespace ecat::editing
