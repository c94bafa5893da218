/*
 * Shows the illustration's positions in a grid and the assembly's work tree, then either binds a
 * new leader to a chosen tree item (NewPoint mode) or renames and deletes existing positions (Edit
 * mode). loadPositions reads the positions through browser::positionsOf into m_positions and
 * refills the grid. Each button writes through addPosition, changePosition or deletePosition, sets
 * m_changed, reloads where the dialog stays open, and emits positionsChanged. Messages and
 * questions go through m_prompts, which default to message boxes and can be replaced.
 */
#include "editing/windows/hotspot_position_dialog.h"

#include "store/store_error.h"

#include <QBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

namespace ecat::editing {

namespace {

// kTreeShorterBy is subtracted from the dialog height to size the tree panel; at the minimum
// height, 543 - 382 leaves 161 pixels.
constexpr int kWidth = 572;
constexpr int kMinimumHeight = 543;
constexpr int kTreeShorterBy = 382;

// With auto-default off, a focused button does not become the dialog's default, so Enter in the
// position field does not press it.
QPushButton *addButton(QBoxLayout *layout, QWidget *parent, const char *name, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    layout->addWidget(button);
    return button;
}

} // namespace

TfrmNazPnt::TfrmNazPnt(store::Store &store, const schema::CatalogTables &tables, int illustration,
                       const QList<WorkTreeRow> &workTree, Mode mode, int textLimit, QWidget *parent)
    : QDialog(parent), m_store(store), m_tables(tables), m_illustration(illustration), m_workTree(workTree), m_mode(mode)
{
    setObjectName(QStringLiteral("frmNazPnt"));
    setWindowTitle(QStringLiteral("Точки перехода"));
    setModal(true);
    setFixedWidth(kWidth);
    setMinimumHeight(kMinimumHeight);
    resize(kWidth, kMinimumHeight);
    // Defaults only; the dialog's code calls tell and ask through m_prompts, so a replaced pair
    // takes over every message and question.
    m_prompts.tell = [this](const QString &text) { QMessageBox::information(this, windowTitle(), text); };
    m_prompts.ask = [this](const QString &text) {
        return QMessageBox::question(this, windowTitle(), text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };

    auto *layout = new QVBoxLayout(this);
    m_grid = new QTableWidget(0, 2, this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Позиция"), QStringLiteral("Наименование")});
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->hide();
    layout->addWidget(m_grid, 1);

    auto *navigation = new QHBoxLayout;
    const QList<std::pair<const char *, QString>> steps{{"BtnFirst", QStringLiteral("Первая")},
                                                        {"BtnPrior", QStringLiteral("Предыдущая")},
                                                        {"BtnNext", QStringLiteral("Следующая")},
                                                        {"BtnLast", QStringLiteral("Последняя")}};
    // Index i picks the step: 0 first, 1 previous (clamped at 0), 2 next (clamped at the last
    // row), 3 last. At row 4 of 5, Next gives min(4, 5) = 4; with no positions, last is -1 and
    // moveTo ignores it.
    for (int i = 0; i < steps.size(); ++i) {
        QPushButton *step = addButton(navigation, this, steps[i].first, steps[i].second);
        connect(step, &QPushButton::clicked, this, [this, i] {
            const int last = int(m_positions.size()) - 1;
            const int at = currentRow();
            moveTo(i == 0 ? 0 : i == 1 ? qMax(0, at - 1) : i == 2 ? qMin(last, at + 1) : last);
        });
    }
    layout->addLayout(navigation);

    auto *textRow = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("Позиция:"), this);
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("EdtPoz"));
    // textLimit caps how many characters the position text may hold.
    m_text->setMaxLength(textLimit);
    label->setBuddy(m_text);
    textRow->addWidget(label);
    textRow->addWidget(m_text, 1);
    layout->addLayout(textRow);

    auto *buttons = new QHBoxLayout;
    QPushButton *assign = addButton(buttons, this, "BtnNazn", QStringLiteral("Назначить"));
    QPushButton *change = addButton(buttons, this, "BtnIzm", QStringLiteral("Изменить"));
    QPushButton *remove = addButton(buttons, this, "BtnDel", QStringLiteral("Удалить точку"));
    QPushButton *cancel = addButton(buttons, this, "BtnOtm", QStringLiteral("Отмена"));
    connect(assign, &QPushButton::clicked, this, &TfrmNazPnt::BtnNaznClick);
    connect(change, &QPushButton::clicked, this, &TfrmNazPnt::BtnIzmClick);
    connect(remove, &QPushButton::clicked, this, &TfrmNazPnt::BtnDelClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addLayout(buttons);

    m_treePanel = new QWidget(this);
    auto *treeLayout = new QVBoxLayout(m_treePanel);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    m_tree = new QTreeWidget(m_treePanel);
    m_tree->setObjectName(QStringLiteral("dxDBTreeList1"));
    m_tree->setHeaderLabels({QStringLiteral("Наименование"), QStringLiteral("Позиция")});
    m_tree->header()->setStretchLastSection(false);
    m_tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    treeLayout->addWidget(m_tree);
    layout->addWidget(m_treePanel);

    // The work tree: each row under its parent, breadth first as given.
    QHash<int, QTreeWidgetItem *> items;
    // A row whose parent has not been added yet, or is outside the subtree, gets no parent item
    // and becomes a top-level item.
    for (const WorkTreeRow &row : std::as_const(m_workTree)) {
        QTreeWidgetItem *parentItem = items.value(row.parent);
        auto *item = parentItem ? new QTreeWidgetItem(parentItem) : new QTreeWidgetItem(m_tree);
        item->setText(0, row.name + QStringLiteral("  ") + row.designation);
        // Rows without an order quantity leave the second column empty, so they sort apart from
        // numbered ones.
        if (row.orderQuantity)
            item->setData(1, Qt::DisplayRole, *row.orderQuantity);
        // The child id kept here is what selectItem searches for and what BtnNaznClick matches
        // against m_workTree.
        item->setData(0, Qt::UserRole, row.child);
        items.insert(row.child, item);
    }
    // Sorting happens once the whole tree is built, so sibling order follows the quantity, highest
    // first, not the input order.
    m_tree->sortItems(1, Qt::DescendingOrder);
    m_tree->expandAll();
    if (m_tree->topLevelItemCount() > 0)
        m_tree->setCurrentItem(m_tree->topLevelItem(0));

    // Only Edit mode copies the selected position's number into the text field; in NewPoint mode
    // the grid is disabled and the typed text is left alone.
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (m_mode == Mode::Edit && row >= 0)
            showCurrent();
    });

