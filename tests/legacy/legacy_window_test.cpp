/*
 * Drives the legacy-catalog import command through the main window, with every dialog replaced by
 * a lambda that records what was asked and answers from a queued list. The fixture's open() builds
 * the window on a temporary workspace and attaches the command. It wires the message sink, folder
 * chooser, question and report shower into the fixture's lists and flags. Each test fills answers
 * and replies, triggers the action, then checks captions, messages, questions and the captured
 * report. An empty queue answers with an empty path or with Cancel, so running out of scripted
 * input acts as the user cancelling.
 */
#include "catalog/catalog_lifecycle.h"
#include "catalog/catalog_register.h"
#include "catalog/workspace.h"
#include "catalog/workspace_staging.h"
#include "browser/windows/main.h"
#include "legacy/windows/legacy_import_command.h"
#include "legacy/windows/legacy_report_window.h"
#include "legacy_fixture.h"
#include "store/store.h"
#include "temp_workspace.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace ecat;

namespace {

// The main window on an empty workspace, its folder dialogs answered by the test.
class LegacyWindowTest : public ::testing::Test {
protected:
    // Has to run before command is used; the current directory is switched here and put back in
    // TearDown from previous.
    void open(bool viewerMode)
    {
        previous = QDir::currentPath();
        // Relative paths the window resolves land inside the temporary workspace.
        QDir::setCurrent(workspace.path());
        browser::TfmMain::Options options;
        options.programFolder = workspace.path();
        options.formStorageFolder = config.path();
        // When true the import action is hidden, as the first test checks.
        options.viewerMode = viewerMode;
        window = std::make_unique<browser::TfmMain>(store, options);
        // The fixture keeps only a raw pointer, which never gets deleted; each open() points it at
        // a new command bound to the new window.
        command = new legacy::LegacyImportCommand(*window);
        window->setMessageSink([this](const QString &text) { messages << text; });
        command->setFolderChooser([this](const QString &caption) {
            captions << caption;
            // Answers are used up in order; an empty string is what a cancelled folder dialog
            // gives, and the import stops there.
            return answers.isEmpty() ? QString() : answers.takeFirst();
        });
        command->setQuestion([this](const QString &text) {
            questions << text;
            return replies.isEmpty() ? QMessageBox::Cancel : replies.takeFirst();
        });
        command->setReportShower([this](legacy::TfrmLegacyReport &report) {
            shown = true;
            reportText = report.text();
            // Only column 1 of the first top-level row is kept; the tests compare it with the
            // number of catalogs imported.
            topLevel = report.tree()->topLevelItem(0)->text(1);
        });
    }
    void TearDown() override
    {
        // The window is destroyed while the working directory is still the workspace, and only
        // then is the old directory restored.
        window.reset();
        QDir::setCurrent(previous);
    }
    QMenu *menuOf(QAction *action)
    {
        // An action lists the widgets it was added to; the first QMenu among them is its menu, or
        // nullptr when it is in none.
        for (QObject *owner : action->associatedObjects())
            if (auto *menu = qobject_cast<QMenu *>(owner))
                return menu;
        return nullptr;
    }

    test::TempWorkspace workspace;
    test::TempFolder config;
    test::TempFolder old;
    test::TempFolder target;
    store::Store store;
    std::unique_ptr<browser::TfmMain> window;
    legacy::LegacyImportCommand *command = nullptr;
    // Paths handed to the folder chooser, one per call, first to last; replies does the same for
    // questions.
    QStringList answers;
    QStringList captions;
    QStringList messages;
    QStringList questions;
    QList<QMessageBox::StandardButton> replies;
    bool shown = false;
    QString reportText;
    QString topLevel;
    QString previous;
};

TEST_F(LegacyWindowTest, CatalogMenuOffersTheImportToAuthorsOnly)
{
    open(true);
    EXPECT_FALSE(command->action()->isVisible());
    // The viewer-mode window goes before the authoring one is built, so the two never exist
    // together.
    window.reset();
    open(false);
    QAction *action = command->action();
    EXPECT_TRUE(action->isVisible());
    EXPECT_EQ(action->text(), QStringLiteral("Импорт каталогов старой версии…"));
    QMenu *menu = menuOf(action);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu, menuOf(window->commandAction(browser::MainCommand::Exit)));
    // It stands right before "Выход".
    const QList<QAction *> entries = menu->actions();
    const qsizetype at = entries.indexOf(action);
    ASSERT_GE(at, 0);
    // value() gives a null action past the end, so an import entry placed last fails here instead
    // of crashing.
    EXPECT_EQ(entries.value(at + 1), window->commandAction(browser::MainCommand::Exit));
}

