/*
 * Drives a real `TfmMain` on a temporary workspace, shown offscreen, and reads its menus, tool
 * buttons, tree and the messages it reports. `MainWindowTest::open` builds the window with a
 * message sink that collects text into `messages`. It also installs `ScriptedDialogs`, so every
 * prompt gets a scripted answer instead of a modal dialog. `SetUp` makes the workspace the current
 * directory before any window exists, and `TearDown` destroys the window before restoring the
 * directory. `CatalogCommandsTest::script` can be called only after `open`, because it swaps a
 * fresh script into the existing window.
 */
#include "catalog/catalog_lifecycle.h"
#include "catalog/startup.h"
#include "browser/windows/main.h"
#include "store/catalog_schema.h"
#include "store/store.h"
#include "temp_workspace.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace ecat;
using browser::MainCommand;
using browser::TfmMain;

namespace {

// Answers the catalog commands' questions from a script.
class ScriptedDialogs : public browser::CatalogDialogs {
public:
    // Returned unchanged by `askNames`. Left unset it is `nullopt`, which the catalog commands
    // treat as a cancelled name prompt.
    std::optional<browser::CatalogNames> names;
    QString chooseByName;          // empty: cancel
    // Every confirmation is logged, then answered with this value. The default of false answers
    // No.
    bool confirmAnswer = false;
    // Only the general chooser records its caption. The delete chooser does not, so the caption
    // shows which chooser ran.
    QStringList captions;          // of the chooser, in call order
    QStringList questions;

    std::optional<browser::CatalogNames> askNames(QWidget *) override { return names; }
    // The language and the final flag are ignored. Only the caption is noted before the same
    // lookup by name as the delete chooser.
    std::optional<catalog::CatalogEntry> chooseCatalog(QWidget *, store::Store &store, const QString &caption, resources::UiLanguage,
                                                   bool) override
    {
        captions << caption;
        return pick(store);
    }
    std::optional<catalog::CatalogEntry> chooseCatalogToDelete(QWidget *, store::Store &store) override { return pick(store); }
    bool confirm(QWidget *, const QString &question) override
    {
        questions << question;
        return confirmAnswer;
    }

private:
    // An empty name answers as a cancel. Any other name goes to `findCatalog`, which can itself
    // come back empty when no catalog has that name.
    std::optional<catalog::CatalogEntry> pick(store::Store &store)
    {
        if (chooseByName.isEmpty())
            return std::nullopt;
        return catalog::findCatalog(store, chooseByName);
    }
};

// A menu caption as shown, without its accelerator mark.
QString plainText(const QAction *action) { return QString(action->text()).remove(QLatin1Char('&')); }

// A main window on a temporary workspace, shown offscreen with the program folder as current directory.
class MainWindowTest : public ::testing::Test {
protected:
    // The previous directory is saved so `TearDown` can put it back after each test.
    void SetUp() override { previous = QDir::currentPath(); QDir::setCurrent(workspace.path()); }
    void TearDown() override
    {
        // The window goes first, so whatever it does while closing still runs with the workspace
        // as the current directory.
        window.reset();
        QDir::setCurrent(previous);
    }

    // Defaults to a Russian viewer. `formStorageFolder` lies inside the workspace, so a second
    // `open` in the same test reads what the first window stored.
    TfmMain &open(bool viewerMode = true, resources::UiLanguage language = resources::UiLanguage::Russian)
    {
        TfmMain::Options options;
        options.programFolder = workspace.path();
        options.viewerMode = viewerMode;
        options.language = language;
        options.formStorageFolder = workspace.file(QStringLiteral("config"));
        window = std::make_unique<TfmMain>(store, options);
        // Each reported text is appended, which lets tests count messages and check "exactly one".
        window->setMessageSink([this](const QString &text) { messages << text; });
        // Every question is answered by a script (Cancel unless a test says otherwise).
        window->setCatalogDialogs(std::make_unique<ScriptedDialogs>());
        window->show();
        // Lets events posted during construction and `show` run before the test inspects the
        // window.
        QCoreApplication::processEvents();
        return *window;
    }

    // Only visible menu-bar entries count, with their `&` marks removed, so hidden authoring menus
    // drop out of the list.
    QStringList menuTitles() const
    {
        QStringList titles;
        for (QAction *action : window->menuBar()->actions())
            if (action->isVisible())
                titles << plainText(action);
        return titles;
    }

    // Writes the register row through a separate connection before `open`, so the window finds a
    // non-empty register at startup. The local `Store` is closed when it goes out of scope.
    void addCatalogRow()
    {
        store::Store direct;
        direct.connect(workspace.dataFolder());
        direct.insertRow(schema::kRegisterTable, {QStringLiteral("ModifM"), QStringLiteral("TreeLink")},
                         {QStringLiteral("Трактор"), QStringLiteral("Tree001")});
    }

