/*
 * Builds and runs the item editor window: a stack of pages (the item's fields with its
 * characteristic grid, then two picture pages) above Back, Next, Save and Close buttons. The
 * constructor loads the stored item into m_recorded. Typed fields are compared with it to clear
 * m_saved, and SaveBtnClick writes them through saveItem, reloads the record and pushes the
 * changed rows into the main window's tree. Characteristic values live in a CharacteristicsModel
 * loaded under itemKey() and are added through the chooser window or the new-characteristic
 * dialog. All user messages go through the replaceable m_dialogs functions, and closeEvent may ask
 * before closing and may remove a row that was never saved.
 */
#include "editing/windows/item_spec_editor.h"

#include "catalog/store_messages.h"
#include "resources/ui_text.h"
#include "platform/windows/form_fitting.h"
#include "browser/catalog_tree_model.h"
#include "browser/windows/main.h"
#include "editing/item_key.h"
#include "editing/item_save.h"
#include "editing/unsaved_row.h"
#include "editing/item_occurrences.h"
#include "editing/windows/characteristic_chooser.h"
#include "editing/windows/characteristics_model.h"
#include "editing/windows/item_illustration_pages.h"
#include "editing/windows/kept_window_place.h"
#include "editing/windows/new_characteristic_dialog.h"
#include "platform/form_storage.h"
#include "store/store_error.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <QShowEvent>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <cmath>
#include <QTreeView>
#include <QVBoxLayout>

namespace ecat::editing {

namespace {

// The unit columns offer the dictionary's units; a typed one is looked up when stored.
class UnitDelegate : public QStyledItemDelegate {
public:
    // Keeps the store and the language flag so each editor's unit list can be built when it opens;
    // the flag is passed to unitNames unchanged.
    UnitDelegate(store::Store &store, bool english, QObject *parent)
        : QStyledItemDelegate(parent), m_store(store), m_english(english) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        // Editable with NoInsert, so a unit that is not in the list can still be typed as text,
        // and typing never adds it to the box's list.
        auto *box = new QComboBox(parent);
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        // The list is filled again for each editor that opens, so it reflects the store at that
        // moment.
        box->addItems(unitNames(m_store, m_english));
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // Because the box is editable, a stored value that is not among the listed units still
        // appears as typed text.
        static_cast<QComboBox *>(editor)->setCurrentText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // The chosen or typed text goes to the model unchanged.
        model->setData(index, static_cast<QComboBox *>(editor)->currentText(), Qt::EditRole);
    }

private:
    store::Store &m_store;
    bool m_english;
};

// Object names of the seven line edits, in the order buildItemPage creates them and fillFields
// fills them; field() finds each edit by one of these names.
const QString kFieldNames[] = {QStringLiteral("DBName"),     QStringLiteral("DBNameEn"), QStringLiteral("DBNumber"),
                               QStringLiteral("DBNumberEn"), QStringLiteral("DBPozT"),   QStringLiteral("DBKolT"),
                               QStringLiteral("MskEdtLkn")};

// Whether a cell editor of the view is open (the view's cell editors are its viewport's children).
bool cellEditorOpen(const QAbstractItemView *view)
{
    // Only direct, visible children count, so a hidden child widget of the viewport is not taken
    // for an open editor.
    for (const QWidget *child : view->viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child->isVisible())
            return true;
    return false;
}

// Message texts break lines with a carriage return; a box shows it as a line break.
QString shown(QString text) { return text.replace(QLatin1Char('\r'), QLatin1Char('\n')); }

} // namespace

QString TfrmSpec::closeWithoutNameQuestion()
{
    // The carriage returns become line breaks in shown() before the box displays the text.
    return QStringLiteral("  Вы не ввели наименование.\rДанные сохранены не будут! \r         Удалить ветвь?");
}

QString TfrmSpec::closeUnsavedQuestion()
{
    return QStringLiteral("Изменения в базе данных сохранены не будут.\r       Необходимо нажать кнопку - Сохранить.\r"
                          "                       Закрыть окно?");
}

QString TfrmSpec::unsavedPageMessage()
{
    return QStringLiteral("Изменения в базе данных сохранены не будут.\r       Необходимо нажать кнопку - Сохранить.");
}

