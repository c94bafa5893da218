// The export choice dialog, the export command with its questions, the picture clean-up command
// and the catalog check window, driven on the main window offscreen.

#include "catalog/workspace.h"
#include "browser/catalog_tree_model.h"
#include "browser/windows/main.h"
#include "main_window_fixture.h"
#include "publishing/electronic_export.h"
#include "publishing/export_choice_model.h"
#include "publishing/picture_cleanup.h"
#include "publishing/windows/catalog_check_window.h"
#include "publishing/windows/electronic_export_command.h"
#include "publishing/windows/sel_exp.h"
#include "samples/demo_workspace.h"
#include "store/store.h"
#include "temp_workspace.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace ecat;
using browser::MainCommand;
using browser::TfmMain;
using publishing::ElectronicExportCommands;
using publishing::TfrmSelExp;
using Question = publishing::ElectronicExportCommands::Question;

namespace {

// Fixture on an offscreen main window over a fresh demo workspace. The export commands' questions
// and choice dialog are replaced by recorders, so no modal window ever opens.
class ElectronicExportWindow : public test::MainWindowTest {
protected:
    void SetUp() override
    {
        // The demo workspace is built before the window is made, so the window opens on its
        // catalogs.
        samples::createDemoWorkspace(workspace);
        TfmMain::Options options;
        options.viewerMode = false;
        // The commands object wraps the window that makeWindow returns. That window is opened on
        // tree table Tree002 with viewer mode off.
        commands = new ElectronicExportCommands(makeWindow(workspace, options, QStringLiteral("Tree002")));
        // Each question the commands ask is recorded in asked by its text and answered from
        // answers. A question with no entry there is answered no, so a test that sets nothing sees
        // every question refused.
        commands->setAsk([this](Question question, const QString &text) {
            asked << text;
            return answers.value(question, false);
        });
        window->show();
        // Pending events run once after show, so the window is laid out and settled before a test
        // starts.
        QCoreApplication::processEvents();
    }
    // Ticks the rows of the named tree tables in the dialog, then presses the given button.
    void choose(const QStringList &trees, bool russian, bool english, bool accept = true)
    {
        // The hook replaces the dialog's modal run. It captures trees and the flags by copy
        // because it runs later, inside runCommand, after choose has returned.
        commands->setShowChoice([=, this](TfrmSelExp &dialog) {
            publishing::ExportChoiceModel *model = dialog.model();
            for (int row = 0; row < model->rowCount(); ++row) {
                // A row is ticked only when its tree table is named in trees; names that match no
                // row are ignored.
                if (trees.contains(model->entryAt(row).tables.tree)) {
                    // Ticks go through the model's check-state role on the mark column, as a click
                    // there would. A false return means the model refused the tick.
                    EXPECT_TRUE(model->setData(model->index(row, publishing::ExportChoiceModel::MarkColumn), Qt::Checked, Qt::CheckStateRole));
                }
            }
            dialog.russianBox()->setChecked(russian);
            dialog.englishBox()->setChecked(english);
            // With accept false the dialog is cancelled, so the command receives the cancel result
            // instead.
            if (!accept)
                dialog.cancelButton()->click();
            else
                dialog.acceptButton()->click();
            // The hook's return value is what the command takes as the dialog's result.
            return dialog.result();
        });
    }
    // Gives the folder path where this workspace's edition in the given language is written; tests
    // look there for the edition or its database.
    QString root(bool english) const
    {
        return publishing::editionRoot(workspace, english ? publishing::ExportLanguage::English : publishing::ExportLanguage::Russian);
    }

