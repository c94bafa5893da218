// The item editor among the other windows: where it opens, its keys, the tree's edits while it
// is open, and what the new-characteristic dialog keeps between runs.

#include "browser/catalog_tree_model.h"
#include "browser/windows/main.h"
#include "editing/item_occurrences.h"
#include "editing/windows/characteristics_model.h"
#include "editing/windows/item_editor_launcher.h"
#include "editing/windows/item_spec_editor.h"
#include "editing/windows/kept_window_place.h"
#include "editing/windows/new_characteristic_dialog.h"
#include "editing/windows/tree_editing.h"
#include "platform/form_storage.h"
#include "samples/demo_workspace.h"
#include "store/store.h"
#include "pick_catalog.h"
#include "temp_workspace.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace ecat;
using browser::MainCommand;
using browser::TfmMain;
using editing::TfrmSpec;

namespace {

// keptWindowPlace takes the kept place, window size, frame margins, screen and fallback, in that
// order.
TEST(KeptWindowPlace, AKeptPlaceComesBackExactlyAndWhollyOnTheScreen)
{
    const QRect screen(0, 0, 1280, 1024);
    const QSize size(700, 560);
    // The frame makes the outer window 702 by 585. For a kept y of 449, 449 + 560 + 25 passes
    // 1024, so y becomes 439; for x 1000, 1000 + 702 passes 1280, so x becomes 578.
    const QMargins frame(1, 24, 1, 1);
    const QPoint centre(290, 232);
    const struct {
        const char *what;
        std::optional<QPoint> kept;
        QPoint place;
    } cases[] = {
        {"never kept: the fallback", std::nullopt, centre},
        {"kept inside: exactly there", QPoint(244, 300), QPoint(244, 300)},
        {"kept low: raised until the buttons show", QPoint(244, 449), QPoint(244, 1024 - 560 - 25)},
        {"kept past the right edge: pulled in", QPoint(1000, 10), QPoint(1280 - 702, 10)},
        {"kept above the screen: moved down", QPoint(10, -5), QPoint(10, 0)},
        {"kept on a screen that is gone: the fallback", QPoint(3000, 2000), centre},
    };
    // A place wholly off the screen goes back to the fallback instead of being clamped.
    for (const auto &c : cases)
        EXPECT_EQ(editing::keptWindowPlace(c.kept, size, frame, screen, centre), c.place) << c.what;
}

// The demo catalog in author mode with the tree editor and the real item editor; questions and
// messages are answered here.
class ItemEditorSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The working directory is restored in TearDown.
        previous = QDir::currentPath();
        samples::createDemoWorkspace(folder.file(QStringLiteral("demo")));
        QDir::setCurrent(folder.file(QStringLiteral("demo")));
        TfmMain::Options options;
        // Author mode, so the tree's edit commands are available.
        options.viewerMode = false;
        options.programFolder = QDir::currentPath();
        // Kept window places and dialog texts are written to this folder, which the tests read
        // back.
        options.formStorageFolder = config.path();
        window = std::make_unique<TfmMain>(store, options);
        window->setMessageSink([this](const QString &text) { messages << text; });
        // Opening a catalog picks Tree001 without showing a dialog.
        window->setCatalogDialogs(std::make_unique<test::PickCatalog>(QStringLiteral("Tree001")));
        treeEditing = new editing::TreeEditing(*window);
        // Every question from the tree editing is answered yes.
        treeEditing->setQuestion([](const QString &, const QString &) { return true; });
        window->show();
        // Events are processed so the window is showing before the catalog opens.
        QCoreApplication::processEvents();
        window->runCommand(MainCommand::OpenCatalog);
    }
    void TearDown() override
    {
        // An editor left open is closed with both possible questions answered yes.
        if (TfrmSpec *editor = answered()) {
            answers = {true, true};
            editor->close();
        }
        // Closed windows are destroyed before the main window goes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        window.reset();
        QDir::setCurrent(previous);
    }

    // The open editor with its questions and messages recorded.
    TfrmSpec *answered()
    {
        TfrmSpec *editor = editing::currentItemEditor();
        if (!editor)
            return nullptr;
        // The hooks are message, question and new-characteristic dialog; a question takes the next
        // queued answer and counts as Cancel when none is left.
        editor->setDialogs({[this](const QString &text) { messages << text; },
                            [this](const QString &text) {
                                questions << text;
                                return !answers.isEmpty() && answers.takeFirst();
                            },
                            [] { return std::optional<editing::NewCharacteristic>(); }});
        return editor;
    }
    TfrmSpec *edit(int child)
    {
        // The row is selected first, as the Edit command would find it.
        window->selectChild(child);
        editing::showItemEditor(*window, {child, false, false});
        // The editor opens only once events are processed.
        QCoreApplication::processEvents();
        return answered();
    }
    int childOf(const QString &key) { return editing::occurrenceRows(store, tree(), key).value(0).child; }
    QString tree() const { return window->state().tables.tree; }
    // Counts the rows of the open catalog's tree table.
    int rows() { return store.scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(tree())).toInt(); }
    bool enabled(MainCommand command) const { return window->commandAction(command)->isEnabled(); }
    void settle()
    {
        QCoreApplication::processEvents();
        // A closed editor is deleted later, so the deferred deletes are flushed here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    test::TempFolder folder;
    test::TempFolder config;
    QString previous;
    store::Store store;
    std::unique_ptr<TfmMain> window;
    editing::TreeEditing *treeEditing = nullptr;
    QStringList messages;
    QStringList questions;
    QList<bool> answers;
};