// request.subLevel is passed to saveItem only until the first save that gets past its checks;
// SaveBtnClick clears it after that.
TfrmSpec::TfrmSpec(browser::TfmMain &main, const ItemEditorRequest &request)
    : QWidget(&main, Qt::Window | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint), m_main(main),
      m_subLevel(request.subLevel)
{
    setObjectName(QStringLiteral("frmSpec"));
    setWindowTitle(QStringLiteral("Редактор"));
    // An accepted close destroys the editor, so nothing may use it after closeEvent accepts.
    setAttribute(Qt::WA_DeleteOnClose);
    // The catalog tables are copied here, so saves keep going to this catalog even if the main
    // window opens another; sameCatalogShown compares the main window's tables with this copy.
    m_tables = main.state().tables;
    // m_recorded holds the stored state that the typed fields are compared with and saved against.
    m_recorded = loadItem(main.store(), m_tables, request.child);

    // The dialog functions are set before any control exists because the model's refusal callback
    // and the button handlers call them; setDialogs can replace them afterwards.
    m_dialogs.tell = [this](const QString &message) { QMessageBox::information(this, text(79), shown(message)); };
    m_dialogs.ask = [this](const QString &question) {
        return QMessageBox::question(this, text(79), shown(question), QMessageBox::Ok | QMessageBox::Cancel)
            == QMessageBox::Ok;
    };
    // A cancelled dialog gives nullopt, which BtnAddNewClick treats as giving up.
    m_dialogs.newCharacteristic = [this]() -> std::optional<NewCharacteristic> {
        TfrmNewPar dialog(m_main.store(), m_main.formStorageFolder(), m_main.state().language, this);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.input();
    };

    // Order matters: fillFields needs the edits, and reloadCharacteristics reads itemKey, which
    // for a row never saved is derived from the filled fields.
    buildControls();
    fillFields();
    reloadCharacteristics();

    // A kept place, or centred on the screen.
    const QScreen *screen = main.screen() ? main.screen() : QGuiApplication::primaryScreen();
    // The layout's size is taken first so centring uses the real size; the centred point is only
    // the fallback when no usable place was kept.
    adjustSize();
    QRect centred(QPoint(), size());
    centred.moveCenter(screen->availableGeometry().center());
    placeKeptWindow(this, &main, main.formStorageFolder(), centred.topLeft());
}

TfrmSpec::~TfrmSpec()
{
    // The QPointer reads null once the chooser is gone, so a chooser already destroyed is not
    // deleted again.
    if (m_chooser)
        delete m_chooser.data();
}

void TfrmSpec::setDialogs(Dialogs dialogs)
{
    m_dialogs = std::move(dialogs);
}

// UI text by id, in the language the main window currently uses.
QString TfrmSpec::text(int id) const { return resources::UiText(id, m_main.state().language); }

void TfrmSpec::buildControls()
{
    // Page indexes are fixed by this order: 0 is the item page, 1 the illustrations, 2 the side
    // pictures; SaveBtnClick, NextBtnClick and BackBtnClick rely on it.
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->addWidget(buildItemPage());
    // The picture pages: the item's illustrations, then its external-view and installation-site pictures.
    auto *pictures = new ItemIllustrationPages(&m_main, m_pages);
    m_pages->addWidget(pictures);
    m_pages->addWidget(pictures->sidePicturesPage());

    auto *back = new QPushButton(QStringLiteral("Назад"), this);
    back->setObjectName(QStringLiteral("BackBtn"));
    auto *next = new QPushButton(QStringLiteral("Далее"), this);
    next->setObjectName(QStringLiteral("NextBtn"));
    m_save = new QPushButton(text(96), this);
    m_save->setObjectName(QStringLiteral("SaveBtn"));
    m_save->setDefault(true);
    auto *close = new QPushButton(text(72), this);
    close->setObjectName(QStringLiteral("CloseBtn"));
    connect(back, &QPushButton::clicked, this, &TfrmSpec::BackBtnClick);
    connect(next, &QPushButton::clicked, this, &TfrmSpec::NextBtnClick);
    connect(m_save, &QPushButton::clicked, this, &TfrmSpec::SaveBtnClick);
    // Close goes through QWidget::close, so closeEvent's questions run exactly as they do for
    // Escape or the title bar.
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    auto *bar = new QHBoxLayout;
    bar->addWidget(back);
    bar->addWidget(next);
    bar->addStretch();
    bar->addWidget(m_save);
    bar->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addLayout(bar);

    // Buttons by screen size: larger on screens above 1024 × 768, smaller below it.
    const QSize screen = (m_main.screen() ? m_main.screen() : QGuiApplication::primaryScreen())->size();
    std::optional<QSize> buttonSize;
    // For example, 1280×1024 gives 78×29 and 800×600 gives 60×24, while exactly 1024×768, or
    // 1280×720, matches neither branch and keeps the layout's button sizes.
    if (screen.width() > 1024 && screen.height() > 768)
        buttonSize = QSize(78, 29);
    else if (screen.width() < 1024 && screen.height() < 768)
        buttonSize = QSize(60, 24);
    // The search covers the whole window, so the three grid buttons of the item page, created
    // earlier in buildItemPage, get the same fixed size.
    if (buttonSize)
        for (QPushButton *button : findChildren<QPushButton *>())
            button->setFixedSize(*buttonSize);
}

