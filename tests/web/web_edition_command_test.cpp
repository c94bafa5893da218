// The web edition's menu entry on the main window offscreen, and the edition's folder rule:
// written whole, never over a folder that holds something else.

#include "catalog/catalog_register.h"
#include "browser/windows/main.h"
#include "samples/demo_workspace.h"
#include "store/store.h"
#include "store/store_error.h"
#include "main_window_fixture.h"
#include "temp_workspace.h"
#include "web/web_edition.h"
#include "web/windows/web_edition_command.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <gtest/gtest.h>

using namespace ecat;
using browser::MainCommand;
using browser::TfmMain;

namespace {

// Each test gets a fresh demo workspace inside its own temporary folder, plus a main window in
// editor mode with the web edition command attached to it.
class WebEditionWindow : public test::MainWindowTest {
protected:
    void SetUp() override
    {
        samples::createDemoWorkspace(workspace);
        TfmMain::Options options;
        options.viewerMode = false;
        // The test keeps no pointer to the command; it reaches the command's menu entry through
        // the window's export menu.
        new web::WebEditionCommand(makeWindow(workspace, options));
        window->show();
        // Pending events are processed so the shown window is settled before its menus and actions
        // are inspected.
        QCoreApplication::processEvents();
    }

    // This member must stay declared before workspace, whose initializer calls folder.file.
    // Members initialize in declaration order, so swapping the two would call file() on an
    // unconstructed folder.
    test::TempFolder folder;
    QString workspace = folder.file(QStringLiteral("ws"));
};

TEST_F(WebEditionWindow, EntryFollowsTheElectronicEditionInTheExportMenu)
{
    QMenu *menu = window->commandAction(MainCommand::ExportMenu)->menu();
    ASSERT_NE(menu, nullptr);
    const QList<QAction *> actions = menu->actions();
    QAction *electronic = window->commandAction(MainCommand::ElectronicCatalog);
    const qsizetype at = actions.indexOf(electronic);
    ASSERT_GE(at, 0);
    // The entry must sit directly after the electronic catalog action, so index at + 1 has to
    // exist before it is read.
    ASSERT_LT(at + 1, actions.size());
    QAction *entry = actions[at + 1];
    EXPECT_EQ(entry->objectName(), QStringLiteral("mnuWebKatalog"));
    EXPECT_EQ(entry->text(), QStringLiteral("Web-каталог..."));
    // The entry mirrors the electronic catalog action: disabling it disables the entry, and hiding
    // it hides the entry.
    electronic->setEnabled(false);
    EXPECT_FALSE(entry->isEnabled());
    electronic->setEnabled(true);
    electronic->setVisible(false);
    EXPECT_FALSE(entry->isVisible());
}

TEST_F(WebEditionWindow, EditionReplacesOnlyAnEarlierEdition)
{
    const QList<catalog::CatalogEntry> catalogs = catalog::listCatalogs(window->store());
    ASSERT_FALSE(catalogs.isEmpty());

    // A folder holding something else is left as it was.
    const QString foreign = folder.file(QStringLiteral("documents"));
    folder.write(QStringLiteral("documents/letter.txt"), "keep me");
    // Publishing into a folder that holds an unrelated file must throw StoreError and leave
    // letter.txt as the folder's only file.
    EXPECT_THROW(web::publishWebEdition(window->store(), workspace, {catalogs.first()}, foreign, false), store::StoreError);
    EXPECT_EQ(QDir(foreign).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{QStringLiteral("letter.txt")});

    // An earlier edition is replaced whole: what was only in it is gone; nothing is left beside it.
    const QString out = folder.file(QStringLiteral("web"));
    const web::WebOutcome first = web::publishWebEdition(window->store(), workspace, catalogs, out, false);
    EXPECT_EQ(first.catalogs, catalogs.size());
    EXPECT_GT(first.pictures, 0);
    EXPECT_TRUE(QFile::exists(out + QStringLiteral("/index.html")));
    folder.write(QStringLiteral("web/stale.txt"), "old");
    // This second publish passes true as the last argument, over the earlier edition. stale.txt
    // must disappear, and the data file t0.js must exist for the first catalog's tree table.
    web::publishWebEdition(window->store(), workspace, {catalogs.first()}, out, true);
    EXPECT_FALSE(QFile::exists(out + QStringLiteral("/stale.txt")));
    EXPECT_TRUE(QFile::exists(out + QStringLiteral("/data/") + catalogs.first().tables.tree + QStringLiteral("/t0.js")));
    // Hidden entries are listed too, so any leftover temporary or backup folder beside the edition
    // would fail this check; only the three folders the test made may remain.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("documents"), QStringLiteral("web"), QStringLiteral("ws")}));
}

} // namespace