    const bool newPoint = m_mode == Mode::NewPoint;
    assign->setEnabled(newPoint);
    change->setEnabled(!newPoint);
    remove->setEnabled(!newPoint);
    m_grid->setEnabled(!newPoint);
    // In Edit mode this fills the text field with the first position's number; NewPoint then
    // clears it.
    loadPositions(0);
    if (newPoint)
        m_text->clear();
    m_text->setFocus();
}

QPushButton *TfrmNazPnt::button(const QString &objectName) const { return findChild<QPushButton *>(objectName); }

// Walks every item depth first and selects the first one whose stored child id matches; returns
// false and leaves the selection unchanged when none does.
bool TfrmNazPnt::selectItem(int child)
{
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toInt() == child) {
            m_tree->setCurrentItem(*it);
            return true;
        }
    }
    return false;
}

void TfrmNazPnt::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The panel never drops below 80 pixels, even when the height is at or near the minimum.
    m_treePanel->setFixedHeight(qMax(80, height() - kTreeShorterBy));
}

void TfrmNazPnt::loadPositions(int current)
{
    m_positions = browser::positionsOf(m_store, m_tables, m_illustration);
    // Blocking signals stops currentCellChanged from firing once per row while the grid refills;
    // the text field is updated once, explicitly, below.
    const QSignalBlocker quiet(m_grid);
    m_grid->setRowCount(int(m_positions.size()));
    for (int i = 0; i < m_positions.size(); ++i) {
        m_grid->setItem(i, 0, new QTableWidgetItem(m_positions[i].number));
        m_grid->setItem(i, 1, new QTableWidgetItem(m_positions[i].hint));
    }
    if (!m_positions.isEmpty())
        m_grid->setCurrentCell(qBound(0, current, int(m_positions.size()) - 1), 0);
    if (m_mode == Mode::Edit)
        showCurrent();
}