QWidget *TfrmSpec::buildItemPage()
{
    auto *page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("ToSpec"));
    auto *header = new QLabel(QStringLiteral("В этом окне Вы можете редактировать параметры выбранного изделия."), page);
    auto *note = new QLabel(QStringLiteral("Обязательно введите русское наименование."), page);
    note->setObjectName(QStringLiteral("LblNote"));
    note->setStyleSheet(QStringLiteral("color: red; text-decoration: underline;"));

    auto *form = new QFormLayout;
    const char *const labels[] = {"Наименование (Русс.):", "Наименование (Англ.):", "Обозначение (Русс.):",
                                  "Обозначение (Англ.):",  "Группа (подгруппа):",   "Количество:", "ЛКН:"};
    // labels[i] pairs with kFieldNames[i]; the count of seven must match both arrays.
    for (int i = 0; i < 7; ++i) {
        auto *edit = new QLineEdit(page);
        edit->setObjectName(kFieldNames[i]);
        // The filter drives eventFilter's focus handling: the unsaved check whenever an edit loses
        // focus, plus the LKN cursor and completeness checks.
        edit->installEventFilter(this);
        form->addRow(QString::fromUtf8(labels[i]), edit);
    }
    QLineEdit *lkn = field(QStringLiteral("MskEdtLkn"));
    // Six optional digit places with '*' as the blank character; displayText keeps the blanks, and
    // storedLkn and lknEntry read that text.
    lkn->setInputMask(QStringLiteral("999999;*"));
    // Wide enough for ten zeros, so the six-place code fits with room to spare.
    lkn->setMaximumWidth(lkn->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")));

    m_model = new CharacteristicsModel(m_main.store(), this);
    // While a cell editor commits, its messages and the move to the next row wait until it has
    // closed: the grid must still own the editor it is closing.
    m_model->setRefusal([this](const QString &message) {
        if (cellEditorOpen(m_grid))
            QTimer::singleShot(0, this, [this, message] { m_dialogs.tell(message); });
        else
            m_dialogs.tell(message);
    });
    // After each committed cell edit, afterCellEdit moves the current cell on to the next row.
    connect(m_model, &CharacteristicsModel::edited, this, &TfrmSpec::afterCellEdit);
    m_grid = new QTableView(page);
    m_grid->setObjectName(QStringLiteral("DBGridHar"));
    m_grid->setModel(m_model);
    // Only the two unit columns get the combo box; the other columns keep the default editor.
    m_grid->setItemDelegateForColumn(CharacteristicsModel::NameEdIzm, new UnitDelegate(m_main.store(), false, m_grid));
    m_grid->setItemDelegateForColumn(CharacteristicsModel::NameEdIzmEn, new UnitDelegate(m_main.store(), true, m_grid));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // AnyKeyPressed lets typing on the current cell start editing it at once.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed);
    m_grid->verticalHeader()->hide();
    m_grid->setMinimumSize(640, 200);
    // The grid itself is filtered for focus-in, and its viewport for drags and drops from the
    // chooser's list.
    m_grid->installEventFilter(this);
    m_grid->viewport()->installEventFilter(this);
    m_grid->viewport()->setAcceptDrops(true);
    // Every press on a row calls copyValueToEnglish for it, even one that only selects the row.
    connect(m_grid, &QTableView::pressed, this, [this](const QModelIndex &index) { m_model->copyValueToEnglish(index.row()); });

    auto *addExist = new QPushButton(text(67), page);
    addExist->setObjectName(QStringLiteral("BtnAddExist"));
    auto *delExist = new QPushButton(text(28), page);
    delExist->setObjectName(QStringLiteral("BtnDelExist"));
    auto *addNew = new QPushButton(QStringLiteral("Новый"), page);
    addNew->setObjectName(QStringLiteral("BtnAddNew"));
    connect(addExist, &QPushButton::clicked, this, &TfrmSpec::BtnAddExistClick);
    connect(delExist, &QPushButton::clicked, this, &TfrmSpec::BtnDelExistClick);
    connect(addNew, &QPushButton::clicked, this, &TfrmSpec::BtnAddNewClick);

    auto *group = new QGroupBox(QStringLiteral("Параметры"), page);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(addExist);
    buttons->addWidget(delExist);
    buttons->addWidget(addNew);
    buttons->addStretch();
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_grid);
    groupLayout->addLayout(buttons);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(header);
    layout->addWidget(note);
    layout->addLayout(form);
    layout->addWidget(group);
    return page;
}

