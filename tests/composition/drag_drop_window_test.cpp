#include "catalog/catalog_lifecycle.h"
#include "browser/catalog_tree_model.h"
#include "browser/windows/hotspot_layer.h"
#include "browser/windows/main.h"
#include "composition/composition_texts.h"
#include "composition/windows/composition_command.h"
#include "composition/windows/drag_drop.h"
#include "main_window_fixture.h"
#include "samples/demo_workspace.h"
#include "store/store.h"
#include "temp_workspace.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace ecat;
using browser::MainCommand;
using browser::TfmMain;
using composition::TfrmDragDrop;

namespace {

// The main window in author mode on a workspace, with the composition command installed; the
// editor is driven instead of being shown modally.
class DragDropWindowTest : public test::MainWindowTest {
protected:
    void open(const QString &programFolder, const QString &catalog)
    {
        TfmMain::Options options;
        options.viewerMode = false;
        command = new composition::CompositionCommand(makeWindow(programFolder, options, catalog));
        window->show();
        QCoreApplication::processEvents();
        if (!catalog.isEmpty())
            window->runCommand(MainCommand::OpenCatalog);
    }
    // Sends a drop of a source row onto the target tree at a point of its viewport.
    static void drop(TfrmDragDrop &editor, int sourceChild, QPoint at)
    {
        QMimeData mime;
        mime.setData(composition::SourceTreeView::kMimeType, QByteArray::number(sourceChild));
        // The drop goes to the widget that took the drag's entry.
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(editor.targetTree()->viewport(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent event(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(editor.targetTree()->viewport(), &event);
    }
    static QStringList comboTexts(QComboBox *combo)
    {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemData(i).toString();
        return texts;
    }

    test::TempFolder folder;
    composition::CompositionCommand *command = nullptr;
};

TEST_F(DragDropWindowTest, WithOneCatalogTheEditorDoesNotOpen)
{
    test::TempWorkspace workspace;
    {
        store::Store writer;
        writer.connect(workspace.dataFolder());
        catalog::createCatalog(writer, QStringLiteral("Один"), QStringLiteral("One"));
    }
    open(workspace.path(), QString());
    bool shown = false;
    command->setShowEditor([&](TfrmDragDrop &) { shown = true; });
    window->runCommand(MainCommand::Composition);
    EXPECT_FALSE(shown);
    EXPECT_EQ(messages, QStringList({composition::kTooFewCatalogsText}));
}

TEST_F(DragDropWindowTest, DroppingCopiesIntoTheTargetAndTheOpenTreeShowsIt)
{
    samples::createDemoWorkspace(folder.file(QStringLiteral("demo")));
    open(folder.file(QStringLiteral("demo")), QStringLiteral("Tree001"));
    const int shownBefore = window->treeModel()->tree().displayOrder().size();
    int largest = -1;
    for (const browser::TreeRow &row : window->treeModel()->tree().rows())
        largest = std::max(largest, row.child);
    // The first copy takes the numbers after the largest, the second the one after those.
    const int branch = store.scalar(QStringLiteral("SELECT COUNT(*) FROM Tree002 WHERE Child = 1 OR Parent = 1")).toInt();
    const int secondCopy = largest + 1 + branch;
    bool shown = false;
    command->setShowEditor([&](TfrmDragDrop &editor) {
        shown = true;
        editor.setMessageSink([this](const QString &text) { messages << text; });
        EXPECT_EQ(editor.windowTitle(), composition::kCompositionCaption);
        EXPECT_EQ(editor.size(), QSize(800, 717));
        // The first catalog is the target; the others are offered as sources, none chosen yet.
        EXPECT_EQ(comboTexts(editor.targetCombo()), QStringList({"Tree001", "Tree002", "Tree003"}));
        EXPECT_EQ(comboTexts(editor.sourceCombo()), QStringList({"Tree002", "Tree003"}));
        EXPECT_EQ(editor.sourceCombo()->currentIndex(), -1);
        editor.sourceCombo()->setCurrentIndex(0);
        editor.CmbBxSourceChange();
        ASSERT_TRUE(editor.sourceIndexOf(1).isValid());
        // A press and move on a source row starts a drag only when the row allows one.
        EXPECT_TRUE(editor.sourceTree()->model()->flags(editor.sourceIndexOf(1)) & Qt::ItemIsDragEnabled);
        EXPECT_FALSE(editor.targetTree()->model()->flags(editor.targetIndexOf(0)) & Qt::ItemIsDragEnabled);

        // Onto a node: the copy goes under it with the next number.
        editor.show();
        editor.targetTree()->expandAll();
        QCoreApplication::processEvents();
        const QModelIndex node = editor.targetIndexOf(0);
        drop(editor, 1, editor.targetTree()->visualRect(node).center());
        EXPECT_EQ(editor.targetChildAt(editor.targetTree()->currentIndex()), std::optional<int>(0));
        const QModelIndex copy = editor.targetIndexOf(largest + 1);
        ASSERT_TRUE(copy.isValid());
        EXPECT_EQ(editor.targetChildAt(copy.parent()), std::optional<int>(0));

        // Onto empty space: at the top level.
        editor.targetTree()->collapseAll();
        drop(editor, 2, QPoint(5, editor.targetTree()->viewport()->height() - 3));
        const QModelIndex top = editor.targetIndexOf(secondCopy);
        ASSERT_TRUE(top.isValid());
        EXPECT_FALSE(top.parent().isValid());

        // Deleting asks first; No keeps the rows, Yes takes the branch.
        editor.targetTree()->setCurrentIndex(copy);
        editor.targetTree()->selectionModel()->select(copy, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        editor.setConfirmation([](const QString &) { return false; });
        editor.BtnDeleteClick();
        EXPECT_TRUE(editor.targetIndexOf(largest + 1).isValid());
        editor.setConfirmation([](const QString &) { return true; });
        editor.BtnDeleteClick();
        EXPECT_FALSE(editor.targetIndexOf(largest + 1).isValid());
        EXPECT_FALSE(editor.targetIndexOf(largest + branch).isValid());
    });
    window->runCommand(MainCommand::Composition);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    // The main tree shows the second copy and no longer the deleted first one.
    EXPECT_FALSE(window->treeModel()->indexOfChild(largest + 1).isValid());
    EXPECT_TRUE(window->treeModel()->indexOfChild(secondCopy).isValid());
    EXPECT_EQ(window->treeModel()->tree().displayOrder().size(), shownBefore + 1);
}

TEST_F(DragDropWindowTest, CopiedHotspotsSelectTheCopiedParts)
{
    samples::createDemoWorkspace(folder.file(QStringLiteral("demo")));
    open(folder.file(QStringLiteral("demo")), QStringLiteral("Tree001"));
    int largest = -1;
    for (const browser::TreeRow &row : window->treeModel()->tree().rows())
        largest = std::max(largest, row.child);
    command->setShowEditor([&](TfrmDragDrop &editor) {
        editor.sourceCombo()->setCurrentIndex(0); // the engine catalog
        editor.CmbBxSourceChange();
        ASSERT_TRUE(editor.dropOnto(1, 0));
    });
    window->runCommand(MainCommand::Composition);
    // A copied part shows its copied assembly's drawing; each label leads to a copied row.
    window->selectChild(largest + 2);
    browser::HotspotLayer *hotspots = window->hotspots();
    ASSERT_FALSE(hotspots->positions().isEmpty());
    for (int i = 0; i < hotspots->positions().size(); ++i) {
        hotspots->clickLabel(i);
        const std::optional<int> selected = window->state().node.child;
        ASSERT_TRUE(selected.has_value());
        EXPECT_GT(*selected, largest) << i;
        EXPECT_EQ(window->state().node.fnn, hotspots->positions()[i].itemKey) << i;
    }
}

TEST_F(DragDropWindowTest, ChoosingAnotherTargetOffersTheOthersAsSources)
{
    samples::createDemoWorkspace(folder.file(QStringLiteral("demo")));
    open(folder.file(QStringLiteral("demo")), QString());
    command->setShowEditor([&](TfrmDragDrop &editor) {
        editor.sourceCombo()->setCurrentIndex(1);
        editor.CmbBxSourceChange();
        EXPECT_TRUE(editor.source().has_value());
        editor.targetCombo()->setCurrentIndex(1);
        editor.CmbBxTargetChange();
        EXPECT_EQ(editor.target()->tables.tree, QStringLiteral("Tree002"));
        EXPECT_EQ(comboTexts(editor.sourceCombo()), QStringList({"Tree001", "Tree003"}));
        EXPECT_FALSE(editor.source().has_value());
        EXPECT_EQ(editor.sourceTree()->model()->rowCount(), 0);
        // Nothing to copy from without a source.
        EXPECT_FALSE(editor.dropOnto(0, std::nullopt));
    });
    window->runCommand(MainCommand::Composition);
}

} // namespace