    // folder must stay declared before workspace. workspace is initialised from it, and members
    // are built in declaration order.
    test::TempFolder folder;
    QString workspace = folder.file(QStringLiteral("ws"));
    ElectronicExportCommands *commands = nullptr;
    QStringList asked;
    // Answers per question; while it is empty, every question is answered no.
    QHash<Question, bool> answers;
};

// Constructing the dialog clears every Exprt mark in Modif and starts on Russian alone. Accepting
// with no catalog ticked only shows a message and leaves the dialog open.
TEST_F(ElectronicExportWindow, TheDialogClearsTheMarksAndRefusesNoneOrFive)
{
    // Every catalog is marked first, so the count below can show that the dialog itself cleared
    // the marks.
    store.exec(QStringLiteral("UPDATE Modif SET Exprt = 1"));
    QStringList dialogMessages;
    // The dialog's messages go to dialogMessages rather than to a message box.
    TfrmSelExp dialog(store, window.get());
    dialog.setMessageSink([&](const QString &text) { dialogMessages << text; });
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT COUNT(*) FROM Modif WHERE Exprt = 1")).toInt(), 0);
    EXPECT_TRUE(dialog.russianBox()->isChecked());
    EXPECT_FALSE(dialog.englishBox()->isChecked());
    EXPECT_EQ(dialog.acceptButton()->toolTip(), QStringLiteral("Выполнить"));
    // Ticking one language box clears the other; both may be clear.
    dialog.englishBox()->setChecked(true);
    EXPECT_FALSE(dialog.russianBox()->isChecked());
    dialog.englishBox()->setChecked(false);
    // With both boxes clear, the language reads as English.
    EXPECT_EQ(dialog.language(), publishing::ExportLanguage::English);

    // Accepting with nothing ticked reports chooseCatalogText and keeps a result of 0, so the
    // dialog has not closed.
    dialog.BtnSelExpClick();
    EXPECT_EQ(dialogMessages, QStringList{publishing::chooseCatalogText()});
    EXPECT_EQ(dialog.result(), 0);
    dialog.cancelButton()->click();
    // Cancel ends the dialog with kAbandoned rather than 0.
    EXPECT_EQ(dialog.result(), TfrmSelExp::kAbandoned);
}

// Two empty catalogs are added so that five exist. Five ticked are refused before anything is
// written; four are exported as the English edition.
TEST_F(ElectronicExportWindow, FiveRefusedFourAcceptedAndBothBoxesClearMakeTheEnglishEdition)
{
    // Catalogs 4 and 5 each get a Modif row and empty tables shaped like Tree002, RisDocLink002
    // and ListPoz002. WHERE 0 copies the columns but no rows.
    for (int i = 4; i <= 5; ++i) {
        store.exec(QStringLiteral("INSERT INTO Modif (ModifM, TreeLink, RisDocLink, ListPozLink, PriceLink) VALUES "
                                  "(:n, :t, :r, :l, :p)"),
                   {{QStringLiteral("n"), QStringLiteral("Каталог %1").arg(i)}, {QStringLiteral("t"), QStringLiteral("Tree00%1").arg(i)},
                    {QStringLiteral("r"), QStringLiteral("RisDocLink00%1").arg(i)}, {QStringLiteral("l"), QStringLiteral("ListPoz00%1").arg(i)},
                    {QStringLiteral("p"), QStringLiteral("Price00%1").arg(i)}});
        store.exec(QStringLiteral("CREATE TABLE Tree00%1 AS SELECT * FROM Tree002 WHERE 0").arg(i));
        store.exec(QStringLiteral("CREATE TABLE RisDocLink00%1 AS SELECT * FROM RisDocLink002 WHERE 0").arg(i));
        store.exec(QStringLiteral("CREATE TABLE ListPoz00%1 AS SELECT * FROM ListPoz002 WHERE 0").arg(i));
    }
    const QStringList five{QStringLiteral("Tree001"), QStringLiteral("Tree002"), QStringLiteral("Tree003"), QStringLiteral("Tree004"),
                           QStringLiteral("Tree005")};
    choose(five, false, false);
    window->runCommand(MainCommand::ElectronicCatalog);
    EXPECT_EQ(messages, QStringList{publishing::tooManyCatalogsText()});
    // The refusal leaves even the English edition's parent folder uncreated.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(root(true)).path()));

    messages.clear();
    // mid(1) drops Tree001, leaving Tree002 to Tree005.
    choose(five.mid(1), false, false);
    window->runCommand(MainCommand::ElectronicCatalog);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first(), publishing::editionWrittenText(root(true), publishing::ExportLanguage::English));
    EXPECT_TRUE(QFileInfo(catalog::WorkspacePaths(root(true)).workspaceDatabase()).isFile());
    EXPECT_FALSE(QFileInfo::exists(root(false)));
    // These four catalogs raise no question, and no earlier edition exists to replace.
    EXPECT_TRUE(asked.isEmpty()) << asked.join(u'|').toStdString();
}

