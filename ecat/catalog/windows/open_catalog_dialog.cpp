/*
 * Builds two catalog selection dialogs over a RegisterModel grid. TfrmOpenM picks a catalog to
 * open and lets its name and introduction be edited in place; TfrmDelM picks one to delete from a
 * read-only list. Both share the grid setup, the grid over a centred button row, and a starting
 * size fitted to the contents. Both also keep their size between runs once keepSizeIn is called,
 * and centre over the parent when shown. The caller reads the choice with chosen().
 */
#include "catalog/windows/open_catalog_dialog.h"

#include "catalog/register_model.h"
#include "platform/windows/form_fitting.h"
#include "platform/form_storage.h"

#include <QApplication>
#include <QBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QToolButton>

namespace ecat::catalog {

namespace {

// A grid that can hand a pending in-place edit to its model, as the buttons need before closing.
class RegisterGrid : public QTableView {
public:
    using QTableView::QTableView;
    void commitPendingEdit()
    {
        // Outside editing, the focus widget is not an editor, so nothing is committed.
        if (state() != QAbstractItemView::EditingState)
            return;
        QWidget *editor = QApplication::focusWidget();
        // The editor is taken to be the focused widget inside the viewport; commitData hands its
        // text to the model, whose setData writes it to the register.
        if (editor && viewport()->isAncestorOf(editor)) {
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
};

QTableView *makeGrid(QWidget *parent, RegisterModel *model, const QString &name)
{
    auto *grid = new RegisterGrid(parent);
    grid->setObjectName(name);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    // Rows are the font's height plus 6 pixels; fittingSize uses the same value to size the
    // dialog.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    // The first row is made current so that Enter or the open button works without a click; an
    // empty register leaves no current index, and then nothing can be chosen.
    if (model->rowCount() > 0)
        grid->setCurrentIndex(model->index(0, 0));
    return grid;
}

// The grid over a centred row of buttons, sized by the screen as the designed ones were.
void layOut(QDialog *dialog, QTableView *grid, const QList<QToolButton *> &buttons)
{
    const QSize screen = dialog->screen() ? dialog->screen()->size() : QSize(1024, 768);
    // Both sides must exceed 1024x768. A 1280x1024 screen gives 78x29 buttons with 21-pixel icons;
    // a 1024x768 screen, or no screen, gives 60x24 buttons with 16-pixel icons.
    const bool large = screen.width() > 1024 && screen.height() > 768;
    const QSize button = large ? QSize(78, 29) : QSize(60, 24);
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->addWidget(grid, 1);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    for (QToolButton *b : buttons) {
        b->setFixedSize(button);
        b->setIconSize(QSize(button.height() - 8, button.height() - 8));
        row->addWidget(b);
    }
    row->addStretch(1);
    layout->addLayout(row);
    dialog->setMinimumSize(250, 120);
    dialog->setSizeGripEnabled(true);
}

// Wide enough for every column's contents and high enough for every row, within the screen.
QSize fittingSize(QDialog *dialog, QTableView *grid)
{
    grid->resizeColumnsToContents();
    grid->horizontalHeader()->setStretchLastSection(true);
    int columns = 0;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        columns += grid->columnWidth(c);
    const int rows = grid->model()->rowCount();
    const int frame = 2 * grid->frameWidth();
    const QMargins margins = dialog->layout()->contentsMargins();
    // Item 1 is the button row added by layOut, so layOut must run before this.
    const int buttons = dialog->layout()->itemAt(1)->sizeHint().height() + dialog->layout()->spacing();
    // At least three rows are allowed for: with two rows of 22 pixels, the grid body is still 66
    // pixels high.
    QSize wanted(columns + frame + grid->verticalScrollBar()->sizeHint().width() + margins.left() + margins.right(),
                 grid->horizontalHeader()->sizeHint().height() + qMax(rows, 3) * grid->verticalHeader()->defaultSectionSize()
                     + frame + margins.top() + margins.bottom() + buttons);
    // The size never drops below the dialog's current size and never exceeds 80 percent of the
    // screen's available area.
    wanted = wanted.expandedTo(dialog->size());
    if (const QScreen *screen = dialog->screen())
        wanted = wanted.boundedTo(screen->availableGeometry().size() * 0.8);
    return wanted;
}

QToolButton *makeButton(QWidget *parent, const QString &name, QStyle::StandardPixmap icon, const QString &hint)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(QApplication::style()->standardIcon(icon));
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    return button;
}

} // namespace

void KeptDialogSize::keepIn(QDialog *dialog, const QString &storageFolder)
{
    m_folder = storageFolder;
    // Marked before loading, so save writes a size on close even when none was stored yet.
    m_kept = true;
    const std::optional<QRect> kept = platform::FormStorage(storageFolder).loadGeometry(dialog->objectName());
    if (!kept)
        return;
    // A stored size is raised to the minimum and cut to the available screen area; only the size
    // is restored, never the position.
    QSize size = kept->size().expandedTo(dialog->minimumSize());
    if (const QScreen *screen = dialog->screen())
        size = size.boundedTo(screen->availableGeometry().size());
    dialog->resize(size);
}

void KeptDialogSize::save(const QDialog *dialog) const
{
    if (m_kept)
        platform::FormStorage(m_folder).saveGeometry(dialog->objectName(), QRect(QPoint(0, 0), dialog->size()));
}

void centreOver(QWidget *dialog)
{
    const QWidget *parent = dialog->parentWidget();
    // Centres over the parent's top-level window when there is one, otherwise over the screen's
    // available area; with neither, the area is invalid and the dialog stays where it is.
    const QRect area = parent ? parent->window()->geometry()
                              : (dialog->screen() ? dialog->screen()->availableGeometry() : QRect());
    if (area.isValid())
        dialog->move(area.center() - dialog->rect().center());
}

TfrmOpenM::TfrmOpenM(store::Store &store, const QString &caption, resources::UiLanguage language, bool englishTexts,
                     QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOpenM"));
    setWindowTitle(caption);
    // The name column follows the interface language, while the header texts follow englishTexts;
    // the two flags are separate.
    const bool englishColumn = language == resources::UiLanguage::English;
    m_model = new RegisterModel(
        store, {englishColumn ? RegisterModel::Column::NameEn : RegisterModel::Column::Name, RegisterModel::Column::About},
        true, this);
    m_model->setHeaders({englishTexts ? resources::UiText(1057) : QStringLiteral("Наименование"),
                         englishTexts ? resources::UiText(1058) : QStringLiteral("Введение")});
    m_grid = makeGrid(this, m_model, QStringLiteral("DBGrdOpen"));
    m_grid->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked
                            | QAbstractItemView::AnyKeyPressed);
    m_open = makeButton(this, QStringLiteral("BtnOpenM"), QStyle::SP_DialogOpenButton,
                        englishTexts ? resources::UiText(1055) : QStringLiteral("Открыть каталог"));
    m_cancel = makeButton(this, QStringLiteral("BtnCancel"), QStyle::SP_DialogCancelButton,
                          englishTexts ? resources::UiText(1059) : QStringLiteral("Отмена"));
    m_open->installEventFilter(this);
    connect(m_open, &QToolButton::clicked, this, &TfrmOpenM::choose);
    connect(m_cancel, &QToolButton::clicked, this, [this] {
        // An edit that was typed but not yet posted is still written before cancelling.
        postPendingEdit();
        done(kCancelResult);
    });
    // A double click chooses the row; editing starts with F2 or typing.
    m_grid->setEditTriggers(m_grid->editTriggers() & ~QAbstractItemView::DoubleClicked);
    connect(m_grid, &QTableView::doubleClicked, this, &TfrmOpenM::choose);
    // The starting size is set before applyFitFormToScreen and the layout; fittingSize then only
    // enlarges it, within the screen.
    resize(434, 156);
    platform::applyFitFormToScreen(this);
    layoutControls();
    resize(fittingSize(this, m_grid));
}

void TfrmOpenM::keepSizeIn(const QString &storageFolder) { m_size.keepIn(this, storageFolder); }

void TfrmOpenM::done(int result)
{
    // accept, reject and the cancel paths all end here, so the size is saved whatever closes the
    // dialog.
    m_size.save(this);
    QDialog::done(result);
}

void TfrmOpenM::postPendingEdit()
{
    // The cast holds because makeGrid always creates a RegisterGrid.
    static_cast<RegisterGrid *>(m_grid)->commitPendingEdit();
}

void TfrmOpenM::choose()
{
    // The edit is posted first so that a typed name reaches the register before the dialog closes;
    // without a current row, the dialog stays open.
    postPendingEdit();
    if (!m_grid->currentIndex().isValid())
        return;
    accept();
}

std::optional<CatalogEntry> TfrmOpenM::chosen() const
{
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid())
        return std::nullopt;
    // Returns a copy of the entry, taken from the model's rows as they stand after any edit.
    return m_model->entryAt(current.row());
}