// Callers use the result without a null check, so only names from kFieldNames may be passed.
QLineEdit *TfrmSpec::field(const QString &objectName) const { return findChild<QLineEdit *>(objectName); }

QPushButton *TfrmSpec::button(const QString &objectName) const { return findChild<QPushButton *>(objectName); }

int TfrmSpec::currentPage() const { return m_pages->currentIndex(); }

TfrmViborPar *TfrmSpec::chooser() const { return m_chooser; }

void TfrmSpec::fillFields()
{
    // Listed in kFieldNames order so that values[i] lands in the edit named kFieldNames[i].
    const ItemFields &f = m_recorded.fields;
    const QString values[] = {f.name, f.nameEn, f.designation, f.designationEn, f.group, f.quantity, f.lkn};
    for (int i = 0; i < 7; ++i)
        field(kFieldNames[i])->setText(values[i]);
}

ItemFields TfrmSpec::typedFields() const
{
    // The braces follow ItemFields' member order, not kFieldNames order: the designation comes
    // second; the LKN is read with its mask blanks and converted by storedLkn.
    return {field(QStringLiteral("DBName"))->text(),     field(QStringLiteral("DBNumber"))->text(),
            field(QStringLiteral("DBNameEn"))->text(),   field(QStringLiteral("DBNumberEn"))->text(),
            field(QStringLiteral("DBPozT"))->text(),     field(QStringLiteral("DBKolT"))->text(),
            storedLkn(field(QStringLiteral("MskEdtLkn"))->displayText())};
}

QString TfrmSpec::itemKey() const
{
    // A stored key wins, so editing a saved item's name or designation does not change the key
    // that values are shown and written under until a save reloads the record.
    if (!m_recorded.fnn.trimmed().isEmpty())
        return m_recorded.fnn;
    // A row never saved gets its key from the typed name and designation, or an empty key while
    // the name is blank or rejected by itemKeyProblem.
    const ItemFields typed = typedFields();
    // A name the save would refuse ("#", too long) has no key yet: its values could be another item's.
    return typed.name.trimmed().isEmpty() || !schema::itemKeyProblem(typed.name, typed.designation).isEmpty()
        ? QString()
        : editing::itemKey(typed.name, typed.designation);
}

void TfrmSpec::reloadCharacteristics()
{
    // The grid is enabled only while the loaded model has rows.
    m_model->load(itemKey());
    m_grid->setEnabled(m_model->rowCount() > 0);
}

void TfrmSpec::sizeGridColumns()
{
    // Each column is the viewport width divided by its part; for a 640-pixel viewport that gives
    // 146, 146, 99, 99, 53 and 80 pixels. ColumnCount must not exceed the six parts.
    const double width = m_grid->viewport()->width();
    const double parts[] = {4.38, 4.38, 6.48, 6.48, 12.0, 8.0};
    for (int column = 0; column < CharacteristicsModel::ColumnCount; ++column)
        m_grid->setColumnWidth(column, int(std::lround(width / parts[column])));
}

