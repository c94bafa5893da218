/*
 * Tests InfoCommands installed on the main window: the three page commands, the window that
 * attaches the product page to a catalog, the catalog card and the description editor. open()
 * rebuilds the window for a given catalog and interface language, installs the commands, expands
 * the whole tree and opens the catalog. Pages are not shown; the page shower records each one as
 * "title|file name|text" in pages. Messages go to messages, and most tests expect none.
 */
#include "browser/catalog_tree_model.h"
#include "browser/windows/main.h"
#include "picture/picture_view.h"
#include "publishing/info_pages.h"
#include "publishing/windows/catalog_card_window.h"
#include "publishing/windows/info_commands.h"
#include "publishing/windows/info_page_attach_window.h"
#include "publishing/windows/info_page_window.h"
#include "samples/demo_workspace.h"
#include "store/store.h"
#include "pick_catalog.h"
#include "temp_workspace.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace ecat;
using browser::MainCommand;
using browser::TfmMain;
using publishing::InfoCommands;

namespace {

// The demo catalog open in a shown main window with the information commands installed.
class InfoCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        samples::createDemoWorkspace(folder.file(QStringLiteral("demo")));
        previous = QDir::currentPath();
        QDir::setCurrent(folder.file(QStringLiteral("demo")));
        open(QStringLiteral("Tree001"), resources::UiLanguage::Russian);
    }
    void TearDown() override
    {
        window.reset();
        QDir::setCurrent(previous);
    }
    void open(const QString &catalog, resources::UiLanguage language)
    {
        // Destroys any earlier window before a new one is built on the same store.
        window.reset();
        TfmMain::Options options;
        options.programFolder = QDir::currentPath();
        options.formStorageFolder = config.path();
        options.viewerMode = false;
        options.language = language;
        window = std::make_unique<TfmMain>(store, options);
        commands = new InfoCommands(*window);
        // Records the page instead of showing it, so tests can check title, file and text.
        commands->setPageShower([this](publishing::TfrmOIzd &page) {
            pages << page.windowTitle() + u'|' + page.WbBwr()->source().fileName() + u'|'
                         + page.WbBwr()->toPlainText();
        });
        window->setMessageSink([this](const QString &text) { messages << text; });
        window->setCatalogDialogs(std::make_unique<test::PickCatalog>(catalog));
        window->resize(1200, 800);
        window->show();
        QCoreApplication::processEvents();
        window->runCommand(MainCommand::OpenCatalog);
        // Expanding the tree lets the tests select any row through the view.
        window->tree()->expandAll();
        QCoreApplication::processEvents();
    }
    // Moves to a row that has a characteristic value and an external-view picture.
    void goToPart()
    {
        const QString tree = window->state().tables.tree;
        const QString ris = window->state().tables.pictureLinks;
        // Picks the lowest child that has an external-view picture number above zero.
        const int child = store.scalar(QStringLiteral("SELECT MIN(T.Child) FROM %1 T JOIN %2 R ON R.ChildD = T.Child "
                                                      "WHERE R.NmRisKat IS NOT NULL AND R.NmRisKat > 0").arg(tree, ris))
                              .toInt();
        ASSERT_GT(child, 0);
        window->selectChild(child);
        QCoreApplication::processEvents();
    }

    test::TempFolder folder;
    QTemporaryDir config;
    QString previous;
    store::Store store;
    std::unique_ptr<TfmMain> window;
    InfoCommands *commands = nullptr;
    QStringList pages;
    QStringList messages;
};