TEST_F(LegacyWindowTest, ImportShowsTheReportAndCancelDoesNothing)
{
    test::writeOldInstallation(old.path());
    open(false);

    // Both folder dialogs must still be asked (two captions), and with the second cancelled no
    // report appears and target stays without a workspace.
    answers = {old.path()}; // the second folder is cancelled
    command->action()->trigger();
    EXPECT_EQ(captions.size(), 2);
    EXPECT_FALSE(shown);
    EXPECT_FALSE(catalog::hasWorkspace(catalog::WorkspacePaths(target.path())));

    answers = {old.path(), target.path()};
    command->action()->trigger();
    // On failure the collected messages are printed, showing why the report did not appear.
    ASSERT_TRUE(shown) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(topLevel, QStringLiteral("2"));
    EXPECT_TRUE(reportText.contains(QStringLiteral("catalog\tTree001\tГрузовик"))) << reportText.toStdString();
    store::Store imported;
    imported.connect(catalog::WorkspacePaths(target.path()).defaultDataFolder());
    EXPECT_EQ(catalog::listCatalogs(imported).size(), 2);
}

TEST_F(LegacyWindowTest, DamagedTableIsToldAndNothingIsMade)
{
    test::writeOldInstallation(old.path());
    QFile tree(QDir(test::oldDataFolder(old.path())).filePath(QStringLiteral("Tree001.DB")));
    ASSERT_TRUE(tree.open(QIODevice::ReadWrite));
    // Cutting 300 bytes off the table's end makes a record incomplete; the import must report
    // exactly one message and leave target untouched.
    ASSERT_TRUE(tree.resize(tree.size() - 300));
    tree.close();
    open(false);
    answers = {old.path(), target.path()};
    command->action()->trigger();
    EXPECT_FALSE(shown);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Импорт прерван, ничего не создано.\nTree001.DB: файл обрезан: запись")))
        << messages[0].toStdString();
    EXPECT_FALSE(catalog::hasWorkspace(catalog::WorkspacePaths(target.path())));
}

TEST_F(LegacyWindowTest, FolderWithAWorkspaceIsRefusedBeforeAnythingIsRead)
{
    test::writeOldInstallation(old.path());
    open(false);
    // The workspace folder already holds a workspace, so it is refused as a target.
    answers = {old.path(), workspace.path()};
    command->action()->trigger();
    EXPECT_FALSE(shown);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("уже есть рабочая область"))) << messages[0].toStdString();
}

// With a workspace open, the old catalogs can go into it: a name it has already is asked about,
// and Cancel there leaves it as it was.
TEST_F(LegacyWindowTest, OldCatalogsAreAddedToTheOpenWorkspaceAskingAboutItsNames)
{
    test::writeOldInstallation(old.path());
    // A catalog of the same name as an old one is created first, so the import meets a name clash.
    store.connect(workspace.dataFolder());
    catalog::createCatalog(store, QStringLiteral("Грузовик"), QStringLiteral("Lorry"));
    open(false);

    answers = {old.path()};
    // Yes adds to the open workspace, and Cancel on the clash question aborts with no message, no
    // report and still one catalog.
    replies = {QMessageBox::Yes, QMessageBox::Cancel};
    command->action()->trigger();
    EXPECT_FALSE(shown);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(catalog::listCatalogs(store).size(), 1);
    ASSERT_EQ(questions.size(), 2);
    EXPECT_TRUE(questions[0].startsWith(QStringLiteral("Добавить каталоги в открытую рабочую область?"))) << questions[0].toStdString();
    EXPECT_TRUE(questions[1].contains(QStringLiteral("уже есть каталог «Грузовик». Добавить этот под именем «Грузовик (2)»?")))
        << questions[1].toStdString();
    EXPECT_EQ(captions.size(), 1); // no folder for a new workspace was asked for

    answers = {old.path()};
    // With Yes to both, the clashing catalog is added with the " (2)" suffix, making three
    // catalogs in all.
    replies = {QMessageBox::Yes, QMessageBox::Yes};
    command->action()->trigger();
    ASSERT_TRUE(shown) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(reportText.contains(QStringLiteral("catalog\tTree002\tГрузовик (2)\n"))) << reportText.toStdString();
    EXPECT_EQ(topLevel, QStringLiteral("2"));
    const QList<catalog::CatalogEntry> catalogs = catalog::listCatalogs(store);
    ASSERT_EQ(catalogs.size(), 3);
    EXPECT_EQ(catalogs[2].name, QStringLiteral("Двигатель"));
    EXPECT_TRUE(window->state().registerHasRows);

    // "No" to the first question makes a new workspace instead.
    shown = false;
    answers = {old.path(), target.path()};
    // No to the first question switches to a new workspace in target, and the open store keeps its
    // three catalogs.
    replies = {QMessageBox::No};
    command->action()->trigger();
    ASSERT_TRUE(shown) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(catalog::hasWorkspace(catalog::WorkspacePaths(target.path())));
    EXPECT_EQ(catalog::listCatalogs(store).size(), 3);
}

} // namespace