void TfrmSpec::afterCellEdit(int row)
{
    // The row after the edited one, clamped to the last: after editing row 4 of 5 rows it stays on
    // row 4, and an empty model gives -1, so nothing is selected.
    const auto moveOn = [this, row] {
        m_grid->setEnabled(m_model->rowCount() > 0);
        const int next = std::min(row + 1, m_model->rowCount() - 1);
        if (next >= 0)
            m_grid->setCurrentIndex(
                m_model->index(next, m_grid->currentIndex().isValid() ? m_grid->currentIndex().column() : 0));
        m_grid->setFocus();
    };
    // While the editor that committed is still open, the move waits one event-loop turn for it to
    // close.
    if (cellEditorOpen(m_grid))
        QTimer::singleShot(0, this, moveOn);
    else
        moveOn();
}

void TfrmSpec::DBName_1Exit()
{
    // This only ever marks the editor unsaved; only SaveBtnClick sets m_saved back to true.
    if (fieldsDiffer(m_recorded.fields, typedFields()))
        m_saved = false;
}

// A name of only whitespace counts as no name.
bool TfrmSpec::nameTyped() { return !field(QStringLiteral("DBName"))->text().trimmed().isEmpty(); }

void TfrmSpec::clearShownUnderscore()
{
    QLineEdit *designation = field(QStringLiteral("DBNumber"));
    // When no designation is recorded and the typed one is only whitespace, the edit is emptied so
    // no blanks stay in it.
    if (m_recorded.fields.designation.isEmpty() && designation->text().trimmed().isEmpty())
        designation->clear();
}

void TfrmSpec::lknCheck()
{
    // Only a partly typed code is reported; an empty or complete one passes silently.
    if (lknEntry(field(QStringLiteral("MskEdtLkn"))->displayText()) == LknEntry::Partial)
        m_dialogs.tell(lknIncompleteMessage());
}

void TfrmSpec::SaveBtnClick()
{
    // Without a name nothing is written on any page and m_saved stays as it was.
    if (!nameTyped()) {
        m_dialogs.tell(noNameMessage());
        return;
    }
    // Only the item page writes anything; on a picture page the click still falls through to the
    // steps below, which mark the editor saved.
    if (m_pages->currentIndex() == 0) {
        field(QStringLiteral("DBName"))->setFocus();
        DBName_1Exit();
        SaveResult result;
        try {
            try {
                // The first attempt does not allow merging; saveItem throws ItemMergeNeeded when
                // another item already has the new key.
                result = saveItem(m_main.store(), m_tables, m_recorded, typedFields(), m_subLevel);
            } catch (const ItemMergeNeeded &question) {
                // Another item has the new name and designation: one item only when agreed.
                if (!m_dialogs.ask(question.message()))
                    return;
                // The final true argument allows the merge the user has just agreed to.
                result = saveItem(m_main.store(), m_tables, m_recorded, typedFields(), m_subLevel, true);
            }
            // The record is reloaded so later comparisons and itemKey use the stored fields and
            // key.
            m_recorded = loadItem(m_main.store(), m_tables, m_recorded.child);
        } catch (const ItemRefused &refused) {
            m_dialogs.tell(refused.message());
            return;
        } catch (const store::StoreError &error) {
            m_dialogs.tell(catalog::storeErrorText(error, m_main.state().language)); // nothing was written
            return;
        }
        // The tree is updated from the saved key and from the child rows the save added.
        showTreeChanges(result.fnn, result.addedChildren);
        reloadCharacteristics();
        clearShownUnderscore();
        // An empty stored designation also empties its edit, so nothing typed remains shown.
        if (m_recorded.fields.designation.isEmpty())
            field(QStringLiteral("DBNumber"))->clear();
    }
    m_save->setFocus();
    // The sub-level flag applies only to the first save that gets past its checks.
    m_saved = true;
    m_subLevel = false;
}

bool TfrmSpec::sameCatalogShown() const
{
    // Both conditions are needed: the main window could have a catalog open that is not the one
    // this editor writes to.
    return m_main.state().catalogOpen && m_main.state().tables == m_tables;
}