    // Declared first, so the workspace is built before the store and window and destroyed after
    // them.
    test::TempWorkspace workspace;
    store::Store store;
    std::unique_ptr<TfmMain> window;
    QStringList messages;
    QString previous;
};

// Russian viewer with an empty register. Expected: six menus, a disabled tree whose second column
// is hidden, no messages, and a loaded picture in the `Image1` placeholder.
TEST_F(MainWindowTest, ViewerModeShowsRussianTextsAndHidesAuthoring)
{
    TfmMain &w = open();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Электронный каталог. Версия 1.4.5 "));
    EXPECT_EQ(menuTitles(), (QStringList{QStringLiteral("Каталог"), QStringLiteral("Вид"), QStringLiteral("Заказ"),
                                         QStringLiteral("Поиск"), QStringLiteral("Редактирование"),
                                         QStringLiteral("Помощь")}));
    EXPECT_FALSE(w.commandAction(MainCommand::NewCatalog)->isVisible());
    EXPECT_TRUE(w.commandAction(MainCommand::OpenCatalog)->isVisible());
    EXPECT_FALSE(w.commandAction(MainCommand::OpenCatalog)->isEnabled()); // empty register
    EXPECT_FALSE(w.tree()->isEnabled());
    EXPECT_EQ(w.tree()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Структурное дерево"));
    EXPECT_TRUE(w.tree()->isColumnHidden(1));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    auto *placeholder = w.findChild<QLabel *>(QStringLiteral("Image1"));
    ASSERT_TRUE(placeholder);
    EXPECT_FALSE(placeholder->pixmap().isNull());
}

TEST_F(MainWindowTest, AuthorModeShowsAuthoringMenusAndEnglishTexts)
{
    // English authoring mode adds the FNN, Export and Information menus and shows the `BtnLang`
    // language button.
    open(false, resources::UiLanguage::English);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("The Electronic Catalogue. Version 1.4.5 "));
    EXPECT_EQ(menuTitles(), (QStringList{QStringLiteral("Catalogue"), QStringLiteral("View"), QStringLiteral("Order"),
                                         QStringLiteral("Search"), QStringLiteral("Edit"), QStringLiteral("FNN"),
                                         QStringLiteral("Export"), QStringLiteral("Information"),
                                         QStringLiteral("Help")}));
    EXPECT_TRUE(window->commandAction(MainCommand::NewCatalog)->isVisible());
    EXPECT_EQ(plainText(window->commandAction(MainCommand::NewCatalog)), QStringLiteral("Create a New Catalogue"));
    EXPECT_TRUE(window->toolButton(QStringLiteral("BtnLang"))->isVisibleTo(window.get()));
}

TEST_F(MainWindowTest, RegisterWithRowsEnablesRegisterCommands)
{
    // One register row and no open catalog: register commands and the `BtnSelM` button turn on,
    // while `Search` still needs a catalog.
    addCatalogRow();
    TfmMain &w = open();
    EXPECT_TRUE(w.state().registerHasRows);
    EXPECT_TRUE(w.commandAction(MainCommand::OpenCatalog)->isEnabled());
    EXPECT_TRUE(w.toolButton(QStringLiteral("BtnSelM"))->isEnabled());
    EXPECT_FALSE(w.commandAction(MainCommand::Search)->isEnabled());
}

TEST_F(MainWindowTest, LettersRunTheirCommandWhicheverControlHasTheFocus)
{
    addCatalogRow();
    TfmMain &w = open();
    QList<MainCommand> run;
    // `commandRun` fires only for commands that actually ran, so a disabled command's letter
    // leaves no trace in `run`.
    QObject::connect(&w, &TfmMain::commandRun, [&](MainCommand c) { run << c; });
    w.activateWindow();
    w.tree()->setFocus();
    QTest::keyClick(w.tree(), Qt::Key_N);            // new catalog, hidden but reachable by its key
    QTest::keyClick(w.tree(), Qt::Key_O, Qt::ShiftModifier); // open
    QTest::keyClick(w.tree(), Qt::Key_F);            // search: no catalog open, nothing
    // `D` is sent to the details list, not the tree, to show that letters work from another
    // control.
    auto *details = w.findChild<QWidget *>(QStringLiteral("LstBxPar"));
    QTest::keyClick(details, Qt::Key_D);             // delete
    // `F` produced nothing, so three commands ran, in the order their keys were pressed.
    EXPECT_EQ(run, (QList<MainCommand>{MainCommand::NewCatalog, MainCommand::OpenCatalog, MainCommand::DeleteCatalog}));

    // I toggles the external view: the entry's check mark and the button follow each other.
    QTest::keyClick(w.tree(), Qt::Key_I);
    // The action and the tool button are checked together after one key press, so they stay in
    // step.
    EXPECT_TRUE(w.commandAction(MainCommand::ExternalView)->isChecked());
    EXPECT_TRUE(w.toolButton(QStringLiteral("BtnVnVid"))->isChecked());
}

TEST_F(MainWindowTest, ViewTogglesAreKeptBetweenRuns)
{
    open();
    // The click on `BtnMeUst` must check the installation-site action before the window is closed.
    window->toolButton(QStringLiteral("BtnMeUst"))->click();
    ASSERT_TRUE(window->commandAction(MainCommand::InstallationSite)->isChecked());
    window->close();
    // Destroying the window stores the toggles. The next `open` reads them back from the same form
    // storage folder.
    window.reset();
    open();
    EXPECT_TRUE(window->commandAction(MainCommand::InstallationSite)->isChecked());
    EXPECT_TRUE(window->toolButton(QStringLiteral("BtnMeUst"))->isChecked());
    // `ExternalView` was never toggled and stays unchecked, so only the changed toggle is
    // restored.
    EXPECT_FALSE(window->commandAction(MainCommand::ExternalView)->isChecked());
}

TEST_F(MainWindowTest, MissingPlaceholderIsReportedAndTheWindowStillOpens)
{
    // Without the placeholder picture the window still shows, and exactly one message names
    // `ZG.jpg`.
    QFile::remove(workspace.file(QStringLiteral("ZG.jpg")));
    TfmMain &w = open();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.isVisible());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("ZG.jpg")));
}

