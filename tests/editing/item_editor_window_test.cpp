/*
 * Drives the item editor window end to end over a freshly generated demo workspace. Each test
 * opens the main window in author mode on catalog Tree001, opens the editor for a tree row through
 * showItemEditor, then presses its buttons and sets its fields directly. The fixture replaces
 * every dialog with recorders: messages and questions are appended to lists, each question takes
 * the next queued answer, and each new-characteristic dialog takes the next queued entry. Results
 * are checked in the store, through occurrenceRows and SQL, and in what the main window shows:
 * tree rows, details list and status path. SetUp must run before openWindow, and openWindow before
 * edit, since edit selects in the window that openWindow builds.
 */
#include "browser/catalog_tree_model.h"
#include "browser/windows/main.h"
#include "editing/item_occurrences.h"
#include "editing/item_save.h"
#include "editing/tree_rows.h"
#include "editing/windows/characteristic_chooser.h"
#include "editing/windows/characteristics_model.h"
#include "editing/windows/item_editor_launcher.h"
#include "editing/windows/item_spec_editor.h"
#include "samples/demo_workspace.h"
#include "store/store.h"
#include "pick_catalog.h"
#include "temp_workspace.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace ecat;
using browser::MainCommand;
using browser::TfmMain;
using editing::TfrmSpec;

namespace {

// The demo catalog open in author mode; the editor's messages and questions are answered here.
class ItemEditorWindowTest : public ::testing::Test {
protected:
    // The demo workspace is generated in a temporary folder and made the current directory,
    // because openWindow takes the program folder from QDir::currentPath(); previous keeps the
    // directory to restore in TearDown.
    void SetUp() override
    {
        previous = QDir::currentPath();
        samples::createDemoWorkspace(folder.file(QStringLiteral("demo")));
        QDir::setCurrent(folder.file(QStringLiteral("demo")));
    }
    void TearDown() override
    {
        // An editor still open at the end is closed with two yes answers queued, so its close
        // questions are agreed instead of being refused by an empty answer list, which would keep
        // it open.
        if (TfrmSpec *editor = editing::currentItemEditor()) {
            answers = {true, true};
            editor->close();
        }
        // Objects queued for deferred deletion are deleted while the window still exists; only
        // then is the window destroyed and the working directory restored.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        window.reset();
        QDir::setCurrent(previous);
    }

    // Builds the main window in author mode (viewerMode false), keeping its form storage in the
    // config folder. Its messages go to the same list as the editor's, and PickCatalog answers the
    // catalog choice with Tree001, so OpenCatalog opens that catalog with no real dialog.
    void openWindow(resources::UiLanguage language = resources::UiLanguage::Russian)
    {
        TfmMain::Options options;
        options.viewerMode = false;
        options.programFolder = QDir::currentPath();
        options.formStorageFolder = config.path();
        options.language = language;
        window = std::make_unique<TfmMain>(store, options);
        window->setMessageSink([this](const QString &text) { messages << text; });
        window->setCatalogDialogs(std::make_unique<test::PickCatalog>(QStringLiteral("Tree001")));
        window->show();
        // Pending events are handled after show, before the catalog is opened.
        QCoreApplication::processEvents();
        window->runCommand(MainCommand::OpenCatalog);
    }

    // Selects the row in the main window, then opens the editor for it; newRow and subLevel pass
    // straight through. The editor's dialogs are replaced only after showItemEditor returns, with
    // three callbacks: message, yes/no question, and new-characteristic entry.
    TfrmSpec *edit(int child, bool newRow = false, bool subLevel = false)
    {
        window->selectChild(child);
        editing::showItemEditor(*window, {child, newRow, subLevel});
        TfrmSpec *editor = editing::currentItemEditor();
        editor->setDialogs({[this](const QString &text) { messages << text; },
                            [this](const QString &text) {
                                questions << text;
                                // With no queued answer the question counts as No or Cancel; the
                                // close tests rely on this for their first, refused close.
                                return !answers.isEmpty() && answers.takeFirst();
                            },
                            [this]() -> std::optional<editing::NewCharacteristic> {
                                // An empty queue reads as a cancelled dialog, which the chooser
                                // test uses for its second BtnAddNewClick.
                                if (newCharacteristics.isEmpty())
                                    return std::nullopt;
                                return newCharacteristics.takeFirst();
                            }});
        QCoreApplication::processEvents();
        return editor;
    }