void TfrmSpec::showTreeChanges(const QString &key, const QVector<int> &added)
{
    if (m_chooser)
        m_chooser->FillFreeCharacteristics(); // the key may be new
    if (!sameCatalogShown())
        return;
    browser::CatalogTreeModel *tree = m_main.treeModel();
    QVector<browser::TreeRow> changed;
    QVector<browser::TreeRow> inserted;
    QVector<browser::TreeRow> rows;
    try {
        // Every tree row where the saved key occurs, read from this editor's catalog.
        rows = occurrenceRows(m_main.store(), m_tables.tree, key);
    } catch (const store::StoreError &error) {
        m_dialogs.tell(catalog::storeErrorText(error, m_main.state().language)); // saved; the tree shows it when next opened
        return;
    }
    // Rows the save added are inserted; the others are updated only when the tree already holds
    // them, and the rest are left out.
    for (browser::TreeRow &row : rows) {
        if (added.contains(row.child))
            inserted.append(std::move(row));
        else if (tree->tree().indexOf(row.child) >= 0)
            changed.append(std::move(row));
    }
    tree->updateTreeRows(changed);
    for (const browser::TreeRow &row : inserted)
        tree->insertTreeRow(row);
    // The status line names the current row's path, which may hold the new name.
    if (const int current = tree->rowIndexAt(m_main.tree()->currentIndex()); current >= 0)
        m_main.statusPath()->setText(browser::NodePath(tree->tree(), current, m_main.state().language));
    m_main.RefreshItemDetails();
}

void TfrmSpec::NextBtnClick()
{
    DBName_1Exit();
    // The next page, clamped to the last: from page 2 it stays at 2.
    const int page = std::min(m_pages->currentIndex() + 1, m_pages->count() - 1);
    m_pages->setCurrentIndex(page);
    // Without a name, Next always returns to the item page, and nothing is said.
    if (!nameTyped()) {
        m_pages->setCurrentIndex(0);
        return;
    }
    // Leaving the item page requires a save first; the user is told and kept on page 0.
    if (page == 1 && !m_saved) {
        m_pages->setCurrentIndex(0);
        clearShownUnderscore();
        m_dialogs.tell(unsavedPageMessage());
        return;
    }
    // Next from page 1 computes page 2 and comes back to page 1 here, so Next never leaves the
    // third page showing.
    if (page == 2)
        m_pages->setCurrentIndex(1);
    if (m_pages->currentIndex() == 1) {
        // Save is hidden on the picture pages; Back to page 0 shows it again.
        m_save->hide();
        if (auto *pictures = m_pages->findChild<ItemIllustrationPages *>()) {
            const ItemFields &f = m_recorded.fields;
            // The pictures get the row, its key and the recorded names, not the typed ones.
            pictures->setItem(m_main.store(), m_tables, {m_recorded.child, itemKey(), f.name, f.designation, f.nameEn, f.designationEn});
        }
    }
}

void TfrmSpec::BackBtnClick()
{
    // The previous page, clamped to 0; going back from page 2 to page 1 leaves Save hidden.
    const int page = std::max(m_pages->currentIndex() - 1, 0);
    m_pages->setCurrentIndex(page);
    if (page == 0) {
        m_save->show();
        field(QStringLiteral("DBName"))->setFocus();
    }
}

void TfrmSpec::BtnAddExistClick()
{
    if (!nameTyped()) {
        m_dialogs.tell(QStringLiteral("Необходимо ввести наименование! "));
        return;
    }
    DBName_1Exit();
    clearShownUnderscore();
    // The grid is enabled even when empty; focusing it later disables it again while it has no
    // rows.
    m_grid->setEnabled(true);
    showChooser();
}