TEST_F(MainWindowTest, NoWorkspaceLeavesCommandsDisabledAndReportsTempSort)
{
    // With the database file gone, the register cannot be read, so `OpenCatalog` stays off. `N`
    // still runs `NewCatalog`.
    QFile::remove(workspace.file(QStringLiteral("Baza/Katalog.sqlite")));
    TfmMain &w = open();
    QCoreApplication::processEvents();
    EXPECT_FALSE(w.commandAction(MainCommand::OpenCatalog)->isEnabled());
    QList<MainCommand> run;
    QObject::connect(&w, &TfmMain::commandRun, [&](MainCommand c) { run << c; });
    QTest::keyClick(w.tree(), Qt::Key_N);
    EXPECT_EQ(run, QList<MainCommand>{MainCommand::NewCatalog});
    ASSERT_EQ(messages.size(), 1); // the work table could not be made
}

TEST_F(MainWindowTest, UnreadableCatPathIsToldInTheWindowLanguage)
{
    QFile::remove(workspace.file(QStringLiteral("Baza/Cat_Path.txt")));
    // A folder under the file's name: it exists but reading it fails. The one message is expected
    // in English because the window is English.
    QDir().mkpath(workspace.file(QStringLiteral("Baza/Cat_Path.txt"))); // there, but not readable
    open(true, resources::UiLanguage::English);
    QCoreApplication::processEvents();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("Cat_Path.txt")) && messages[0].contains(QStringLiteral("cannot be read")))
        << messages[0].toStdString();
}

TEST_F(MainWindowTest, ExitDropsWorkTables)
{
    open();
    // Closing drops the temp sort table. A new connection confirms it is gone from the data
    // folder.
    window->close();
    store::Store check;
    check.connect(workspace.dataFolder());
    EXPECT_FALSE(check.tableExists(schema::kTempSortTable));
}

class CatalogCommandsTest : public MainWindowTest {
protected:
    // The window takes ownership of the new dialogs. The returned reference stays usable until
    // `setCatalogDialogs` is called again or the window is destroyed.
    ScriptedDialogs &script()
    {
        auto dialogs = std::make_unique<ScriptedDialogs>();
        ScriptedDialogs *raw = dialogs.get();
        window->setCatalogDialogs(std::move(dialogs));
        return *raw;
    }
};