    // The first row of the open catalog holding this key, and the number of rows holding it.
    int childOf(const QString &key) { return editing::occurrenceRows(store, tree(), key).value(0).child; }
    // Table name of the catalog open in the window now; it changes when another catalog is opened,
    // which is why one test copies it first.
    QString tree() const { return window->state().tables.tree; }
    // Reads the name from the window's model rather than the store, so it reflects what the tree
    // shows; the index from indexOf is used unchecked, so child must be shown.
    QString shownName(int child)
    {
        const browser::CatalogTreeModel *model = window->treeModel();
        return model->tree().rows()[model->tree().indexOf(child)].nameSys;
    }
    // Sets the text and then runs DBName_1Exit as leaving the field would; every field typed into
    // goes through this same handler, not only DBName.
    void type(TfrmSpec *editor, const QString &field, const QString &text)
    {
        editor->field(field)->setText(text);
        editor->DBName_1Exit();
    }

    // folder holds the demo workspace; config holds the window's form storage.
    test::TempFolder folder;
    test::TempFolder config;
    QString previous;
    store::Store store;
    std::unique_ptr<TfmMain> window;
    // Recorders for the dialogs; answers and newCharacteristics are consumed front first.
    QStringList messages;
    QStringList questions;
    QList<bool> answers;
    QList<editing::NewCharacteristic> newCharacteristics;
};

// The key is name and designation joined by '#', with "_" for an empty designation. Renaming one
// occurrence must rename every row holding the key, both in the store and in the shown tree.
TEST_F(ItemEditorWindowTest, ARenameShowsInEveryOccurrenceOfTheTreeAndInTheDetails)
{
    openWindow();
    const QString key = QStringLiteral("Болт М8х20#_");
    const QVector<browser::TreeRow> before = editing::occurrenceRows(store, tree(), key);
    // With only one occurrence, the every-occurrence check below would prove nothing.
    ASSERT_GT(before.size(), 1);
    TfrmSpec *editor = edit(before[0].child);
    // The stored "_" designation is shown as an empty field.
    EXPECT_EQ(editor->field(QStringLiteral("DBNumber"))->text(), QString()); // "_" shows empty
    type(editor, QStringLiteral("DBName"), QStringLiteral("Болт М8х25"));
    type(editor, QStringLiteral("DBNumber"), QStringLiteral("ГОСТ 7798"));
    editor->SaveBtnClick();
    EXPECT_TRUE(editor->saved());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    for (const browser::TreeRow &row : before)
        EXPECT_EQ(shownName(row.child), QStringLiteral("Болт М8х25")) << row.child;
    // After the rename the key is "Болт М8х25#ГОСТ 7798", so no row holds the old key.
    EXPECT_TRUE(editing::occurrenceRows(store, tree(), key).isEmpty());
    // The details list is collected as plain text lines.
    const QStringList details = [&] {
        QStringList lines;
        for (int i = 0; i < window->detailsList()->count(); ++i)
            lines << window->detailsList()->item(i)->text();
        return lines;
    }();
    EXPECT_TRUE(details.contains(QStringLiteral(" Обозначение ГОСТ 7798"))) << details.join(QLatin1Char('|')).toStdString();

    // Saved: closing asks nothing.
    EXPECT_TRUE(editor->close());
    // Saved, the editor closes at once (true) and asks no question.
    EXPECT_TRUE(questions.isEmpty());
}

// Giving an item another item's name and designation asks first: Cancel writes nothing, OK
// makes them one item.
TEST_F(ItemEditorWindowTest, ARenameOntoAnotherItemAsksBeforeMerging)
{
    openWindow();
    const QString lubrication = QStringLiteral("Система смазки#245-0000310");
    const QString bolt = QStringLiteral("Болт М8х20#_");
    const int child = childOf(lubrication);
    // Counted before the merge, so the bolt's occurrences can be shown to grow.
    const int bolts = int(editing::occurrenceRows(store, tree(), bolt).size());
    TfrmSpec *editor = edit(child);
    type(editor, QStringLiteral("DBName"), QStringLiteral("Болт М8х20"));
    // An empty designation gives the key "Болт М8х20#_", the bolt's own key, which makes the save
    // a merge.
    type(editor, QStringLiteral("DBNumber"), QString());
    // The first question is answered Cancel.
    answers = {false};
    editor->SaveBtnClick();
    EXPECT_EQ(questions, QStringList{QStringLiteral("Изделие с таким наименованием и обозначением уже есть. Объединить?")});
    EXPECT_FALSE(editor->saved());
    // After Cancel the lubrication key is still on the same row, so nothing was written.
    EXPECT_EQ(childOf(lubrication), child);

    // The second save is agreed and merges the edited row into the bolt.
    answers = {true};
    editor->SaveBtnClick();
    EXPECT_TRUE(editor->saved());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(editing::occurrenceRows(store, tree(), lubrication).isEmpty());
    EXPECT_GT(editing::occurrenceRows(store, tree(), bolt).size(), bolts);
    // The merged row keeps its child number but now shows the bolt's name.
    EXPECT_EQ(shownName(child), QStringLiteral("Болт М8х20"));
}

TEST_F(ItemEditorWindowTest, ASavedSubLevelAppearsUnderEveryOccurrenceOfItsAssembly)
{
    openWindow();
    // A second occurrence of the assembly "Система смазки", under another root.
    const QString assembly = QStringLiteral("Система смазки#245-0000310");
    // The first occurrence of the assembly, under which the new sub-level row is added.
    const int first = childOf(assembly);
    // Roots are the children of -1; the last one is taken as a root other than the first
    // occurrence's.
    const int otherRoot = window->treeModel()->tree().rows()[window->treeModel()->tree().childrenOf(-1).last()].child;
    // Adds a row under that root and saves it straight through saveItem with the assembly's name
    // and designation, making it a second occurrence. It is then shown in the window, taking the
    // last occurrence returned as the one just saved.
    const browser::TreeRow second = editing::addTreeRow(store, tree(), otherRoot);
    editing::ItemFields fields;
    fields.name = QStringLiteral("Система смазки");
    fields.designation = QStringLiteral("245-0000310");
    editing::saveItem(store, window->state().tables, editing::loadItem(store, window->state().tables, second.child), fields, false);
    window->treeModel()->insertTreeRow(editing::occurrenceRows(store, tree(), assembly).last());

    // The new row goes under the first occurrence and is opened as both a new row and a sub-level.
    const browser::TreeRow added = editing::addTreeRow(store, tree(), first);
    window->treeModel()->insertTreeRow(added);
    TfrmSpec *editor = edit(added.child, true, true);
    type(editor, QStringLiteral("DBName"), QStringLiteral("Фильтр"));
    editor->SaveBtnClick();

    // Two rows hold "Фильтр#_": the edited row and a copy made under the second occurrence.
    const QVector<browser::TreeRow> copies = editing::occurrenceRows(store, tree(), QStringLiteral("Фильтр#_"));
    ASSERT_EQ(copies.size(), 2);
    EXPECT_EQ(copies[1].parent, second.child);
    const browser::TreeData &shown = window->treeModel()->tree();
    ASSERT_GE(shown.indexOf(copies[1].child), 0);
    // The copy must also appear in the window's model, under the shown second occurrence.
    EXPECT_EQ(shown.rows()[shown.parentIndexOf(shown.indexOf(copies[1].child))].child, second.child);
    // The status path ends with the saved name.
    EXPECT_TRUE(window->statusPath()->text().endsWith(QStringLiteral("Фильтр"))) << window->statusPath()->text().toStdString();

    // Saved once, the row is no new sub-level any more: a second save copies nothing.
    type(editor, QStringLiteral("DBKolT"), QStringLiteral("2"));
    editor->SaveBtnClick();
    // The quantity edit is saved, but the count of "Фильтр#_" rows stays 2.
    EXPECT_EQ(editing::occurrenceRows(store, tree(), QStringLiteral("Фильтр#_")).size(), 2);
}

TEST_F(ItemEditorWindowTest, ClosingANewRowWithoutANameAsksAndRemovesItOnOk)
{
    openWindow();
    const int parent = childOf(QStringLiteral("Система смазки#245-0000310"));
    const browser::TreeRow row = editing::addTreeRow(store, tree(), parent);
    window->treeModel()->insertTreeRow(row);
    TfrmSpec *editor = edit(row.child, true);

    // No answer is queued, so the unnamed-row question is refused and close returns false.
    EXPECT_FALSE(editor->close()); // Cancel keeps the editor
    EXPECT_EQ(questions, QStringList{TfrmSpec::closeWithoutNameQuestion()});
    EXPECT_TRUE(editor->isVisible());

    // Agreed, the unnamed row is removed from the shown tree and from the store.
    answers = {true};
    EXPECT_TRUE(editor->close());
    EXPECT_EQ(window->treeModel()->tree().indexOf(row.child), -1);
    EXPECT_FALSE(store.scalar(QStringLiteral("SELECT 1 FROM \"%1\" WHERE Child = %2").arg(tree()).arg(row.child)).isValid());
    // The row before it in the tree is current.
    const int current = window->treeModel()->childAt(window->tree()->currentIndex());
    EXPECT_GE(current, 0);
    EXPECT_NE(current, row.child);
}

TEST_F(ItemEditorWindowTest, ClosingWithUnsavedChangesAsksAndKeepsTheStoredItemOnOk)
{
    openWindow();
    const int child = childOf(QStringLiteral("Гайка М8#_"));
    TfrmSpec *editor = edit(child);
    // Typed but not saved; the quotes in the text also test what is not written.
    type(editor, QStringLiteral("DBNameEn"), QStringLiteral("Nut 'M8'"));
    EXPECT_FALSE(editor->saved());

    // Leaving page 0 unsaved goes back with a message.
    editor->NextBtnClick();
    EXPECT_EQ(editor->currentPage(), 0);
    EXPECT_EQ(messages, QStringList{TfrmSpec::unsavedPageMessage()});

    // The first close is refused (no answer queued); the second is agreed, and each asks the same
    // question.
    EXPECT_FALSE(editor->close());
    answers = {true};
    EXPECT_TRUE(editor->close());
    EXPECT_EQ(questions, (QStringList{TfrmSpec::closeUnsavedQuestion(), TfrmSpec::closeUnsavedQuestion()}));
    // The typed English name was discarded, not written.
    EXPECT_NE(store.scalar(QStringLiteral("SELECT NameSysEn FROM \"%1\" WHERE Child = %2").arg(tree()).arg(child)).toString(),
              QStringLiteral("Nut 'M8'"));
    EXPECT_NE(window->treeModel()->tree().indexOf(child), -1); // a saved item is never removed
}

TEST_F(ItemEditorWindowTest, ASaveAfterAnotherCatalogWasOpenedWritesTheEditedCatalogOnly)
{
    openWindow();
    const QString firstTree = tree();
    const int child = childOf(QStringLiteral("Гайка М8#_"));
    TfrmSpec *editor = edit(child);
    // A second catalog is opened while the editor still edits a row of the first.
    window->setCatalogDialogs(std::make_unique<test::PickCatalog>(QStringLiteral("Tree002")));
    window->runCommand(MainCommand::OpenCatalog);
    ASSERT_NE(tree(), firstTree);
    // Snapshot of the second catalog's shown rows, to check that the save leaves them alone.
    const QVector<browser::TreeRow> shownBefore = window->treeModel()->tree().rows();

    type(editor, QStringLiteral("DBNameEn"), QStringLiteral("Nut M8"));
    editor->SaveBtnClick();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    // The save lands in the first catalog's table, the one the editor was opened on, not in the
    // catalog now open.
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT NameSysEn FROM \"%1\" WHERE Child = %2").arg(firstTree).arg(child)).toString(),
              QStringLiteral("Nut M8"));
    const QVector<browser::TreeRow> shownAfter = window->treeModel()->tree().rows();
    ASSERT_EQ(shownAfter.size(), shownBefore.size());
    for (qsizetype i = 0; i < shownAfter.size(); ++i)
        EXPECT_EQ(shownAfter[i].nameSysEn, shownBefore[i].nameSysEn) << i;
}