TEST_F(ItemEditorSessionTest, TheTreesEditsAreDisabledWhileTheEditorIsOpenHoweverItWasOpened)
{
    const MainCommand edits[] = {MainCommand::AddFirstLevel, MainCommand::AddSubLevel, MainCommand::DeleteLevel};
    for (const MainCommand command : edits)
        ASSERT_TRUE(enabled(command));
    const int nut = childOf(QStringLiteral("Гайка М8#_"));
    // "Редактировать" opens the editor this way.
    TfrmSpec *editor = edit(nut); // as "Редактировать" opens it
    for (const MainCommand command : edits)
        EXPECT_FALSE(enabled(command));
    EXPECT_FALSE(window->toolButton(QStringLiteral("BtnAdd"))->isEnabled());
    EXPECT_FALSE(window->toolButton(QStringLiteral("SpdBtnDrag"))->isEnabled());

    // The Delete key in the tree does nothing meanwhile.
    const int before = rows();
    // The key goes to the tree itself, so a handler there would fire if it were active.
    window->tree()->setFocus();
    QTest::keyClick(window->tree(), Qt::Key_Delete);
    EXPECT_EQ(rows(), before);

    // Nothing was changed, so the editor closes without a question.
    EXPECT_TRUE(editor->close());
    settle();
    for (const MainCommand command : edits)
        EXPECT_TRUE(enabled(command));
    EXPECT_TRUE(window->toolButton(QStringLiteral("SpdBtnDrag"))->isEnabled());

    // Adding opens the editor on the new row: the edits wait again.
    window->runCommand(MainCommand::AddSubLevel);
    ASSERT_NE(answered(), nullptr);
    EXPECT_FALSE(enabled(MainCommand::AddFirstLevel));
}

TEST_F(ItemEditorSessionTest, AddAsksTheOpenEditorFirstAndWritesNothingWhenItStays)
{
    const int nut = childOf(QStringLiteral("Гайка М8#_"));
    window->selectChild(nut);
    // Writes a new row and opens the editor on it with an empty name.
    window->runCommand(MainCommand::AddFirstLevel);
    TfrmSpec *editor = answered();
    ASSERT_NE(editor, nullptr);
    const int added = editor->child();
    editor->field(QStringLiteral("DBName"))->setText(QStringLiteral("Шайба 8"));
    // Leaving the field makes the typed name an unsaved change.
    editor->DBName_1Exit();
    const int before = rows();

    // The add reached in code, past the disabled controls: Cancel keeps the editor and the tree.
    treeEditing->Add1Click();
    EXPECT_EQ(questions, QStringList{TfrmSpec::closeUnsavedQuestion()});
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(editing::currentItemEditor(), editor);
    EXPECT_EQ(editor->child(), added);

    // OK: the unsaved new row goes, and only then the next one is written (it may take the
    // number that row had).
    answers = {true};
    // QPointer becomes null once the first editor is deleted.
    const QPointer<TfrmSpec> first(editor);
    treeEditing->Add1Click();
    settle();
    EXPECT_TRUE(first.isNull());
    // The count is unchanged because the unsaved row was removed before the new one was written.
    EXPECT_EQ(rows(), before);
    // Only the newly added row has no name.
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE NameSys IS NULL OR NameSys = ''").arg(tree())).toInt(),
              1);
    ASSERT_NE(editing::currentItemEditor(), nullptr);
    EXPECT_TRUE(editing::currentItemEditor()->field(QStringLiteral("DBName"))->text().isEmpty());
}

TEST_F(ItemEditorSessionTest, EscClosesWithTheQuestionsAndEnterInAFieldSaves)
{
    const int nut = childOf(QStringLiteral("Гайка М8#_"));
    TfrmSpec *editor = edit(nut);
    QLineEdit *nameEn = editor->field(QStringLiteral("DBNameEn"));
    nameEn->setFocus();
    nameEn->setText(QStringLiteral("Nut M8 zinc"));
    editor->DBName_1Exit();

    // The answer queue is empty, so the close question gets Cancel and the editor stays.
    QTest::keyClick(nameEn, Qt::Key_Escape); // Cancel: stays
    EXPECT_EQ(questions, QStringList{TfrmSpec::closeUnsavedQuestion()});
    EXPECT_TRUE(editor->isVisible());

    QTest::keyClick(nameEn, Qt::Key_Return);
    EXPECT_TRUE(editor->saved());
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT NameSysEn FROM \"%1\" WHERE Child = %2").arg(tree()).arg(nut)).toString(),
              QStringLiteral("Nut M8 zinc"));

    // After a save nothing is unsaved, so no second question is asked.
    QTest::keyClick(editor->field(QStringLiteral("DBName")), Qt::Key_Escape); // saved: closes without asking
    EXPECT_EQ(questions.size(), 1);
    EXPECT_FALSE(editor->isVisible());
}