void TfrmSpec::showChooser()
{
    // The chooser is created once and reused; if it was destroyed, the QPointer is null and a new
    // one is made.
    if (!m_chooser) {
        TfrmViborPar::Editor editor;
        // The callbacks read live state, so the key is evaluated at each call and follows a save
        // that changes it.
        editor.itemKey = [this] { return itemKey(); };
        editor.charactersAdded = [this] {
            reloadCharacteristics();
            m_grid->setEnabled(true);
            // Values added from the chooser mark the editor unsaved.
            m_saved = false;
        };
        editor.activated = [this] { DBName_1Exit(); };
        editor.tell = [this](const QString &message) { m_dialogs.tell(message); };
        editor.language = m_main.state().language;
        m_chooser = new TfrmViborPar(m_main.store(), editor, m_main.formStorageFolder(), this);
        // Beside the editor the first time, where it hides none of the fields.
        if (!platform::FormStorage(m_main.formStorageFolder()).loadGeometry(m_chooser->objectName())) {
            const QRect area = screen()->availableGeometry();
            const QRect editor = frameGeometry();
            const int width = m_chooser->frameGeometry().width();
            // Right of the editor when it fits: editor right 900 and chooser width 300 on an area
            // ending at 1919 gives left 901; otherwise left of the editor, but never past the
            // area's left edge.
            const int left = editor.right() + width < area.right() ? editor.right() + 1 : std::max(area.left(), editor.left() - width);
            m_chooser->move(left, editor.top());
        }
    }
    // Each click brings an existing chooser back to the front.
    m_chooser->show();
    m_chooser->raise();
}

void TfrmSpec::BtnAddNewClick()
{
    if (!nameTyped()) {
        m_dialogs.tell(QStringLiteral("Необходимо ввести наименование! "));
        return;
    }
    DBName_1Exit();
    clearShownUnderscore();
    m_grid->setEnabled(true);
    // The dialog is shown again only after a missing name; every other outcome ends the loop.
    for (;;) {
        const std::optional<NewCharacteristic> input = m_dialogs.newCharacteristic();
        if (!input) {
            m_dialogs.tell(newCharacteristicCancelledMessage());
            return;
        }
        NewCharacteristicResult result;
        try {
            result = addNewCharacteristic(m_main.store(), itemKey(), *input);
        } catch (const store::StoreError &error) {
            m_dialogs.tell(catalog::storeErrorText(error, m_main.state().language));
            return;
        }
        switch (result.outcome) {
        case NewCharacteristicResult::NoName:
            m_dialogs.tell(newCharacteristicNoNameMessage());
            continue;
        case NewCharacteristicResult::Exists:
            m_dialogs.tell(characteristicExistsMessage(input->name));
            // An existing characteristic is offered through the chooser instead; BtnAddExistClick
            // checks the name again.
            BtnAddExistClick();
            return;
        case NewCharacteristicResult::Added:
            reloadCharacteristics();
            if (m_chooser)
                m_chooser->FillFreeCharacteristics();
            return;
        }
    }
}

void TfrmSpec::BtnDelExistClick()
{
    // Without a current cell the first row is removed.
    const int row = m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : 0;
    if (m_model->rowCount() == 0)
        return;
    DBName_1Exit();
    try {
        // The value is removed under the model's key for the row's characteristic; after a store
        // error the grid is still reloaded.
        removeValue(m_main.store(), m_model->itemKey(), m_model->rows()[row].har);
    } catch (const store::StoreError &error) {
        m_dialogs.tell(catalog::storeErrorText(error, m_main.state().language));
    }
    reloadCharacteristics();
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(std::min(row, m_model->rowCount() - 1), 0));
    if (m_chooser)
        m_chooser->FillFreeCharacteristics();
}

void TfrmSpec::silentDelete()
{
    browser::CatalogTreeModel *tree = m_main.treeModel();
    // The row and the row above it are found before removal, since afterwards the row is no longer
    // in the tree to look up.
    const QModelIndex index = sameCatalogShown() ? tree->indexOfChild(m_recorded.child) : QModelIndex();
    const QModelIndex before = index.isValid() ? m_main.tree()->indexAbove(index) : QModelIndex();
    const int previous = before.isValid() ? tree->childAt(before) : -1;
    try {
        // A false return leaves everything as it is, tree included.
        if (!removeNeverSavedRow(m_main.store(), m_tables.tree, m_tables.pictureLinks, m_recorded.child))
            return;
    } catch (const store::StoreError &error) {
        m_main.showMessage(catalog::storeErrorText(error, m_main.state().language));
        return;
    }
    // When another catalog is shown, the store is changed but the tree is left alone.
    if (!sameCatalogShown())
        return;
    tree->removeTreeRows({m_recorded.child});
    // The row above becomes current; without one, only the item details are refreshed.
    if (previous >= 0)
        m_main.selectChild(previous);
    else
        m_main.RefreshItemDetails();
}

