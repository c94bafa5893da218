/*
 * The search dialog. The constructor builds the criteria grid, the editors under it, the action
 * group, the result grid and the path box, and wires each button to a handler. Criteria live in
 * `m_criteria`, and `m_shownCriteria` is a snapshot whose order matches the grid rows; every edit
 * handler changes the list first and then calls refreshCriteria to rebuild both. BtnFndClick
 * either marks the found items through markFound or clears every mark through removeAllMarks,
 * copies the new marks onto the main tree's model with applyMarks, and fills the result grid with
 * showFound. Moving the result grid's current row selects that row in the main tree and copies the
 * main window's path text into the box.
 */
#include "search/windows/fnd.h"

#include "resources/ui_text.h"
#include "browser/catalog_tree_model.h"
#include "browser/windows/main.h"
#include "orders/order_marks.h"
#include "store/store_error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeView>
#include <QVBoxLayout>

namespace ecat::search {

namespace {

// Role on a row's first cell that holds the criterion id in the criteria grid and the tree row's
// Child in the result grid. It is kept apart from the display role so the id is never shown.
constexpr int kIdRole = Qt::UserRole + 1;

// Both grids share this setup: whole-row single selection, no editing, no row header and 20-pixel
// rows.
QTableView *readOnlyGrid(const QString &name, QStandardItemModel *model, QWidget *parent)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->horizontalHeader()->setHighlightSections(false);
    return grid;
}

// Auto-default is off because in a QDialog an auto-default button is pressed by Enter, which would
// fire a handler while the user types in an editor.
QPushButton *button(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setToolTip(caption);
    b->setAutoDefault(false);
    return b;
}

} // namespace