TEST_F(ItemEditorWindowTest, NextOnTheFirstPictureStaysThere)
{
    openWindow();
    TfrmSpec *editor = edit(childOf(QStringLiteral("Гайка М8#_")));
    // Next moves to page 1, where Save is hidden.
    editor->NextBtnClick();
    EXPECT_EQ(editor->currentPage(), 1);
    EXPECT_FALSE(editor->button(QStringLiteral("SaveBtn"))->isVisible());
    // A second Next leaves the page at 1.
    editor->NextBtnClick();
    EXPECT_EQ(editor->currentPage(), 1);
    // Back returns to page 0 and shows Save again.
    editor->BackBtnClick();
    EXPECT_EQ(editor->currentPage(), 0);
    EXPECT_TRUE(editor->button(QStringLiteral("SaveBtn"))->isVisible());
}

TEST_F(ItemEditorWindowTest, EditingTheSecondOfFourValuesLeavesTheThirdCurrent)
{
    openWindow();
    TfrmSpec *editor = edit(childOf(QStringLiteral("Блок цилиндров#245-0000110")));
    editing::CharacteristicsModel *model = editor->characteristics();
    // The demo's "Блок цилиндров" has four characteristic rows; the test edits row 1 of them.
    ASSERT_EQ(model->rowCount(), 4);
    EXPECT_TRUE(editor->grid()->isEnabled());
    const QModelIndex cell = model->index(1, editing::CharacteristicsModel::Znach);
    editor->grid()->setCurrentIndex(cell);
    // Setting row 1's value moves the current cell to row 2, and the value is kept as typed,
    // quotes included.
    ASSERT_TRUE(model->setData(cell, QStringLiteral("12 \"кг\""), Qt::EditRole));
    EXPECT_EQ(editor->grid()->currentIndex().row(), 2);
    EXPECT_EQ(model->rows()[1].value, QStringLiteral("12 \"кг\""));

    // A unit the dictionary lacks is refused with the message.
    EXPECT_FALSE(model->setData(model->index(0, editing::CharacteristicsModel::NameEdIzm), QStringLiteral("парсек"), Qt::EditRole));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Такая единица измерения не определена в системе.")});

    // A value the store refuses is told, and the grid keeps what is stored.
    store.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON Parts BEGIN SELECT RAISE(ABORT, 'injected'); END"));
    EXPECT_FALSE(model->setData(model->index(0, editing::CharacteristicsModel::Znach), QStringLiteral("1"), Qt::EditRole));
    EXPECT_TRUE(messages.last().contains(QStringLiteral("injected"))) << messages.last().toStdString();
    store.exec(QStringLiteral("DROP TRIGGER refuse"));
}

