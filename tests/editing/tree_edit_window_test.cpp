/*
 * Runs a real main window over a private copy of the demo workspace, with TreeEditing installed on
 * it. The confirmation question, the item editor and the message box are replaced by lambdas that
 * record their calls, and the question returns the `answer` field so tests can choose it. Helpers
 * find rows by Child number through the model, click and drag them with real mouse events, and
 * read the database with SQL. Tests check the model and the database side by side, and count
 * modelReset signals to prove that edits update rows in place without reloading the tree.
 */
#include "catalog/catalog_lifecycle.h"
#include "browser/catalog_tree_model.h"
#include "browser/windows/main.h"
#include "editing/sibling_order.h"
#include "editing/windows/tree_editing.h"
#include "samples/demo_workspace.h"
#include "store/store.h"
#include "pick_catalog.h"
#include "temp_workspace.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QMouseEvent>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace ecat;
using browser::MainCommand;
using browser::TfmMain;

namespace {

const QString kLubrication = QStringLiteral("Система смазки#245-0000310");
const QString kBolt = QStringLiteral("Болт М8х20#_");

// The demo catalog in a shown main window with the tree editor installed; the questions, the
// item editor and the messages are recorded instead of shown. The lubrication system (22)
// occurs a second time (1000, under the engine) with its bolt (1001) and a washer under that.
class TreeEditWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The current directory is saved because useCopy changes it and TearDown must put it back.
        previous = QDir::currentPath();
        useCopy(QStringLiteral("ws"));
    }
    // Each window edits a copy of the demo workspace of its own.
    void useCopy(const QString &name)
    {
        // Each name gives a separate folder, so each window in a loop starts from fresh demo data.
        workspace = config.file(name);
        samples::createDemoWorkspace(workspace);
        QDir::setCurrent(workspace);
    }
    void TearDown() override
    {
        // The window is destroyed before the directory is restored, while the workspace it uses is
        // still current.
        window.reset();
        QDir::setCurrent(previous);
    }

    void openWindow(bool viewerMode, const QString &catalog = QStringLiteral("Tree001"))
    {
        TfmMain::Options options;
        options.programFolder = workspace;
        options.formStorageFolder = config.path();
        options.viewerMode = viewerMode;
        window = std::make_unique<TfmMain>(store, options);
        window->setMessageSink([this](const QString &text) { messages << text; });
        window->setCatalogDialogs(std::make_unique<test::PickCatalog>(catalog));
        editing = new editing::TreeEditing(*window);
        editing->setQuestion([this](const QString &caption, const QString &text) {
            questions << caption + QLatin1Char('|') + text;
            // The recorded question returns whatever `answer` holds, so a test can choose Cancel
            // or OK.
            return answer;
        });
        editing->setEditorLauncher([this](TfmMain &, const editing::ItemEditorRequest &request) { editors << request; });
        window->resize(1200, 800);
        window->show();
        window->activateWindow();
        // The window has to be active before key presses and mouse clicks will reach the tree.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // PickCatalog answers the open-catalog dialog with `catalog`.
        window->runCommand(MainCommand::OpenCatalog);
        QCoreApplication::processEvents();
        // The signal is connected after the catalog has loaded, so `resets` counts only reloads
        // caused by edits.
        QObject::connect(model(), &QAbstractItemModel::modelReset, [this] { ++resets; });
    }

    // Writes directly into the workspace database: a second lubrication-system row 1000 under row
    // 0 with SortPoz 9, its bolt 1001, a washer 1002, and a picture link for the washer. It has to
    // run before openWindow so that the model loads these rows.
    void addSecondOccurrence()
    {
        store::Store direct;
        direct.connect(QDir(workspace).filePath(QStringLiteral("Baza/Item/Baza")));
        for (const QVariantList &row : {QVariantList{1000, 0, "Система смазки", kLubrication, 9},
                                        QVariantList{1001, 1000, "Болт М8х20", kBolt, 0},
                                        QVariantList{1002, 1001, "Шайба", "Шайба#_", 0}})
            direct.insertRow(QStringLiteral("Tree001"),
                             {QStringLiteral("Child"), QStringLiteral("Parent"), QStringLiteral("NameSys"),
                              QStringLiteral("FNN"), QStringLiteral("SortPoz")},
                             row);
        direct.insertRow(QStringLiteral("RisDocLink001"), {QStringLiteral("ChildD"), QStringLiteral("FNNRDL")},
                         {1002, QStringLiteral("Шайба#_")});
    }

    QTreeView *tree() const { return window->tree(); }
    browser::CatalogTreeModel *model() const { return window->treeModel(); }
    int current() const { return model()->childAt(tree()->currentIndex()); }
    void makeCurrent(int child)
    {
        const QModelIndex index = model()->indexOfChild(child);
        // All ancestors are expanded so the row has a visible rectangle to click on.
        for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
            tree()->expand(up);
        tree()->scrollTo(index);
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, tree()->visualRect(index).center());
        ASSERT_EQ(current(), child);
    }
    int count(const QString &sql) { return store.scalar(sql).toInt(); }
    QList<int> shownUnder(int parent)
    {
        QList<int> children;
        const QModelIndex index = parent == -1 ? QModelIndex() : model()->indexOfChild(parent);
        for (int r = 0; r < model()->rowCount(index); ++r)
            children << model()->childAt(model()->index(r, 0, index));
        return children;
    }
    QList<int> storedUnder(int parent)
    {
        QList<int> children;
        // "SortPoz IS NOT NULL" sorts false before true, so rows without SortPoz come first,
        // matching the display order.
        QSqlQuery q = store.exec(QStringLiteral("SELECT Child FROM Tree001 WHERE Parent = %1 ORDER BY SortPoz IS NOT NULL, "
                                                "SortPoz, Child")
                                     .arg(parent));
        while (q.next())
            children << q.value(0).toInt();
        return children;
    }
    void mouse(QEvent::Type type, const QPoint &at, Qt::MouseButtons buttons)
    {
        // A move event carries no triggering button, while `buttons` still reports the left button
        // as held.
        QMouseEvent event(type, at, tree()->viewport()->mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(tree()->viewport(), &event);
    }
    void drag(int from, int onto)
    {
        const QPoint start = tree()->visualRect(model()->indexOfChild(from)).center();
        const QPoint end = tree()->visualRect(model()->indexOfChild(onto)).center();
        mouse(QEvent::MouseButtonPress, start, Qt::LeftButton);
        // The pointer passes through the midpoint before reaching the target, then the release is
        // sent at the target.
        mouse(QEvent::MouseMove, (start + end) / 2, Qt::LeftButton);
        mouse(QEvent::MouseMove, end, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, end, Qt::NoButton);
        QCoreApplication::processEvents();
    }

    test::TempFolder config;
    QString workspace;
    store::Store store;
    std::unique_ptr<TfmMain> window;
    editing::TreeEditing *editing = nullptr;
    bool answer = true;
    QStringList messages;
    QStringList questions;
    QList<editing::ItemEditorRequest> editors;
    int resets = 0;
    QString previous;
};