// The dialog falls back to the main window as its parent. `m_criteria` is built from the
// constructor's `english` argument, so it does not depend on member initialisation order.
TfrmFnd::TfrmFnd(browser::TfmMain &window, bool english, bool dropCriteria, QWidget *parent)
    : QDialog(parent ? parent : &window), m_window(window), m_english(english), m_criteria(window.store(), english)
{
    setObjectName(QStringLiteral("frmFnd"));
    setWindowTitle(text(24));
    setFixedSize(572, 704);

    m_criteriaModel = new QStandardItemModel(0, 3, this);
    m_criteriaModel->setHorizontalHeaderLabels({text(60), text(61), text(62)});
    m_criteriaGrid = readOnlyGrid(QStringLiteral("GridFind"), m_criteriaModel, this);
    m_criteriaGrid->setColumnWidth(0, 286);
    m_criteriaGrid->setColumnWidth(1, 80);
    m_criteriaGrid->setColumnWidth(2, 99);
    m_criteriaGrid->horizontalHeader()->setStretchLastSection(true);

    m_param = new QComboBox(this);
    m_param->setObjectName(QStringLiteral("CmbBxParam"));
    m_param->setEditable(true);
    m_param->setInsertPolicy(QComboBox::NoInsert);
    m_oper = new QComboBox(this);
    m_oper->setObjectName(QStringLiteral("CmbBxOper"));
    m_oper->setEditable(true);
    m_oper->setInsertPolicy(QComboBox::NoInsert);
    // The combo's indexes are treated as `Criterion::operatorIndex` values, because
    // GridFindCellClick selects an operator by that index.
    m_oper->addItems(operatorTexts(m_english));
    m_oper->setCurrentIndex(0);
    m_value = new QLineEdit(this);
    m_value->setObjectName(QStringLiteral("EdtZnach"));
    m_value->setMaxLength(255); // the criteria list keeps 255 characters

    auto *editors = new QGridLayout;
    editors->addWidget(new QLabel(text(60), this), 0, 0);
    editors->addWidget(new QLabel(text(61), this), 0, 1);
    editors->addWidget(new QLabel(text(62), this), 0, 2);
    editors->addWidget(m_param, 1, 0);
    editors->addWidget(m_oper, 1, 1);
    editors->addWidget(m_value, 1, 2);
    editors->setColumnStretch(0, 5);
    editors->setColumnStretch(1, 2);
    editors->setColumnStretch(2, 3);

    auto *editButtons = new QHBoxLayout;
    QPushButton *add = button(QStringLiteral("BtnNazn"), text(67), this);
    QPushButton *change = button(QStringLiteral("BtnIzm"), text(68), this);
    QPushButton *remove = button(QStringLiteral("BtnDel"), m_english ? QStringLiteral("Remove") : QStringLiteral("Удалить"), this);
    QPushButton *clear = button(QStringLiteral("BtnCancel"), text(69), this);
    for (QPushButton *b : {add, change, remove, clear})
        editButtons->addWidget(b);

    // The two radio buttons share this group box as parent, so Qt keeps them mutually exclusive.
    auto *action = new QGroupBox(this);
    m_setMarks = new QRadioButton(text(63), action);
    m_setMarks->setObjectName(QStringLiteral("RBtnUst"));
    m_onlyFound = new QCheckBox(text(64), action);
    m_onlyFound->setObjectName(QStringLiteral("chkOnlyFind"));
    m_removeMarks = new QRadioButton(text(65), action);
    m_removeMarks->setObjectName(QStringLiteral("RBtnUnUst"));
    // Each opening starts in "set marks" with the found-only box checked. The toggled handler
    // below keeps that box visible only while setting marks.
    m_setMarks->setChecked(true);
    m_onlyFound->setChecked(true);
    auto *actionLayout = new QGridLayout(action);
    actionLayout->addWidget(m_setMarks, 0, 0);
    actionLayout->addWidget(m_onlyFound, 0, 1);
    actionLayout->addWidget(m_removeMarks, 1, 0);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(text(66), this));
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("LblFindCount"));
    m_count->setMinimumWidth(60);
    bottom->addWidget(m_count);
    bottom->addStretch();
    QPushButton *execute = button(QStringLiteral("BtnFnd"), text(71), this);
    QPushButton *close = button(QStringLiteral("BtnClose"), text(72), this);
    bottom->addWidget(execute);
    bottom->addWidget(close);

    m_resultModel = new QStandardItemModel(0, 2, this);
    m_resultModel->setHorizontalHeaderLabels({text(57), text(70)});
    m_resultGrid = readOnlyGrid(QStringLiteral("dxDBGrid1"), m_resultModel, this);
    m_resultGrid->setColumnWidth(0, 325);
    m_resultGrid->horizontalHeader()->setStretchLastSection(true);

    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("CoolMemo1"));
    m_memo->setReadOnly(true);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memo->setFixedHeight(64);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_criteriaGrid, 3);
    layout->addLayout(editors);
    layout->addLayout(editButtons);
    layout->addWidget(action);
    layout->addLayout(bottom);
    layout->addWidget(m_resultGrid, 5);
    layout->addWidget(m_memo);

    connect(add, &QPushButton::clicked, this, &TfrmFnd::BtnNaznClick);
    connect(change, &QPushButton::clicked, this, &TfrmFnd::BtnIzmClick);
    connect(remove, &QPushButton::clicked, this, &TfrmFnd::BtnDelClick);
    connect(clear, &QPushButton::clicked, this, &TfrmFnd::BtnCancelClick);
    connect(execute, &QPushButton::clicked, this, &TfrmFnd::BtnFndClick);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // A click copies the clicked criterion into the editors; nothing is changed until Add or
    // Change is pressed.
    connect(m_criteriaGrid, &QTableView::clicked, this, [this](const QModelIndex &index) { GridFindCellClick(index.row()); });
    // "Только найденные" belongs to setting marks only.
    connect(m_setMarks, &QRadioButton::toggled, this, [this](bool on) {
        // Switching back to setting marks always re-checks the box, whatever it was before.
        m_onlyFound->setChecked(on);
        m_onlyFound->setVisible(on);
    });
    // This also fires on the programmatic setCurrentIndex in showFound, so the first found row
    // moves the main tree at once.
    connect(m_resultGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { qryFindGridAfterScroll(); });

    // FormShow: the parameter list of this language, then the stored criteria or none.
    try {
        m_param->addItems(parameterTexts(m_window.store(), m_english));
        // The name parameter is preselected, so an opening with no criteria yet offers the row's
        // name.
        m_param->setCurrentText(nameParameter(m_english));
        // Criteria are dropped before the first refresh, so the grid never shows criteria written
        // in the other language.
        if (dropCriteria)
            m_criteria.clear();
        refreshCriteria();
        // Kept criteria are run again through findRows and shown without touching the marks. This
        // happens only while a catalog is open.
        if (!dropCriteria && catalogOpen())
            showFound(findRows(m_window.store(), m_window.state().tables.tree, m_shownCriteria, m_english));
    } catch (const store::StoreError &error) {
        // A store error here is reported, but the dialog is still built and shown.
        tell(error.message());
    }
}

QString TfrmFnd::text(int id) const
{
    return resources::UiText(id, m_english ? resources::UiLanguage::English : resources::UiLanguage::Russian);
}

bool TfrmFnd::catalogOpen() const
{
    // A catalog counts as open only when the main window says so and the tree table name is not
    // blank.
    return m_window.state().catalogOpen && !m_window.state().tables.tree.trimmed().isEmpty();
}