TEST_F(ItemEditorWindowTest, TheChooserAddsTheSelectedCharacteristicsAndForgetsThem)
{
    openWindow();
    TfrmSpec *editor = edit(childOf(QStringLiteral("Гайка М8#_")));
    const int rows = editor->characteristics()->rowCount();
    editor->BtnAddExistClick();
    editing::TfrmViborPar *chooser = editor->chooser();
    ASSERT_NE(chooser, nullptr);
    QListWidget *list = chooser->list();
    ASSERT_GE(list->count(), 2);
    const QString first = list->item(0)->text();
    const QString second = list->item(1)->text();
    // Nothing is selected yet, so Add refuses with a message.
    chooser->Button1Click();
    EXPECT_EQ(messages, QStringList{QStringLiteral("Необходимо выделить добавляемый параметр!")});
    list->item(0)->setSelected(true);
    list->item(1)->setSelected(true);
    // Two selected entries add two unsaved rows and leave the chooser's list.
    chooser->Button1Click();
    EXPECT_EQ(editor->characteristics()->rowCount(), rows + 2);
    EXPECT_FALSE(editor->saved());
    EXPECT_TRUE(list->findItems(first, Qt::MatchExactly).isEmpty());
    EXPECT_TRUE(list->findItems(second, Qt::MatchExactly).isEmpty());

    // A new characteristic with a new unit, through the dialog's answers.
    newCharacteristics = {{QStringLiteral("Твёрдость"), QStringLiteral("Hardness"), QStringLiteral("HRC"),
                           QStringLiteral("HRC"), QStringLiteral("35")}};
    editor->BtnAddNewClick();
    EXPECT_EQ(editor->characteristics()->rows().last().name, QStringLiteral("Твёрдость"));
    EXPECT_EQ(editor->characteristics()->rows().last().unit, QStringLiteral("HRC"));
    // The queue is now empty, so the dialog counts as cancelled and nothing is added.
    editor->BtnAddNewClick(); // the dialog cancelled
    EXPECT_EQ(messages.last(), QStringLiteral("Новая запись не добавлена!"));
}