// What Qt warns about while a test runs.
QStringList &warnings()
{
    // A static list, because the message handler must be a plain function and its lambda can
    // capture nothing.
    static QStringList list;
    return list;
}

TEST_F(ItemEditorSessionTest, AValueTypedInTheGridIsStoredAndTheNextRowBecomesCurrentWithoutAWarning)
{
    TfrmSpec *editor = edit(childOf(QStringLiteral("Блок цилиндров#245-0000110")));
    editor->show();
    QTableView *grid = editor->grid();
    // Row 1 must have a row after it for the current-row check.
    ASSERT_GE(grid->model()->rowCount(), 3);
    const QModelIndex cell = grid->model()->index(1, editing::CharacteristicsModel::Znach);
    grid->setFocus();
    grid->setCurrentIndex(cell);
    // The in-place editor takes focus, which is how it is found below.
    grid->edit(cell);
    auto *cellEditor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(cellEditor, nullptr);
    warnings().clear();
    // Only warnings raised during the commit are collected; the previous handler comes back
    // afterwards.
    const QtMessageHandler previousHandler = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
        warnings() << text;
    });
    cellEditor->setText(QStringLiteral("95 кг"));
    QTest::keyClick(cellEditor, Qt::Key_Return);
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents(); // the commit and what follows it are queued
    qInstallMessageHandler(previousHandler);
    EXPECT_TRUE(warnings().isEmpty()) << warnings().join(u'\n').toStdString();
    EXPECT_EQ(editor->characteristics()->rows()[1].value, QStringLiteral("95 кг"));
    // Return moved the current cell to the next row.
    EXPECT_EQ(grid->currentIndex().row(), 2);
    EXPECT_TRUE(questions.isEmpty());
}

TEST_F(ItemEditorSessionTest, TheEditorOpensWhereItWasLeftRunAfterRun)
{
    const int nut = childOf(QStringLiteral("Гайка М8#_"));
    TfrmSpec *editor = edit(nut);
    // Wherever the screen lets it be: a kept place is pulled onto the screen, so the place left
    // is taken from where the editor stands.
    editor->move(editor->pos() + QPoint(0, editor->pos().y() >= 20 ? -20 : 0));
    const QPoint place = editor->pos();
    EXPECT_TRUE(editor->close());
    settle();
    // Read through a new FormStorage on the config folder, as another run would read it.
    const std::optional<QRect> kept = platform::FormStorage(config.path()).loadGeometry(QStringLiteral("frmSpec"));
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->topLeft(), place) << "the frame's place is kept, as move() takes it";
    // Three reopenings check that the place holds each time, not just once.
    for (int run = 0; run < 3; ++run) {
        editor = edit(nut);
        EXPECT_EQ(editor->pos(), place) << run;
        EXPECT_TRUE(editor->close());
        settle();
    }
}

TEST_F(ItemEditorSessionTest, ARowThatIsGoneIsToldInTheInterfacesLanguage)
{
    // Row 4242 is not in the tree, so no editor opens and a message names the tree table.
    editing::showItemEditor(*window, {4242, false, false});
    EXPECT_EQ(editing::currentItemEditor(), nullptr);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Строки 4242 нет в таблице %1.").arg(tree())});
}

TEST_F(ItemEditorSessionTest, TheNewCharacteristicDialogOffersItsLastNamesAfterARestart)
{
    {
        // The dialog writes its texts to the form storage when it goes out of scope.
        editing::TfrmNewPar dialog(store, config.path());
        dialog.nameEdit()->setText(QStringLiteral("Твёрдость"));
        dialog.nameEnEdit()->setText(QStringLiteral("Hardness"));
    }
    // Another run reads the form storage file, not what this process remembers.
    const platform::FormStorage storage(config.path());
    EXPECT_EQ(storage.loadText(QStringLiteral("frmNewPar"), QStringLiteral("EdtNamePar.Text")), QStringLiteral("Твёрдость"));
    // Changing the file directly shows that the next dialog reads it and not memory.
    storage.saveText(QStringLiteral("frmNewPar"), QStringLiteral("EdtNameParEn.Text"), QStringLiteral("Hardness HB"));
    editing::TfrmNewPar next(store, config.path());
    EXPECT_EQ(next.nameEdit()->text(), QStringLiteral("Твёрдость"));
    EXPECT_EQ(next.nameEnEdit()->text(), QStringLiteral("Hardness HB"));
}

} // namespace
