/*
 * Checks that the main window's hotspot labels follow changes made in the editing windows. SetUp
 * builds the demo workspace, makes it the current folder, opens the main window in author mode and
 * opens catalog Tree001 through PickCatalog; TearDown destroys the window and restores the
 * previous folder. The test selects a part whose assembly has a drawing with positions. It then
 * adds a position through the hotspot editor, expecting one more label, and detaches the drawing,
 * expecting the illustration to disappear.
 */
#include "browser/catalog_tree_model.h"
#include "browser/windows/hotspot_layer.h"
#include "browser/windows/main.h"
#include "editing/hotspot_positions.h"
#include "editing/windows/hotspot_editor.h"
#include "editing/windows/item_illustration_pages.h"
#include "pick_catalog.h"
#include "samples/demo_workspace.h"
#include "store/store.h"
#include "temp_workspace.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace ecat;

namespace {

// The demo workspace in the main window, author mode, on its first catalog.
class MainWindowRefreshTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved first so TearDown can return to it after the switch into the workspace.
        previous = QDir::currentPath();
        samples::createDemoWorkspace(folder.file(QStringLiteral("demo")));
        QDir::setCurrent(folder.file(QStringLiteral("demo")));
        browser::TfmMain::Options options;
        options.viewerMode = false;
        // The program folder is taken from the current path, so it has to follow setCurrent.
        options.programFolder = QDir::currentPath();
        options.formStorageFolder = config.path();
        window = std::make_unique<browser::TfmMain>(store, options);
        // Any message shown by the window is collected; the test expects none.
        window->setMessageSink([this](const QString &text) { messages << text; });
        window->setCatalogDialogs(std::make_unique<test::PickCatalog>(QStringLiteral("Tree001")));
        window->show();
        QCoreApplication::processEvents();
        window->runCommand(browser::MainCommand::OpenCatalog);
    }
    void TearDown() override
    {
        // Destroys widgets scheduled with deleteLater while the main window and store still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        window.reset();
        QDir::setCurrent(previous);
    }

    test::TempFolder folder;
    test::TempFolder config;
    QString previous;
    store::Store store;
    std::unique_ptr<browser::TfmMain> window;
    QStringList messages;
};

TEST_F(MainWindowRefreshTest, ThePositionsOfTheHotspotEditorAndADetachedDrawingShowWhenTheyChange)
{
    // Finds the lowest-numbered part whose parent has a link row with a drawing, and takes the
    // parent's names as the illustrated assembly.
    const schema::CatalogTables tables = window->state().tables;
    // A part whose assembly has a drawing with positions.
    QSqlQuery q = store.exec(QStringLiteral("SELECT T.Child, T.Parent, P.FNN, P.NameSys, P.Obozn FROM %1 T JOIN %1 P "
                                            "ON P.Child = T.Parent JOIN %2 L ON L.ChildD = P.Child AND L.NmRis IS NOT NULL "
                                            "ORDER BY T.Child LIMIT 1")
                                 .arg(tables.tree, tables.pictureLinks));
    ASSERT_TRUE(q.next());
    const int part = q.value(0).toInt();
    const editing::IllustratedItemNames assembly{q.value(1).toInt(), q.value(2).toString(), q.value(3).toString(),
                                                 q.value(4).toString(), {}, {}};
    // Selecting the part shows its parent's drawing, with its labels, in the main window.
    window->selectChild(part);
    ASSERT_TRUE(window->illustrationVisible());
    const int before = window->hotspots()->labelCount();
    ASSERT_GT(before, 0);

    // Parented to the main window but deleted by hand at the end.
    auto *pages = new editing::ItemIllustrationPages(window.get());
    // Messages go to the same sink; every yes/no question is answered yes and every text prompt
    // gets an empty string.
    pages->setPrompts({[this](const QString &text) { messages << text; }, [](const QString &) { return true; },
                       [](const QString &, const QString &) { return QString(); }});
    pages->setItem(store, tables, assembly);
    ASSERT_FALSE(pages->ownList().isEmpty());
    // Opens the single hotspot editor, which must stay above other windows.
    pages->BtnNaznachClick();
    editing::TfrmPoint *editor = editing::TfrmPoint::instance();
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->windowFlags() & Qt::WindowStaysOnTopHint);
    const editing::WorkTreeRow item = editor->workTree().value(1);
    // Adds position "99" at 5,5 to 40,40 on the assembly's first drawing, for the second row of
    // the editor's work tree.
    editing::addPosition(store, tables, {pages->ownList()[0].number, QStringLiteral("99"), item, 5, 5, 40, 40});
    // Closing the editor makes the main window reload its labels.
    editor->close();
    EXPECT_EQ(window->hotspots()->labelCount(), before + 1);

    // Detached with its positions: the main window no longer shows it.
    pages->Del_Pictures_btnClick();
    EXPECT_FALSE(window->illustrationVisible());
    delete pages;
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

} // namespace