TEST_F(ItemEditorWindowTest, EnglishInterfaceTakesTheStringTableTexts)
{
    // The window opens in English, and the editor's and chooser's buttons must take the English
    // texts.
    openWindow(resources::UiLanguage::English);
    TfrmSpec *editor = edit(childOf(QStringLiteral("Гайка М8#_")));
    EXPECT_EQ(editor->button(QStringLiteral("SaveBtn"))->text(), QStringLiteral("Save"));
    EXPECT_EQ(editor->button(QStringLiteral("CloseBtn"))->text(), QStringLiteral("Close"));
    EXPECT_EQ(editor->button(QStringLiteral("BtnAddExist"))->text(), QStringLiteral("Add"));
    EXPECT_EQ(editor->button(QStringLiteral("BtnDelExist"))->text(), QStringLiteral("Remove"));
    editor->BtnAddExistClick();
    ASSERT_NE(editor->chooser(), nullptr);
    // The chooser's buttons are found by their object names.
    EXPECT_EQ(editor->chooser()->findChild<QPushButton *>(QStringLiteral("Button1"))->text(), QStringLiteral("Add"));
    EXPECT_EQ(editor->chooser()->findChild<QPushButton *>(QStringLiteral("Button2"))->text(), QStringLiteral("Cancel"));
}

} // namespace