void TfrmSpec::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The first show sets the window up; later shows change nothing.
    if (m_shown)
        return;
    m_shown = true;
    // The size the layout gives is kept: the editor has a fixed border.
    setFixedSize(size());
    // Column widths need the viewport's final width, known only once the size is fixed.
    sizeGridColumns();
    if (m_pages->currentIndex() == 0)
        field(QStringLiteral("DBName"))->setFocus();
}

void TfrmSpec::closeEvent(QCloseEvent *event)
{
    // The check runs first so that m_saved includes edits in the field that still has the focus.
    DBName_1Exit();
    bool closing = true;
    bool remove = false;
    if (!nameTyped()) {
        // Without a name, OK closes and tries the removal; silentDelete leaves the row in place
        // when removeNeverSavedRow returns false.
        closing = m_dialogs.ask(closeWithoutNameQuestion());
        remove = closing;
    } else if (!m_saved) {
        closing = m_dialogs.ask(closeUnsavedQuestion());
        // With unsaved edits, a row is removed only when it was never saved.
        remove = closing && neverSaved(m_recorded);
    }
    // The chooser closes even when the user keeps the editor open.
    if (m_chooser)
        m_chooser->close();
    if (!closing) {
        event->ignore();
        return;
    }
    // The place is kept only when the close goes ahead.
    keepWindowPlace(this, m_main.formStorageFolder());
    event->accept();
    // The removal runs after the close is accepted, while the editor object still exists.
    if (remove)
        silentDelete();
}

// The keys of the editor's default and cancel buttons. Keys the fields and the grid's cell editor
// take for themselves do not arrive here.
void TfrmSpec::keyPressEvent(QKeyEvent *event)
{
    // The keypad modifier counts as plain so that the keypad's Enter behaves like Return.
    const bool plain = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    if (plain && event->key() == Qt::Key_Escape) {
        close(); // with the close questions
        return;
    }
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // Enter presses the focused button, else saves where "Сохранить" is shown.
        if (auto *button = qobject_cast<QPushButton *>(focusWidget()))
            button->click();
        else if (m_save->isVisible())
            m_save->click();
        // Enter is consumed even when no button is focused and Save is hidden.
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TfrmSpec::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && watched->objectName() == QLatin1String("MskEdtLkn")) {
        // An empty code is typed from its first place, wherever the click fell.
        QLineEdit *lkn = field(QStringLiteral("MskEdtLkn"));
        // Only an empty code moves the cursor, one event-loop turn later, after the click has
        // already placed it.
        if (storedLkn(lkn->displayText()).isEmpty())
            QTimer::singleShot(0, lkn, [lkn] { lkn->setCursorPosition(0); });
    } else if (event->type() == QEvent::FocusOut && qobject_cast<QLineEdit *>(watched)) {
        // Any of the seven edits losing the focus runs the unsaved check; the LKN edit also gets
        // the completeness check.
        DBName_1Exit();
        if (watched->objectName() == QLatin1String("MskEdtLkn"))
            lknCheck();
    } else if (watched == m_grid && event->type() == QEvent::FocusIn) {
        DBName_1Exit();
        // Focusing the grid disables it again when it has no rows, which undoes the enabling done
        // by the Add buttons.
        m_grid->setEnabled(m_model->rowCount() > 0);
    } else if (watched == m_grid->viewport()
               && (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove)) {
        auto *drag = static_cast<QDropEvent *>(event);
        // Only entries of the chooser's list are taken.
        if (m_chooser && drag->source() == static_cast<QObject *>(m_chooser->list()))
            drag->acceptProposedAction();
        else
            drag->ignore();
        // Handling the drag here keeps the view's own drag handling off the viewport.
        return true;
    } else if (watched == m_grid->viewport() && event->type() == QEvent::Drop) {
        auto *drop = static_cast<QDropEvent *>(event);
        if (m_chooser && drop->source() == static_cast<QObject *>(m_chooser->list())) {
            drop->acceptProposedAction();
            // The drop runs the chooser's Button1Click; the dropped data itself is not read here.
            m_chooser->Button1Click();
        }
        // Drops from any other source are consumed without being accepted.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace ecat::editing