bool TfrmOpenM::eventFilter(QObject *watched, QEvent *event)
{
    // O pressed while the open button has focus chooses the row, and the key is consumed.
    if (watched == m_open && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_O) {
            choose();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Enter chooses the row, as the default button would; Escape cancels.
void TfrmOpenM::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        choose();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        // Clicking the cancel button, rather than calling done, posts a pending edit first.
        m_cancel->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmOpenM::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    centreOver(this);
}

// The grid over the two buttons; the grid takes what the dialog gains when resized.
void TfrmOpenM::layoutControls()
{
    layOut(this, m_grid, {m_open, m_cancel});
}

TfrmDelM::TfrmDelM(store::Store &store, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDelM"));
    setWindowTitle(QStringLiteral("Удалить"));
    // Read-only and Russian only: one Name column, with no edit triggers.
    m_model = new RegisterModel(store, {RegisterModel::Column::Name}, false, this);
    m_model->setHeaders({QStringLiteral("Каталог")});
    m_grid = makeGrid(this, m_model, QStringLiteral("DBGrdDel"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    QToolButton *remove = makeButton(this, QStringLiteral("BtnDelM"), QStyle::SP_TrashIcon, QStringLiteral("Удалить каталог"));
    QToolButton *cancel = makeButton(this, QStringLiteral("BtnCancel"), QStyle::SP_DialogCancelButton, QStringLiteral("Отмена"));
    connect(remove, &QToolButton::clicked, this, [this] {
        if (m_grid->currentIndex().isValid())
            accept();
    });
    connect(cancel, &QToolButton::clicked, this, [this] { done(kCancelResult); });
    connect(m_grid, &QTableView::doubleClicked, this, &QDialog::accept);
    resize(443, 207);
    platform::applyFitFormToScreen(this);
    layOut(this, m_grid, {remove, cancel});
    resize(fittingSize(this, m_grid));
}

void TfrmDelM::keepSizeIn(const QString &storageFolder) { m_size.keepIn(this, storageFolder); }

void TfrmDelM::done(int result)
{
    m_size.save(this);
    QDialog::done(result);
}

void TfrmDelM::keyPressEvent(QKeyEvent *event)
{
    // Enter deletes only when there is a current row; otherwise the key goes on to QDialog.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_grid->currentIndex().isValid()) {
        accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        // No edit can be pending in this grid, so Escape closes the dialog directly.
        done(kCancelResult);
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmDelM::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    centreOver(this);
}

std::optional<CatalogEntry> TfrmDelM::chosen() const
{
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid())
        return std::nullopt;
    return m_model->entryAt(current.row());
}

} // namespace ecat::catalog