TEST_F(TreeEditWindowTest, AddingBesideAndUnderShowsTheRowInPlaceAndOpensTheEditor)
{
    openWindow(false);
    makeCurrent(23); // a part of the lubrication system
    tree()->expand(model()->indexOfChild(12));
    // A persistent index on an unrelated row stays valid only if the model is not reset by the
    // edit.
    const QPersistentModelIndex elsewhere(model()->indexOfChild(13));

    // AddFirstLevel adds a sibling of the current row under its parent 22, taking the next key,
    // 143.
    window->runCommand(MainCommand::AddFirstLevel);
    const int sibling = current();
    EXPECT_EQ(sibling, 143);
    EXPECT_EQ(model()->tree().rows()[model()->rowIndexAt(tree()->currentIndex())].parent, 22) << "beside, not a root";
    EXPECT_EQ(shownUnder(22).front(), sibling);
    EXPECT_TRUE(tree()->selectionModel()->isRowSelected(tree()->currentIndex().row(), tree()->currentIndex().parent()));

    // AddSubLevel adds a child under the new current row, taking key 144, and expands it.
    window->runCommand(MainCommand::AddSubLevel);
    const int child = current();
    EXPECT_EQ(child, 144);
    EXPECT_EQ(shownUnder(sibling), QList<int>{child});
    EXPECT_TRUE(tree()->isExpanded(model()->indexOfChild(sibling)));

    ASSERT_EQ(editors.size(), 2);
    EXPECT_EQ(editors[0].child, sibling);
    EXPECT_TRUE(editors[0].newRow);
    EXPECT_FALSE(editors[0].subLevel);
    EXPECT_EQ(editors[1].child, child);
    EXPECT_TRUE(editors[1].subLevel);
    // Both new rows are stored without SortPoz, which is why they are shown first under their
    // parents.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Tree001 WHERE Child IN (143, 144) AND SortPoz IS NULL")), 2);
    EXPECT_EQ(resets, 0) << "the tree is never reloaded for an edit";
    EXPECT_TRUE(elsewhere.isValid());
    EXPECT_TRUE(tree()->isExpanded(model()->indexOfChild(12)));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

TEST_F(TreeEditWindowTest, AnEmptyCatalogTakesAFirstLevelRowOnly)
{
    {
        store::Store direct;
        direct.connect(QDir(workspace).filePath(QStringLiteral("Baza/Item/Baza")));
        // The inner block closes this direct connection before the window opens the same database.
        catalog::createCatalog(direct, QStringLiteral("Пустой"), QStringLiteral("Empty"));
    }
    openWindow(false, QStringLiteral("Пустой"));
    const QString tree = window->state().tables.tree;
    // An empty catalog has no current row to add under, so the command shows a message and opens
    // no editor.
    window->runCommand(MainCommand::AddSubLevel);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Необходимо создать ветвь первого уровня.")});
    EXPECT_TRUE(editors.isEmpty());
    window->runCommand(MainCommand::AddFirstLevel);
    window->runCommand(MainCommand::AddFirstLevel);
    EXPECT_EQ(shownUnder(-1), (QList<int>{0, 1}));
    // group_concat lists each row as Child:Parent; both rows are roots, with parent -1.
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT group_concat(Child || ':' || Parent) FROM \"%1\"").arg(tree)).toString(),
              QStringLiteral("0:-1,1:-1"));
}