TEST_F(CatalogCommandsTest, CreateOpenAndDeleteWithTheirStates)
{
    TfmMain &w = open(false);
    ScriptedDialogs &s = script();

    // Names are given in Russian and English. The register gains a row, but creating a catalog
    // does not open it.
    s.names = browser::CatalogNames{QStringLiteral("Грузовик"), QStringLiteral("Lorry")};
    w.runCommand(MainCommand::NewCatalog);
    EXPECT_TRUE(w.state().registerHasRows);
    EXPECT_TRUE(w.commandAction(MainCommand::OpenCatalog)->isEnabled());
    EXPECT_FALSE(w.state().catalogOpen);

    s.chooseByName = QStringLiteral("Грузовик");
    w.runCommand(MainCommand::OpenCatalog);
    // The open chooser is captioned "Открыть". The window title then appends the modification
    // name, and `tables.tree` becomes `Tree001`.
    EXPECT_EQ(s.captions.last(), QStringLiteral("Открыть"));
    EXPECT_TRUE(w.state().catalogOpen);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Электронный каталог. Версия 1.4.5  Модификация Грузовик"));
    EXPECT_EQ(w.state().openCatalogName, QStringLiteral("Грузовик"));
    EXPECT_EQ(w.state().tables.tree, QStringLiteral("Tree001"));
    EXPECT_TRUE(w.commandAction(MainCommand::Search)->isEnabled());
    EXPECT_TRUE(w.tree()->isEnabled());
    // An empty tree in authoring mode offers only the text import on a right click.
    w.DBTreeListMouseDown({}, Qt::RightButton);
    EXPECT_EQ(w.lastPopupEntries(), QStringList{QStringLiteral("Импорт из текстового файла")});

    // A variant puts the view aside: no catalog is usable until one is opened.
    s.names = browser::CatalogNames{QStringLiteral("Грузовик 2"), QStringLiteral("Lorry 2")};
    // Creating a variant goes through the chooser with the caption "Выбрать" and leaves no catalog
    // open: search is off and the title drops the name.
    w.runCommand(MainCommand::CreateVariant);
    EXPECT_EQ(s.captions.last(), QStringLiteral("Выбрать"));
    EXPECT_FALSE(w.state().catalogOpen);
    EXPECT_FALSE(w.commandAction(MainCommand::Search)->isEnabled());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Электронный каталог. Версия 1.4.5 "));

    // Deleting the open catalog is refused before any question.
    w.runCommand(MainCommand::OpenCatalog);
    w.runCommand(MainCommand::DeleteCatalog);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Нельзя удалить открытый каталог!")});
    EXPECT_TRUE(s.questions.isEmpty());

    // Another one is deleted after Yes; No changes nothing.
    s.chooseByName = QStringLiteral("Грузовик 2");
    // The first attempt is answered No: the question is logged and the catalog stays. The second
    // attempt is answered Yes and removes it, while the open catalog stays open.
    w.runCommand(MainCommand::DeleteCatalog);
    EXPECT_EQ(s.questions.last(), QStringLiteral("Действительно хотите удалить каталог Грузовик 2 ?"));
    EXPECT_TRUE(catalog::findCatalog(store, QStringLiteral("Грузовик 2")));
    s.confirmAnswer = true;
    w.runCommand(MainCommand::DeleteCatalog);
    EXPECT_FALSE(catalog::findCatalog(store, QStringLiteral("Грузовик 2")));
    EXPECT_TRUE(w.state().catalogOpen);
}

TEST_F(CatalogCommandsTest, CancelledPromptsChangeNothingAndNormWithoutTemplateIsExplained)
{
    TfmMain &w = open(false);
    ScriptedDialogs &s = script();
    // The fresh script has no names and no chooser name, so both commands cancel and the register
    // stays empty.
    w.runCommand(MainCommand::NewCatalog);
    w.runCommand(MainCommand::OpenCatalog);
    EXPECT_FALSE(w.state().registerHasRows);

    // A norm catalog is asked for without an English name. The single message names `OtrNormAuto1`
    // and nothing is created.
    s.names = browser::CatalogNames{QStringLiteral("Норма"), QString()};
    w.runCommand(MainCommand::CreateFromNorm);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("OtrNormAuto1"))) << messages[0].toStdString();
    EXPECT_FALSE(w.state().registerHasRows);
}

TEST_F(CatalogCommandsTest, EnglishViewerShowsEnglishCatalogName)
{
    {
        store::Store direct;
        direct.connect(workspace.dataFolder());
        // The inner scope closes the direct connection before the window opens its own.
        catalog::createCatalog(direct, QStringLiteral("Грузовик"), QStringLiteral("Lorry"));
    }
    TfmMain &w = open(true, resources::UiLanguage::English);
    ScriptedDialogs &s = script();
    s.chooseByName = QStringLiteral("Грузовик");
    w.runCommand(MainCommand::OpenCatalog);
    EXPECT_EQ(s.captions.last(), QStringLiteral("Open"));
    // An English viewer shows the catalog under its English name, "Lorry".
    EXPECT_EQ(w.state().openCatalogName, QStringLiteral("Lorry"));
}

} // namespace