// The first Russian export writes the edition. A later export asks before replacing it, and asks
// about a catalog error before that; a no to either question stops the export.
TEST_F(ElectronicExportWindow, NoToTheReplaceQuestionKeepsTheOldEditionAndErrorsAreAskedAbout)
{
    choose({QStringLiteral("Tree002")}, true, false);
    window->runCommand(MainCommand::ElectronicCatalog);
    // The edition's database file. Its modification time shows whether a later run rewrote it.
    const QString database = QDir(catalog::WorkspacePaths(root(false)).defaultDataFolder()).filePath(store::Store::databaseFileName());
    ASSERT_TRUE(QFileInfo(database).isFile());
    const QDateTime written = QFileInfo(database).lastModified();

    // No: the first edition stays as it was.
    messages.clear();
    choose({QStringLiteral("Tree001")}, true, false);
    window->runCommand(MainCommand::ElectronicCatalog);
    // Only the replace question is asked. Answered no, nothing is written and no message is shown.
    EXPECT_EQ(asked, QStringList{publishing::replaceEditionQuestion()});
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(QFileInfo(database).lastModified(), written);

    // A catalog with an error is published only after its question.
    store.exec(QStringLiteral("INSERT INTO Tree001 (Child, Parent, NameSys, Obozn, FNN) VALUES (99001, 99000, 'Сирота', '1', 'Сирота#1')"));
    asked.clear();
    choose({QStringLiteral("Tree001")}, true, false);
    window->runCommand(MainCommand::ElectronicCatalog);
    // Only the error question is asked: answered no, the export stops before it reaches the
    // replace question.
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.first().contains(QStringLiteral("Всё равно экспортировать?")));
    EXPECT_EQ(QFileInfo(database).lastModified(), written);

    asked.clear();
    // With yes to both, both questions are asked and the edition is rewritten; its Modif row now
    // names Tree001.
    answers = {{Question::PublishWithErrors, true}, {Question::ReplaceEdition, true}};
    choose({QStringLiteral("Tree001")}, true, false);
    window->runCommand(MainCommand::ElectronicCatalog);
    EXPECT_EQ(asked.size(), 2);
    store::Store edition;
    edition.connectFile(database);
    EXPECT_EQ(edition.scalar(QStringLiteral("SELECT TreeLink FROM Modif")).toString(), QStringLiteral("Tree001"));
}

// Picture clean-up asks first. A no leaves the stray file in place; a yes removes it without any
// message.
TEST_F(ElectronicExportWindow, PictureCleanupAsksFirstAndCancelChangesNothing)
{
    // An empty stray.jpg is created in the picture folder of the workspace's default data folder;
    // the test expects clean-up to remove it.
    const QString stray = QDir(catalog::pictureFolderOf(catalog::WorkspacePaths(workspace).defaultDataFolder())).filePath(QStringLiteral("stray.jpg"));
    QFile(stray).open(QIODevice::WriteOnly);
    window->runCommand(MainCommand::CheckPictures);
    EXPECT_EQ(asked, QStringList{publishing::pictureCleanupQuestion()});
    EXPECT_TRUE(QFileInfo::exists(stray));
    answers = {{Question::CleanUpPictures, true}};
    // The P letter command reaches the same clean-up, this time answered yes.
    ASSERT_TRUE(window->runLetterCommand(u'P'));
    EXPECT_FALSE(QFileInfo::exists(stray));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

// The check action sits in the export menu and is enabled only once a catalog is open. It lists
// one finding per faulty row, and activating a finding selects that row in the main window's tree.
TEST_F(ElectronicExportWindow, TheCheckWindowListsFindingsAndALineLeadsToItsRow)
{
    QAction *check = commands->checkAction();
    ASSERT_TRUE(check);
    EXPECT_EQ(check->text(), QStringLiteral("Проверка каталога"));
    EXPECT_FALSE(check->isEnabled()) << "no catalog is open";
    EXPECT_TRUE(window->commandAction(MainCommand::ExportMenu)->menu()->actions().contains(check));

    // Picks the leaf with the largest Child, a node that is no row's Parent. The NOT NULL filter
    // is needed because NOT IN against a list holding a NULL matches no rows.
    const int leaf = store.scalar(QStringLiteral("SELECT MAX(Child) FROM Tree002 WHERE Child NOT IN (SELECT Parent FROM Tree002 WHERE Parent IS NOT NULL)")).toInt();
    // An LKN of '1x' on that leaf gives the check exactly one finding.
    store.exec(QStringLiteral("UPDATE Tree002 SET LKN = '1x' WHERE Child = %1").arg(leaf));
    window->runCommand(MainCommand::OpenCatalog);
    QCoreApplication::processEvents();
    ASSERT_TRUE(window->state().catalogOpen);
    EXPECT_TRUE(check->isEnabled());
    check->trigger();
    publishing::TfrmCatalogCheck *list = commands->checkWindow();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->findings()->topLevelItemCount(), 1);
    QTreeWidgetItem *line = list->findings()->topLevelItem(0);
    // Column 1 names the finding's place as table:child.
    EXPECT_EQ(line->text(1), QStringLiteral("Tree002:%1").arg(leaf));
    // Activating the line, as a double click would, moves the tree's current index to that node.
    Q_EMIT list->findings()->itemActivated(line, 0);
    ASSERT_TRUE(window->tree()->currentIndex().isValid());
    EXPECT_EQ(window->state().node.child, leaf);
}

} // namespace