TEST_F(TreeEditWindowTest, TheDeleteKeyAsksAndDeletesUnderEveryOccurrenceInEitherMode)
{
    for (const bool viewerMode : {true, false}) {
        SCOPED_TRACE(viewerMode ? "viewer mode" : "author mode");
        useCopy(viewerMode ? QStringLiteral("viewer") : QStringLiteral("author"));
        addSecondOccurrence();
        openWindow(viewerMode);
        makeCurrent(25); // the bolt of the lubrication system
        // Row 56 is the bolt under another assembly; its persistent index must survive the delete.
        const QPersistentModelIndex otherBolt(model()->indexOfChild(56));

        // Nothing selected: no question.
        tree()->clearSelection();
        // With nothing selected, the Delete key asks no question.
        QTest::keyClick(tree(), Qt::Key_Delete);
        EXPECT_TRUE(questions.isEmpty());
        makeCurrent(25);

        answer = false;
        QTest::keyClick(tree(), Qt::Key_Delete);
        EXPECT_EQ(questions, QStringList{QStringLiteral("Внимание !|Удалить выделенную ветвь, и ее содержимое?")});
        EXPECT_TRUE(model()->indexOfChild(25).isValid()) << "Cancel deletes nothing";

        answer = true;
        QTest::keyClick(tree(), Qt::Key_Delete);
        // Deleting bolt 25 also removes the other occurrence 1001 under lubrication row 1000 and
        // its washer 1002, while row 1000 itself stays.
        for (int gone : {25, 1001, 1002}) {
            EXPECT_FALSE(model()->indexOfChild(gone).isValid()) << gone;
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Tree001 WHERE Child = %1").arg(gone)), 0) << gone;
        }
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RisDocLink001 WHERE ChildD = 1002")), 0);
        EXPECT_TRUE(otherBolt.isValid()) << "the bolt under another assembly stays";
        EXPECT_TRUE(model()->indexOfChild(1000).isValid());
        EXPECT_EQ(resets, 0);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
        questions.clear();
        // The window is released before the next pass points the process at a new workspace copy.
        window.reset();
    }
}

