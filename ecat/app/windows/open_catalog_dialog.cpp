/*
 * Two fixed-size dialogs list the catalogs of a store in a single-selection grid: TfrmOpenM picks
 * one to open and TfrmDelM picks one to delete. Each builds a RegisterModel over the store, makes
 * its grid through makeGrid, and reports the pick through chosen(), which reads the grid's current
 * row after acceptance. TfrmOpenM lays out its controls in proportion to its size and, on every
 * way of closing, hands a pending cell edit to the model first.
 */
#include "app/windows/open_catalog_dialog.h"

#include "app/register_model.h"
#include "app/windows/form_fitting.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <cmath>

namespace ecat::app {

namespace {

// Scaled by height/172 in layoutControls: at a height of 156 the grid's top is lround(7.26) = 7.
constexpr int kDesignedGridTop = 8;

// A grid that can hand a pending in-place edit to its model, as the buttons need before closing.
class RegisterGrid : public QTableView {
public:
    using QTableView::QTableView;
    // Only an editor inside this grid's viewport is committed, so focus held by a button or
    // another widget is left alone. commitData writes the editor's value into the model before
    // closeEditor removes the editor.
    void commitPendingEdit()
    {
        if (state() != QAbstractItemView::EditingState)
            return;
        QWidget *editor = QApplication::focusWidget();
        if (editor && viewport()->isAncestorOf(editor)) {
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
};

// Always builds a RegisterGrid, which the cast in postPendingEdit depends on. The first row is
// made current when the model has rows, so chosen() has an answer without a click.
QTableView *makeGrid(QWidget *parent, RegisterModel *model, const QString &name)
{
    auto *grid = new RegisterGrid(parent);
    grid->setObjectName(name);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    if (model->rowCount() > 0)
        grid->setCurrentIndex(model->index(0, 0));
    return grid;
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

// Centres on the parent's top-level window when there is a parent, else on the available area of
// the dialog's screen. With neither, the dialog is not moved.
void centreOver(QWidget *dialog)
{
    const QWidget *parent = dialog->parentWidget();
    const QRect area = parent ? parent->window()->geometry()
                              : (dialog->screen() ? dialog->screen()->availableGeometry() : QRect());
    if (area.isValid())
        dialog->move(area.center() - dialog->rect().center());
}

TfrmOpenM::TfrmOpenM(store::Store &store, const QString &caption, UiLanguage language, bool englishTexts,
                     QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOpenM"));
    setWindowTitle(caption);
    // The name column is NameEn only in an English interface, while `englishTexts` separately
    // chooses UiText headers and hints over the built-in Russian ones.
    const bool englishColumn = language == UiLanguage::English;
    m_model = new RegisterModel(
        store, {englishColumn ? RegisterModel::Column::NameEn : RegisterModel::Column::Name, RegisterModel::Column::About},
        true, this);
    m_model->setHeaders({englishTexts ? UiText(1057) : QStringLiteral("Наименование"),
                         englishTexts ? UiText(1058) : QStringLiteral("Введение")});
    m_grid = makeGrid(this, m_model, QStringLiteral("DBGrdOpen"));
    m_grid->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked
                            | QAbstractItemView::AnyKeyPressed);
    m_open = makeButton(this, QStringLiteral("BtnOpenM"), QStyle::SP_DialogOpenButton,
                        englishTexts ? UiText(1055) : QStringLiteral("Открыть каталог"));
    m_cancel = makeButton(this, QStringLiteral("BtnCancel"), QStyle::SP_DialogCancelButton,
                          englishTexts ? UiText(1059) : QStringLiteral("Отмена"));
    // Lets the O key choose while the Open button has focus; see eventFilter.
    m_open->installEventFilter(this);
    connect(m_open, &QToolButton::clicked, this, &TfrmOpenM::choose);
    // Cancel posts a pending edit too, so a change typed into a cell reaches the model even when
    // no catalog is opened.
    connect(m_cancel, &QToolButton::clicked, this, [this] {
        postPendingEdit();
        done(kCancelResult);
    });
    // A double click chooses the row; editing starts with F2 or typing.
    m_grid->setEditTriggers(m_grid->editTriggers() & ~QAbstractItemView::DoubleClicked);
    connect(m_grid, &QTableView::doubleClicked, this, &TfrmOpenM::choose);
    // Starts from 434×156, lets applyFitFormToScreen adjust it, then fixes whatever size that
    // left.
    setFixedSize(434, 156);
    applyFitFormToScreen(this);
    setFixedSize(size());
}

void TfrmOpenM::postPendingEdit()
{
    static_cast<RegisterGrid *>(m_grid)->commitPendingEdit();
}

// Commits first so that an edit in progress is kept, then accepts only with a current row; with an
// empty register nothing happens.
void TfrmOpenM::choose()
{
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
    return m_model->entryAt(current.row());
}

bool TfrmOpenM::eventFilter(QObject *watched, QEvent *event)
{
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
        // Clicking Cancel instead of calling done() runs the same slot, which posts any pending
        // edit first.
        m_cancel->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmOpenM::showEvent(QShowEvent *event)
{
    // Layout runs on show, after centring, so it sees the fitted size and the screen the dialog is
    // on.
    QDialog::showEvent(event);
    centreOver(this);
    layoutControls();
}

// Proportional layout of the grid and the two buttons below it.
void TfrmOpenM::layoutControls()
{
    // At 434×156 the grid is lround(434/1.09) = 398 wide, 104 high, 7 from the top and at x =
    // (434−398)/2 = 18. The second column gets lround(398/6.4) = 62 and the first the rest of the
    // viewport, at least 20.
    const int w = width();
    const int h = height();
    QFont headerFont = m_grid->horizontalHeader()->font();
    if (headerFont.pointSizeF() > 0) {
        // At 434 wide the header font is 434/442 of its point size. A font sized in pixels reports
        // no point size and is left unchanged.
        headerFont.setPointSizeF(headerFont.pointSizeF() * w / 442.0);
        m_grid->horizontalHeader()->setFont(headerFont);
    }
    const int gridWidth = int(std::lround(w / 1.09));
    const int gridHeight = int(std::lround(h / 1.5));
    const int gridTop = int(std::lround(h / 172.0 * kDesignedGridTop));
    m_grid->setGeometry((w - gridWidth) / 2, gridTop, gridWidth, gridHeight);
    const int aboutWidth = int(std::lround(gridWidth / 6.4));
    // Before the grid is laid out its viewport can report no width, and gridWidth − 2 is used
    // then.
    const int clientWidth = m_grid->viewport()->width() > 0 ? m_grid->viewport()->width() : gridWidth - 2;
    m_grid->setColumnWidth(1, aboutWidth);
    m_grid->setColumnWidth(0, qMax(20, clientWidth - aboutWidth));

    const QSize screen = this->screen() ? this->screen()->size() : QSize(1024, 768);
    // Buttons are 78×29 only when the screen exceeds 1024×768 in both directions, otherwise 60×24.
    // With no screen, 1024×768 is assumed, so the small size applies.
    const bool large = screen.width() > 1024 && screen.height() > 768;
    const QSize button = large ? QSize(78, 29) : QSize(60, 24);
    const int below = gridTop + gridHeight;
    // Buttons sit midway in the strip under the grid. For h = 156 with small buttons, below = 111
    // and top = 111 + (156−111−24)/2 = 121. The buttons stand 4 pixels apart about the centre, at
    // x = 155 and 219 for w = 434.
    const int top = below + (h - below - button.height()) / 2;
    const int centre = w / 2;
    m_open->setGeometry(centre - 2 - button.width(), top, button.width(), button.height());
    m_cancel->setGeometry(m_open->x() + button.width() + 4, top, button.width(), button.height());
    m_open->setIconSize(QSize(button.height() - 8, button.height() - 8));
    m_cancel->setIconSize(m_open->iconSize());
}

TfrmDelM::TfrmDelM(store::Store &store, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDelM"));
    setWindowTitle(QStringLiteral("Удалить"));
    m_model = new RegisterModel(store, {RegisterModel::Column::Name}, false, this);
    m_model->setHeaders({QStringLiteral("Каталог")});
    m_grid = makeGrid(this, m_model, QStringLiteral("DBGrdDel"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setGeometry(10, 8, 423, 150);
    QToolButton *remove = makeButton(this, QStringLiteral("BtnDelM"), QStyle::SP_TrashIcon, QStringLiteral("Удалить каталог"));
    QToolButton *cancel = makeButton(this, QStringLiteral("BtnCancel"), QStyle::SP_DialogCancelButton, QStringLiteral("Отмена"));
    // 443/2 is 221 in integer division, so the buttons stand at x = 159 and 223.
    remove->setGeometry(443 / 2 - 2 - 60, 168, 60, 29);
    cancel->setGeometry(443 / 2 + 2, 168, 60, 29);
    // Delete accepts only with a current row, while a double click accepts the row it made
    // current.
    connect(remove, &QToolButton::clicked, this, [this] {
        if (m_grid->currentIndex().isValid())
            accept();
    });
    connect(cancel, &QToolButton::clicked, this, [this] { done(kCancelResult); });
    connect(m_grid, &QTableView::doubleClicked, this, &QDialog::accept);
    setFixedSize(443, 207);
    applyFitFormToScreen(this);
    setFixedSize(size());
}

void TfrmDelM::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_grid->currentIndex().isValid()) {
        accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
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

} // namespace ecat::app