int TfrmNazPnt::currentRow() const { return m_grid->currentRow(); }

void TfrmNazPnt::moveTo(int row)
{
    if (row >= 0 && row < m_positions.size())
        m_grid->setCurrentCell(row, 0);
}

void TfrmNazPnt::showCurrent()
{
    const int row = currentRow();
    m_text->setText(row >= 0 && row < m_positions.size() ? m_positions[row].number : QString());
}

void TfrmNazPnt::BtnNaznClick()
{
    // Text made only of spaces is refused, but the text is stored as typed, untrimmed.
    if (m_text->text().trimmed().isEmpty()) {
        m_prompts.tell(kNoPositionTextText);
        return;
    }
    QTreeWidgetItem *chosen = m_tree->currentItem();
    if (!chosen)
        return;
    const int child = chosen->data(0, Qt::UserRole).toInt();
    // The chosen item must still match a work-tree row; if it does not, nothing is written and no
    // message is shown.
    const auto row = std::find_if(m_workTree.cbegin(), m_workTree.cend(), [&](const WorkTreeRow &r) { return r.child == child; });
    if (row == m_workTree.cend())
        return;
    try {
        // When the item already has a position, the user must confirm; answering No returns with
        // the dialog open and nothing written. The lookup and the write share the try, so refusals
        // and store errors become messages.
        if (const std::optional<QString> existing = existingPositionOf(m_store, m_tables, child))
            if (!m_prompts.ask(existingPositionQuestion(*existing)))
                return;
        addPosition(m_store, m_tables, {m_illustration, m_text->text(), *row, m_start.x(), m_start.y(), m_end.x(), m_end.y()});
    } catch (const PositionRefused &refusal) {
        m_prompts.tell(refusal.message());
        return;
    } catch (const store::StoreError &error) {
        m_prompts.tell(error.message());
        return;
    }
    m_changed = true;
    m_text->clear();
    Q_EMIT positionsChanged();
    // A successful assignment closes the dialog; a new leader gets exactly one position.
    accept();
}

void TfrmNazPnt::BtnIzmClick()
{
    const int row = currentRow();
    if (m_text->text().trimmed().isEmpty()) {
        m_prompts.tell(kNoPositionTextText);
        return;
    }
    if (row < 0 || row >= m_positions.size())
        return;
    try {
        changePosition(m_store, m_tables, m_positions[row].rowId, m_text->text());
    } catch (const PositionRefused &refusal) {
        m_prompts.tell(refusal.message());
        return;
    } catch (const store::StoreError &error) {
        m_prompts.tell(error.message());
        return;
    }
    m_changed = true;
    // Reloading keeps the same row selected and, in Edit mode, shows its stored text.
    loadPositions(row);
    Q_EMIT positionsChanged();
}

void TfrmNazPnt::BtnDelClick()
{
    const int row = currentRow();
    // Rows whose position number is empty are ignored, as are clicks with no valid selection.
    if (row < 0 || row >= m_positions.size() || m_positions[row].number.isEmpty())
        return;
    try {
        deletePosition(m_store, m_tables, m_positions[row].rowId);
    } catch (const store::StoreError &error) {
        m_prompts.tell(error.message());
        return;
    }
    m_changed = true;
    loadPositions(row);
    Q_EMIT positionsChanged();
}

} // namespace ecat::editing