TEST_F(TreeEditWindowTest, DeletingARootTakesItsWholeBranch)
{
    openWindow(false);
    makeCurrent(0);
    // The recursive CTE collects row 0 and every row below it.
    const QString branch = QStringLiteral("WITH RECURSIVE b(c) AS (SELECT 0 UNION SELECT t.Child FROM Tree001 t JOIN b ON t.Parent = b.c) ");
    const int roots = model()->rowCount();
    const int rows = count(QStringLiteral("SELECT COUNT(*) FROM Tree001"));
    const int inBranch = count(branch + QStringLiteral("SELECT COUNT(*) FROM b"));
    const int hotspots = count(QStringLiteral("SELECT COUNT(*) FROM ListPoz001"));
    // The branch must have picture links, or the later check for dangling links would prove
    // nothing.
    ASSERT_GT(count(branch + QStringLiteral("SELECT COUNT(*) FROM RisDocLink001 WHERE ChildD IN (SELECT c FROM b)")), 0);
    window->runCommand(MainCommand::DeleteLevel);
    EXPECT_EQ(model()->rowCount(), roots - 1);
    EXPECT_TRUE(tree()->selectionModel()->isSelected(tree()->currentIndex())) << "the next Delete acts on the new current row";
    EXPECT_FALSE(model()->indexOfChild(0).isValid());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Tree001")), rows - inBranch);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RisDocLink001 WHERE ChildD NOT IN (SELECT Child FROM Tree001)")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ListPoz001")), hotspots) << "hotspot rows stay";
    EXPECT_EQ(resets, 0);
}

TEST_F(TreeEditWindowTest, DraggingReordersSiblingsAfterRenumberingANewRow)
{
    openWindow(false);
    // External view is switched on first so the test can see that entering drag mode turns it off.
    window->commandAction(MainCommand::ExternalView)->setChecked(true);
    window->runCommand(MainCommand::ExternalView);
    makeCurrent(3);
    // With row 3 current, AddFirstLevel adds 143 as its sibling under row 1.
    window->runCommand(MainCommand::AddFirstLevel); // 143 under 1, without SortPoz
    ASSERT_EQ(shownUnder(1).front(), 143);

    QToolButton *dragButton = window->toolButton(QStringLiteral("SpdBtnDrag"));
    dragButton->click();
    ASSERT_TRUE(dragButton->isChecked());
    EXPECT_FALSE(window->commandAction(MainCommand::ExternalView)->isChecked()) << "side views go off";
    EXPECT_FALSE(window->toolButton(QStringLiteral("BtnVnVid"))->isChecked());

    // Under 1 now: 143, 2, 3, … 11; the press renumbers the tree, the drag moves the third
    // onto the first.
    const QList<int> before = shownUnder(1);
    // The press renumbers the whole tree because row 143 has no SortPoz; the drag then puts the
    // third child first.
    drag(before[2], before[0]);
    EXPECT_FALSE(editing::hasEmptySortPoz(store, QStringLiteral("Tree001")));
    QList<int> expected = before;
    expected.move(2, 0);
    EXPECT_EQ(shownUnder(1), expected);
    EXPECT_EQ(storedUnder(1), expected);
    EXPECT_EQ(current(), before[2]) << "the dragged row stays current";

    // Onto itself: nothing.
    drag(expected[1], expected[1]);
    EXPECT_EQ(shownUnder(1), expected);
    EXPECT_EQ(storedUnder(1), expected);

    // Drag mode off: a press browses again.
    dragButton->click();
    // Once drag mode is off, a click updates the window's current node again.
    makeCurrent(expected[3]);
    EXPECT_EQ(window->state().node.child, expected[3]);
    EXPECT_EQ(resets, 0);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

TEST_F(TreeEditWindowTest, TheAuthorsPopUpMenuHasItsSevenEntries)
{
    openWindow(false);
    makeCurrent(2);
    const QModelIndex index = model()->indexOfChild(2);
    // A right press opens the pop-up menu, whose entries the window records in lastPopupEntries.
    QTest::mousePress(tree()->viewport(), Qt::RightButton, {}, tree()->visualRect(index).center());
    EXPECT_EQ(window->lastPopupEntries(),
              (QStringList{QStringLiteral("Редактировать"), QStringLiteral("Создать первый уровень"),
                           QStringLiteral("Создать подуровень"), QStringLiteral("Удалить"),
                           QStringLiteral("Импорт из текстового файла"), QStringLiteral("Печать")}));
    // The edit entry opens the editor for the current row as an existing row, not a new one.
    editing->PpEditClick();
    ASSERT_EQ(editors.size(), 1);
    EXPECT_EQ(editors[0].child, 2);
    EXPECT_FALSE(editors[0].newRow);
}

} // namespace