TEST_F(InfoCommandsTest, PageCommandsShowTheirPagesAndAnEmptyPageDoesNothing)
{
    // Each command shows one page, recorded in this order.
    window->runCommand(MainCommand::AboutProduct);
    window->runCommand(MainCommand::AboutFactory);
    window->runCommand(MainCommand::FactoryProducts);
    ASSERT_EQ(pages.size(), 3);
    EXPECT_TRUE(pages[0].startsWith(QStringLiteral("Информация об изделии|Info_VK4320.htm|Автомобиль грузовой ВК-4320")))
        << pages[0].toStdString();
    EXPECT_TRUE(pages[1].startsWith(QStringLiteral("Информация о заводе|Second.htm|О заводе"))) << pages[1].toStdString();
    EXPECT_TRUE(pages[2].startsWith(QStringLiteral("Продукция завода|Third.htm|"))) << pages[2].toStdString();
    // A page named but missing from the program folder: the not-found page.
    QFile::remove(QStringLiteral("Second.htm"));
    window->runCommand(MainCommand::AboutFactory);
    EXPECT_TRUE(pages.last().contains(QStringLiteral("Страница не найдена"))) << pages.last().toStdString();
    // A catalog without a page: "О изделии" does nothing.
    publishing::setCatalogInfoPage(store, QStringLiteral("Tree001"), QString());
    pages.clear();
    window->runCommand(MainCommand::AboutProduct);
    EXPECT_TRUE(pages.isEmpty());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(InfoCommandsTest, AttachWindowSavesChoosesAndRemovesThePage)
{
    QString chosen;
    // The chooser returns chosen, which is empty at first, as a cancelled dialog would be.
    commands->setFileChooser([&] { return chosen; });
    window->runCommand(MainCommand::AttachInfo);
    publishing::TfrmRedHtml *attach = commands->attachWindow();
    ASSERT_TRUE(attach && attach->isVisible());
    EXPECT_EQ(attach->windowTitle(), QStringLiteral("О изделии"));
    EXPECT_EQ(attach->currentFileLabel()->text(), QStringLiteral("Info_VK4320.htm"));
    // Saving before a file was chosen (or after a cancelled dialog) is refused.
    attach->findChild<QPushButton *>(QStringLiteral("sbtnSaveKat"))->click();
    attach->findChild<QPushButton *>(QStringLiteral("sbtnloadKat"))->click();
    attach->findChild<QPushButton *>(QStringLiteral("sbtnSaveKat"))->click();
    EXPECT_EQ(messages, QStringList({QStringLiteral("Необходимо выбрать файл!!!"), QStringLiteral("Необходимо выбрать файл!!!")}));
    // A file in another folder: the label shows only the file name, and the catalog keeps its page
    // until Save.
    chosen = folder.file(QStringLiteral("elsewhere/New page.html"));
    attach->findChild<QPushButton *>(QStringLiteral("sbtnloadKat"))->click();
    EXPECT_EQ(attach->currentFileLabel()->text(), QStringLiteral("New page.html"));
    EXPECT_EQ(publishing::catalogInfoPage(store, QStringLiteral("Tree001")), QStringLiteral("Info_VK4320.htm"));
    // Saving stores the file name, and the product command then shows that page.
    attach->findChild<QPushButton *>(QStringLiteral("sbtnSaveKat"))->click();
    EXPECT_EQ(publishing::catalogInfoPage(store, QStringLiteral("Tree001")), QStringLiteral("New page.html"));
    window->runCommand(MainCommand::AboutProduct);
    ASSERT_FALSE(pages.isEmpty());
    EXPECT_TRUE(pages.last().contains(QStringLiteral("New page.html"))) << pages.last().toStdString();
    // Delete clears both the label and the stored page name.
    attach->findChild<QPushButton *>(QStringLiteral("sbtnDeleteKat"))->click();
    EXPECT_TRUE(attach->currentFileLabel()->text().isEmpty());
    EXPECT_TRUE(publishing::catalogInfoPage(store, QStringLiteral("Tree001")).isEmpty());
    // Close hides the window; running the command again shows the same instance.
    attach->findChild<QPushButton *>(QStringLiteral("CloseBtn"))->click();
    EXPECT_FALSE(attach->isVisible());
    window->runCommand(MainCommand::AttachInfo);
    EXPECT_EQ(commands->attachWindow(), attach); // one instance
}

TEST_F(InfoCommandsTest, CardFollowsTheToggleAndTheCurrentRow)
{
    goToPart();
    QToolButton *button = window->toolButton(QStringLiteral("BtnViewKO"));
    // The toolbar button toggles the card and stays checked while it is shown.
    button->click();
    publishing::TfrmKatOp *card = commands->card();
    ASSERT_TRUE(card && card->isVisible());
    EXPECT_TRUE(button->isChecked());
    EXPECT_EQ(card->size(), QSize(460, 420));
    const browser::MainWindowState &state = window->state();
    EXPECT_FALSE(card->field(QStringLiteral("EdtNameZav"))->text().isEmpty());
    // The card is filled from the current row's name.
    EXPECT_EQ(card->field(QStringLiteral("EdtNameZav"))->text(), state.node.nameSys);
    EXPECT_TRUE(card->ImgKO()->hasPicture());
    // Another row: the card is filled anew.
    const QModelIndex top = window->treeModel()->index(0, 0);
    window->tree()->setCurrentIndex(top);
    QCoreApplication::processEvents();
    EXPECT_EQ(card->field(QStringLiteral("EdtNameZav"))->text(), top.data().toString());
    // "Закрыть" unchecks the menu entry and releases the button.
    card->findChild<QToolButton *>(QStringLiteral("BtnCancel"))->click();
    EXPECT_FALSE(card->isVisible());
    EXPECT_FALSE(window->commandAction(MainCommand::CatalogDescription)->isChecked());
    EXPECT_FALSE(button->isChecked());
    // The menu entry shows it again; unchecking hides it.
    window->commandAction(MainCommand::CatalogDescription)->trigger();
    EXPECT_TRUE(commands->card()->isVisible());
    window->commandAction(MainCommand::CatalogDescription)->trigger();
    EXPECT_FALSE(commands->card()->isVisible());
}

TEST_F(InfoCommandsTest, DescriptionEditsTheTextOfTheInterfacesLanguage)
{
    goToPart();
    const int child = *window->state().node.child;
    window->toolButton(QStringLiteral("BtnViewKO"))->click();
    // The description window is opened from the card.
    commands->card()->findChild<QToolButton *>(QStringLiteral("BtnKatOpis"))->click();
    publishing::TfrmKatOpis *description = commands->descriptionWindow();
    ASSERT_TRUE(description && description->isVisible());
    EXPECT_EQ(description->windowTitle(), QStringLiteral("Описание"));
    description->memo()->setPlainText(QStringLiteral("Русское описание"));
    // Button1 saves the text and Button2 closes the window; processEvents lets the closed window
    // be freed.
    description->findChild<QPushButton *>(QStringLiteral("Button1"))->click();
    description->findChild<QPushButton *>(QStringLiteral("Button2"))->click();
    QCoreApplication::processEvents(); // freed when closed
    EXPECT_EQ(publishing::rowDescription(store, window->state().tables.tree, child, false), QStringLiteral("Русское описание"));

    // The English interface: the window opened again edits KatOpisEn.
    window->toolButton(QStringLiteral("BtnLang"))->click();
    commands->showDescription();
    description = commands->descriptionWindow();
    ASSERT_TRUE(description);
    EXPECT_TRUE(description->memo()->toPlainText().isEmpty());
    description->memo()->setPlainText(QStringLiteral("English text"));
    // Saving writes only the English text; the Russian one stays as saved before.
    description->Button1Click();
    EXPECT_EQ(publishing::rowDescription(store, window->state().tables.tree, child, true), QStringLiteral("English text"));
    EXPECT_EQ(publishing::rowDescription(store, window->state().tables.tree, child, false), QStringLiteral("Русское описание"));
    // "Отмена" keeps nothing of an unsaved edit.
    description->memo()->setPlainText(QStringLiteral("not saved"));
    // Closing without saving keeps the last saved English text.
    description->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(publishing::rowDescription(store, window->state().tables.tree, child, true), QStringLiteral("English text"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

} // namespace