void TfrmFnd::tell(const QString &message)
{
    m_window.showMessage(message);
}

// `current` is the id of the criterion to make current. 0, or an id not in the list, selects the
// first row, and an empty list leaves no current row. The snapshot is refreshed before the grid
// because GridFindCellClick indexes it by grid row.
void TfrmFnd::refreshCriteria(qint64 current)
{
    m_shownCriteria = m_criteria.criteria();
    m_criteriaModel->removeRows(0, m_criteriaModel->rowCount());
    int currentRow = m_shownCriteria.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_shownCriteria.size(); ++i) {
        const Criterion &c = m_shownCriteria[i];
        QList<QStandardItem *> cells{new QStandardItem(c.parameter), new QStandardItem(c.operatorText),
                                     new QStandardItem(c.value)};
        cells.first()->setData(c.id, kIdRole);
        m_criteriaModel->appendRow(cells);
        if (c.id == current)
            currentRow = i;
    }
    if (currentRow >= 0)
        m_criteriaGrid->setCurrentIndex(m_criteriaModel->index(currentRow, 0));
}

qint64 TfrmFnd::currentCriterion() const
{
    const QModelIndex current = m_criteriaGrid->currentIndex();
    // Returns 0 when no row is current; BtnIzmClick and BtnDelClick take 0 as nothing to act on.
    return current.isValid() ? m_criteriaModel->index(current.row(), 0).data(kIdRole).toLongLong() : 0;
}

void TfrmFnd::BtnNaznClick()
{
    try {
        // add returns the new criterion's id, which becomes the current row. If add throws a
        // refusal or a store error, refreshCriteria does not run and the grid stays as it was.
        refreshCriteria(m_criteria.add(m_param->currentText(), m_oper->currentText(), m_value->text()));
    } catch (const CriterionRefused &refused) {
        tell(refused.message());
    } catch (const store::StoreError &error) {
        tell(error.message());
    }
}

void TfrmFnd::BtnIzmClick()
{
    const qint64 id = currentCriterion();
    if (id == 0)
        return;
    try {
        // The same id is passed back to refreshCriteria, so the changed criterion stays current.
        m_criteria.change(id, m_param->currentText(), m_oper->currentText(), m_value->text());
        refreshCriteria(id);
    } catch (const CriterionRefused &refused) {
        tell(refused.message());
    } catch (const store::StoreError &error) {
        tell(error.message());
    }
}

void TfrmFnd::BtnDelClick()
{
    const qint64 id = currentCriterion();
    if (id == 0)
        return;
    // The row is taken before the removal. After the refresh the same position is selected,
    // clamped to the last row: removing index 4 of 5 rows leaves 4 rows and selects index 3.
    const int row = m_criteriaGrid->currentIndex().row();
    try {
        m_criteria.remove(id);
        refreshCriteria();
        if (m_criteriaModel->rowCount() > 0)
            m_criteriaGrid->setCurrentIndex(m_criteriaModel->index(qMin(row, m_criteriaModel->rowCount() - 1), 0));
    } catch (const store::StoreError &error) {
        tell(error.message());
    }
}

void TfrmFnd::BtnCancelClick()
{
    try {
        m_criteria.clear();
        refreshCriteria();
    } catch (const store::StoreError &error) {
        tell(error.message());
    }
}

void TfrmFnd::GridFindCellClick(int row)
{
    // Rejects rows outside the snapshot, such as the -1 of an invalid index.
    if (row < 0 || row >= m_shownCriteria.size())
        return;
    const Criterion &c = m_shownCriteria[row];
    // Name and designation are not looked up by text. They are taken as the last two parameter
    // entries, name before designation, so parameterTexts must end with those two.
    const int last = m_param->count() - 1;
    switch (c.field) {
    case SearchField::Designation:
    case SearchField::DesignationEn: m_param->setCurrentIndex(last); break;
    case SearchField::Name:
    case SearchField::NameEn: m_param->setCurrentIndex(last - 1); break;
    case SearchField::Characteristic: {
        // A characteristic missing from this language's list is still shown as typed text in the
        // editable combo.
        const int index = m_param->findText(c.parameter, Qt::MatchExactly);
        if (index >= 0)
            m_param->setCurrentIndex(index);
        else
            m_param->setCurrentText(c.parameter);
        break;
    }
    }
    // An index outside the combo is clamped: 7 with 5 operators selects index 4.
    m_oper->setCurrentIndex(qBound(0, c.operatorIndex, m_oper->count() - 1));
    m_value->setText(c.value);
}

void TfrmFnd::showFound(const QList<FoundRow> &rows)
{
    // Kept for foundRows(); the grid is rebuilt from the same list.
    m_found = rows;
    m_resultModel->removeRows(0, m_resultModel->rowCount());
    for (const FoundRow &row : rows) {
        auto *name = new QStandardItem(row.name);
        name->setData(row.child, kIdRole);
        // An item without a designation carries "_", shown empty.
        m_resultModel->appendRow({name, new QStandardItem(row.designation == QLatin1String("_") ? QString() : row.designation)});
    }
    if (!rows.isEmpty())
        m_resultGrid->setCurrentIndex(m_resultModel->index(0, 0));
}

// The path is read only after selectChild, because the box copies the main window's path label,
// which follows the selected row.
void TfrmFnd::qryFindGridAfterScroll()
{
    const QModelIndex current = m_resultGrid->currentIndex();
    if (!current.isValid())
        return;
    m_window.selectChild(m_resultModel->index(current.row(), 0).data(kIdRole).toInt());
    m_memo->setPlainText(m_window.statusPath()->text());
}

// Moves the tree to a row; the grid's current row and the path box follow it, so the three
// never show different rows.
void TfrmFnd::showTreeRow(int child)
{
    m_window.selectChild(child);
    // The grid row is changed only when it differs, because a change fires qryFindGridAfterScroll,
    // which would select the same child again. A child not in the grid leaves the grid's row as it
    // is.
    for (int row = 0; row < m_resultModel->rowCount(); ++row) {
        if (m_resultModel->index(row, 0).data(kIdRole).toInt() == child) {
            if (m_resultGrid->currentIndex().row() != row)
                m_resultGrid->setCurrentIndex(m_resultModel->index(row, 0));
            break;
        }
    }
    m_memo->setPlainText(m_window.statusPath()->text());
}

// Shows the new marks on the tree's rows without reloading it; quantities stay as they are.
void TfrmFnd::applyMarks(const QStringList &markedKeys, bool unmarkOthers)
{
    browser::CatalogTreeModel *model = m_window.treeModel();
    const QSet<QString> keys(markedKeys.cbegin(), markedKeys.cend());
    const QVector<browser::TreeRow> &rows = model->tree().rows();
    for (int i = 0; i < rows.size(); ++i) {
        // A found key is marked. Any other row is unmarked when `unmarkOthers` is set and
        // otherwise keeps its mark. Only rows whose mark changes go to setOrder, and their
        // quantity is passed back unchanged.
        const bool marked = keys.contains(rows[i].fnn) ? true : (unmarkOthers ? false : rows[i].gzak);
        if (marked != rows[i].gzak)
            model->setOrder(i, marked, rows[i].kzak);
    }
}

void TfrmFnd::BtnFndClick()
{
    // Without an open catalog the button does nothing, and the marked count is not refreshed
    // either.
    if (!catalogOpen())
        return;
    store::Store &store = m_window.store();
    const QString tree = m_window.state().tables.tree;
    try {
        if (m_removeMarks->isChecked()) {
            removeAllMarks(store, tree);
            applyMarks({}, true);
            m_window.tree()->collapseAll();
            // Removing all marks also restarts the accumulated count, so the next execution starts
            // from zero.
            m_foundCount.clear();
            m_count->clear();
        } else {
            const MarkOutcome outcome = markFound(store, tree, m_shownCriteria, m_english, m_onlyFound->isChecked());
            // When markFound unmarked the other rows, the running count restarts before this
            // execution's rows are added.
            if (outcome.unmarkedOthers) {
                m_foundCount.clear();
                m_count->clear();
            }
            applyMarks(outcome.foundKeys, outcome.unmarkedOthers);
            // With no criteria there is no result grid to fill: the tree is collapsed and only
            // markFound's message is shown.
            if (m_shownCriteria.isEmpty()) {
                m_window.tree()->collapseAll();
                tell(outcome.message);
            } else {
                showFound(outcome.rows);
                if (!outcome.rows.isEmpty()) {
                    // The count accumulates across executions: 3 rows and then 5 rows without
                    // unmarking shows 8.
                    m_foundCount.add(int(outcome.rows.size()));
                    m_count->setText(QString::number(m_foundCount.value()));
                    // The tree moves to the first marked row that stepMarked gives when it starts
                    // from no row, and the grid and path box follow it.
                    if (const std::optional<int> first = orders::stepMarked(store, tree, std::nullopt, orders::StepDirection::Next))
                        showTreeRow(*first);
                } else {
                    tell(outcome.message);
                }
            }
        }
    } catch (const store::StoreError &error) {
        tell(error.message());
    }
    // Runs after the try block, so the main window recounts its marks even when a store error was
    // reported.
    m_window.CountMarked();
}

} // namespace ecat::search
