/*
 * Drives the price windows over a freshly created demo workspace, with the dialogs they raise
 * replaced by lambdas that record the question or message and return an answer the test scripted
 * beforehand. Each test builds a window or editor over the fixture's store and sets the answers
 * (confirmAnswer, yesAnswer, openFile, saveFile, typeNames, choices) before the click that needs
 * them. It then checks the model, the store's tables and the recorded asked, told and offered
 * lists. The main-window tests run commands through browser::TfmMain with the demo folder as
 * current directory and put the previous one back at the end.
 */
#include "browser/catalog_tree_model.h"
#include "browser/windows/main.h"
#include "exchange/windows/identifier_menu.h"
#include "pick_catalog.h"
#include "prices/current_prices.h"
#include "prices/price_types.h"
#include "prices/windows/current_prices_model.h"
#include "prices/windows/edt_prc.h"
#include "prices/windows/fdel_name_price.h"
#include "prices/windows/prc.h"
#include "prices/windows/price_menu.h"
#include "prices/windows/price_table_model.h"
#include "samples/demo_workspace.h"
#include "store/store.h"
#include "temp_workspace.h"
#include "workbook/workbook.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace ecat;
using prices::ChoiceMode;
using prices::TypeChoice;

namespace {

// The demo workspace with scripted answers to the price windows' questions.
class PriceWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The workspace is created inside the temporary folder, so each test starts from its own
        // copy of the demo data.
        samples::createDemoWorkspace(folder.file(QStringLiteral("demo")));
        store.connect(folder.file(QStringLiteral("demo/Baza/Item/Baza")));
        // Confirmations are logged as "caption|text" so one string checks both, and answered with
        // confirmAnswer, read at call time so a test can change it between windows.
        dialogs.confirm = [this](QWidget *, const QString &caption, const QString &text) {
            asked << caption + QLatin1Char('|') + text;
            return confirmAnswer;
        };
        // Yes/no questions log only their text and return yesAnswer.
        dialogs.askYesNo = [this](QWidget *, const QString &text) {
            asked << text;
            return yesAnswer;
        };
        // The new-journal question shares the yes/no handler, so the one flag answers both.
        dialogs.askNewJournal = dialogs.askYesNo;
        // Information and errors land in the same told list, so a test reads either the closing
        // message or an error text from its last entry.
        dialogs.information = [this](QWidget *, const QString &text) { told << text; };
        dialogs.error = [this](QWidget *, const QString &text) { told << text; };
        // The file dialogs hand back whatever path the test put in openFile or saveFile at the
        // moment of the call.
        dialogs.openWorkbook = [this](QWidget *) { return openFile; };
        dialogs.saveWorkbook = [this](QWidget *, const QString &) { return saveFile; };
        // Each type name is taken from the front of typeNames, so two clicks of btnNewPrice
        // consume two names in order; an empty list answers nullopt, as a cancelled prompt would.
        dialogs.askTypeName = [this](QWidget *) -> std::optional<QString> {
            if (typeNames.isEmpty())
                return std::nullopt;
            return typeNames.takeFirst();
        };
        // Every offer is logged as the comma-joined list of type names before the scripted choice
        // is popped from the front of choices; an empty list returns nullopt.
        dialogs.chooseTypes = [this](QWidget *, ChoiceMode mode, const QStringList &names) -> std::optional<TypeChoice> {
            offered << names.join(QLatin1Char(','));
            if (choices.isEmpty())
                return std::nullopt;
            TypeChoice choice = choices.takeFirst();
            // For an export with at least one name chosen the save path is filled in here, so
            // scripted choices need not carry a file; a choice with no names is returned as
            // scripted.
            if (mode == ChoiceMode::Export && !choice.names.isEmpty())
                choice.exportFile = saveFile;
            return choice;
        };
    }

    // Bundles tree table, price table, viewer flag and interface language into the context the
    // price windows take; the braced list follows the context's member order.
    prices::PriceWindowContext context(const char *tree, const char *prices, bool viewer, resources::UiLanguage language)
    {
        return {QString::fromLatin1(tree), QString::fromLatin1(prices), viewer, language};
    }
    // Reads one column, Znach by default, of the Har = 1 row of Parts for the key, the row the
    // current-prices window saves to; the column name is pasted into the SQL while the key is
    // bound, so it must be a plain column name.
    QString znach(const QString &key, const char *column = "Znach")
    {
        return store.scalar(QStringLiteral("SELECT %1 FROM Parts WHERE FNNP = :k AND Har = 1").arg(QLatin1String(column)),
                            {{QStringLiteral("k"), key}}).toString();
    }
    // A price typed into a row's price cell, as the grid's editor hands it to the model.
    void typePrice(QTableView *grid, int row, const QString &text)
    {
        const QModelIndex cell = grid->model()->index(row, prices::CurrentPricesModel::PriceColumn);
        // The editable check comes first so a read-only cell fails here and not as a failed
        // setData; an ASSERT in this helper leaves only the helper, not the calling test.
        ASSERT_TRUE(grid->model()->flags(cell) & Qt::ItemIsEditable);
        grid->setCurrentIndex(cell);
        ASSERT_TRUE(grid->model()->setData(cell, text, Qt::EditRole));
    }

    // The folder is declared before the store, so the store is destroyed before the folder holding
    // its database.
    test::TempFolder folder;
    store::Store store;
    prices::PriceDialogs dialogs;
    // Scripted answers; the dialog lambdas read them when called, so a test sets them just before
    // the click that raises the question.
    bool confirmAnswer = true;
    bool yesAnswer = true;
    QString openFile;
    QString saveFile;
    // Queues consumed from the front, one entry per prompt.
    QStringList typeNames;
    QList<TypeChoice> choices;
    // In call order: what the windows asked (confirmations and yes/no texts), told (information
    // and errors) and offered (type lists in the choice dialog).
    QStringList asked, told, offered;
};

// Captions, columns and buttons by mode and language: English forms only with viewer mode on.
TEST_F(PriceWindowsTest, TextsAndControlsByModeAndLanguage)
{
    // One row per mode and language: only viewer mode with English gives English texts and values,
    // and the author buttons and language boxes show exactly when viewer mode is off, whatever the
    // language.
    const struct {
        bool viewer;
        resources::UiLanguage language;
        const char *title;
        const char *nameHeader;
        bool authorControls;
        bool englishValues;
    } cases[] = {
        {true, resources::UiLanguage::Russian, "Текущие значения цен", "Наименование", false, false},
        {true, resources::UiLanguage::English, "Current price", "Description", false, true},
        {false, resources::UiLanguage::English, "Текущие значения цен", "Наименование", true, false},
        {false, resources::UiLanguage::Russian, "Текущие значения цен", "Наименование", true, false},
    };
    for (const auto &c : cases) {
        prices::TfrmEdtPrc window(store, context("Tree001", "Price001", c.viewer, c.language), dialogs);
        // The window is shown because every child of a hidden window reports isVisible false,
        // which would make the author-control check pass trivially for the viewer rows.
        window.show();
        EXPECT_EQ(window.windowTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(window.model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QString::fromUtf8(c.nameHeader));
        // Both buttons and both language boxes are checked together, each named by objectName in a
        // failure message.
        for (QWidget *control : {static_cast<QWidget *>(window.BtnRedPrice()), static_cast<QWidget *>(window.BtnClearPrc()),
                                 static_cast<QWidget *>(window.chkRus()), static_cast<QWidget *>(window.chkEng())})
            EXPECT_EQ(control->isVisible(), c.authorControls) << control->objectName().toStdString();
        EXPECT_EQ(window.model()->englishValues(), c.englishValues);
        ASSERT_GT(window.model()->rowCount(), 0);
        const QString key = window.model()->rows().first().key;
        // In the English viewer the first row's name is its nameEn; in every other case it is what
        // nameOfKey gives for the key.
        if (c.viewer && c.language == resources::UiLanguage::English) {
            EXPECT_EQ(window.model()->index(0, 0).data().toString(), window.model()->rows().first().nameEn);
        } else {
            EXPECT_EQ(window.model()->index(0, 0).data().toString(), prices::nameOfKey(key));
        }
    }
}

// With viewer mode off, items without a price row are offered one; OK adds them and fills the
// price table; Cancel leaves Parts alone.
TEST_F(PriceWindowsTest, AuthorModeOffersPriceRows)
{
    // Removes the Har = 1 rows of Parts for Tree002's rows whose Parent is -1, so some items lack
    // the price parameter and the window has to ask.
    store.exec(QStringLiteral("DELETE FROM Parts WHERE Har = 1 AND FNNP IN (SELECT FNN FROM Tree002 WHERE Parent = -1)"));
    const int items = prices::itemCount(store, QStringLiteral("Tree002"));
    // Cancel runs first, while the rows are still missing; the accepted pass then adds them, and
    // the last window finds nothing to offer.
    for (bool answer : {false, true}) {
        confirmAnswer = answer;
        asked.clear();
        prices::TfrmEdtPrc window(store, context("Tree002", "Price002", false, resources::UiLanguage::Russian), dialogs);
        // The question comes from the constructor, before any show, exactly once per window.
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked.first(), QStringLiteral("Внимание!|Не все изделия имеют параметр Цена. Добавить всем изделиям этот параметр?"));
        // Only an accepted offer makes the model list every item, while the price table ends with
        // one row per item either way.
        EXPECT_EQ(window.model()->rowCount() == items, answer);
        EXPECT_EQ(store.rowCount(QStringLiteral("Price002")), items);
    }
    // After the accepted pass every item has its price row, so a new window asks nothing.
    asked.clear();
    prices::TfrmEdtPrc again(store, context("Tree002", "Price002", false, resources::UiLanguage::Russian), dialogs);
    EXPECT_TRUE(asked.isEmpty());
}

// A typed price stays in the model until Save: Cancel rejects the dialog and leaves Parts as it
// was, while Save writes the Russian edit to Znach and, after switching to English, the next edit
// to ZnachEn.
TEST_F(PriceWindowsTest, EditsAreSavedBySaveAndDroppedByCancel)
{
    prices::TfrmEdtPrc window(store, context("Tree001", "Price001", false, resources::UiLanguage::Russian), dialogs);
    window.show();
    QCoreApplication::processEvents();
    const QString key = window.model()->rows().first().key;
    const QString before = znach(key);
    typePrice(window.DBGrdOpen(), 0, QStringLiteral("777"));
    // The model shows the typed value at once while Parts still holds the old one.
    EXPECT_EQ(window.model()->index(0, 2).data().toString(), QStringLiteral("777"));
    EXPECT_EQ(znach(key), before);
    QTest::mouseClick(window.BtnCancel(), Qt::LeftButton);
    EXPECT_EQ(window.result(), QDialog::Rejected);
    EXPECT_EQ(znach(key), before);

    prices::TfrmEdtPrc second(store, context("Tree001", "Price001", false, resources::UiLanguage::Russian), dialogs);
    second.show();
    QCoreApplication::processEvents();
    typePrice(second.DBGrdOpen(), 0, QStringLiteral("888"));
    // Checking the English box unchecks the Russian one, so the boxes act as a switch and the next
    // edit goes to the English value.
    QTest::mouseClick(second.chkEng(), Qt::LeftButton);
    EXPECT_FALSE(second.chkRus()->isChecked());
    typePrice(second.DBGrdOpen(), 0, QStringLiteral("999"));
    // BtnEdtPrc accepts the dialog and writes both languages' edits: 888 to Znach, 999 to ZnachEn.
    QTest::mouseClick(second.BtnEdtPrc(), Qt::LeftButton);
    EXPECT_EQ(second.result(), QDialog::Accepted);
    EXPECT_EQ(znach(key), QStringLiteral("888"));
    EXPECT_EQ(znach(key, "ZnachEn"), QStringLiteral("999"));
}

// The choice dialog in each of its four modes: Delete keeps both checked types, the others keep
// only names[2], the later of the two; only Export asks for a file and reports an empty choice.
TEST_F(PriceWindowsTest, ChoiceDialogModes)
{
    const QStringList names = {QStringLiteral("Оптовая"), QStringLiteral("Розничная"), QStringLiteral("Акция")};
    for (ChoiceMode mode : {ChoiceMode::Delete, ChoiceMode::Import, ChoiceMode::Paste, ChoiceMode::Export}) {
        prices::TfrmDelNamePrice dialog(mode, names);
        int saves = 0;
        // The save dialog is counted and returns a fixed path, so Export should call it once, for
        // the first OK only.
        dialog.setSaveDialog([&saves] {
            ++saves;
            return QStringLiteral("/tmp/Price.xlsx");
        });
        QStringList errors;
        dialog.setErrorSink([&errors](const QString &text) { errors << text; });
        EXPECT_EQ(dialog.windowTitle(), prices::choiceCaption(mode));
        dialog.clbNamePrice()->item(0)->setCheckState(Qt::Checked);
        dialog.clbNamePrice()->item(2)->setCheckState(Qt::Checked);
        // btnOkClick is called directly, without showing the dialog, and choice() is read right
        // after.
        dialog.btnOkClick();
        const QStringList expected = mode == ChoiceMode::Delete ? QStringList{names[0], names[2]} : QStringList{names[2]};
        EXPECT_EQ(dialog.choice().names, expected);
        EXPECT_EQ(dialog.choice().exportFile, mode == ChoiceMode::Export ? QStringLiteral("/tmp/Price.xlsx") : QString());
        // Nothing checked: the export says so and chooses no file, even after a chosen one.
        dialog.clbNamePrice()->item(0)->setCheckState(Qt::Unchecked);
        dialog.clbNamePrice()->item(2)->setCheckState(Qt::Unchecked);
        // The second OK clears both names and exportFile, and saves staying at 1 shows no file was
        // asked for this time.
        dialog.btnOkClick();
        EXPECT_TRUE(dialog.choice().names.isEmpty());
        EXPECT_TRUE(dialog.choice().exportFile.isEmpty());
        EXPECT_EQ(errors, mode == ChoiceMode::Export ? QStringList{QStringLiteral("Не выбран вид цены")} : QStringList{});
        EXPECT_EQ(saves, mode == ChoiceMode::Export ? 1 : 0);
    }
}

// Two types added, one exported and read into another, pasted into the current prices, and one
// deleted, all through the editor's buttons.
TEST_F(PriceWindowsTest, PriceTypeEditorEndToEnd)
{
    // changes counts the pricesChanged callback; it must stay at zero through the adds, export,
    // import and grid edit, so the first paste brings it to one.
    int changes = 0;
    prices::TfrmPrc editor(store, QStringLiteral("Price001"), dialogs);
    editor.setPricesChanged([&changes] { ++changes; });
    editor.show();
    // Two names for the two clicks; with Оптовая already there, three types are offered later.
    typeNames = {QStringLiteral("Розничная"), QStringLiteral("Акция")};
    QTest::mouseClick(editor.button(QStringLiteral("btnNewPrice")), Qt::LeftButton);
    QTest::mouseClick(editor.button(QStringLiteral("btnNewPrice")), Qt::LeftButton);
    prices::PriceTableModel *model = editor.model();
    // Nine columns with three types, the key in column 0 hidden from the grid.
    ASSERT_EQ(model->columnCount(), 9);
    EXPECT_TRUE(editor.DBGrdOpen()->isColumnHidden(0));
    EXPECT_EQ(model->headerData(5, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Розничная"));
    EXPECT_EQ(model->headerData(6, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Дата актуализации"));
    // Columns 7 and 8 carry fixed background colours in every row checked here, row 0.
    EXPECT_EQ(model->index(0, 7).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(168, 201, 236));
    EXPECT_EQ(model->index(0, 8).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(209, 249, 205));

    saveFile = folder.file(QStringLiteral("Price.xlsx"));
    yesAnswer = true;
    choices = {TypeChoice{{QStringLiteral("Оптовая")}, {}}};
    // The scripted choice has no file; the chooseTypes lambda fills in saveFile because this is an
    // export.
    QTest::mouseClick(editor.button(QStringLiteral("BtnExport")), Qt::LeftButton);
    EXPECT_EQ(told, QStringList{QStringLiteral("Экспорт закончен")});
    // The offer lists the three types in the order they were added.
    EXPECT_EQ(offered.last(), QStringLiteral("Оптовая,Розничная,Акция"));

    openFile = saveFile;
    choices = {TypeChoice{{QStringLiteral("Розничная")}, {}}};
    QTest::mouseClick(editor.button(QStringLiteral("btnImport")), Qt::LeftButton);
    // After reading Оптовая's exported values into Розничная, column 5 equals column 3 in every
    // row; the key in column 0 names a failing row.
    const prices::PriceTableContents contents = editor.model()->contents();
    for (const QVariantList &row : contents.rows)
        EXPECT_EQ(row[5].toDouble(), row[3].toDouble()) << row[0].toString().toStdString();

    // A price typed into the grid is written at once.
    const QModelIndex cell = model->index(0, 5);
    // A comma decimal is accepted: "41,5" is stored as 41.5 in Price2 of Price001 for the row's
    // key, with no Save step.
    ASSERT_TRUE(model->setData(cell, QStringLiteral("41,5"), Qt::EditRole));
    const QString key = model->contents().rows[0][0].toString();
    EXPECT_DOUBLE_EQ(store.scalar(QStringLiteral("SELECT Price2 FROM Price001 WHERE FNNPr = :k"), {{QStringLiteral("k"), key}}).toDouble(), 41.5);
    // The date column rejects text that is not a date, so setData returns false.
    EXPECT_FALSE(model->setData(model->index(0, 6), QStringLiteral("не дата"), Qt::EditRole));

    choices = {TypeChoice{{QStringLiteral("Розничная")}, {}}};
    QTest::mouseClick(editor.button(QStringLiteral("PastePrice")), Qt::LeftButton);
    // The paste calls pricesChanged once and writes the rounded value to the item's Znach.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(znach(key), QStringLiteral("42")); // 41.5 rounded half to even

    // An empty choice makes the editor tell that no type was chosen, and pricesChanged is not
    // called.
    choices = {TypeChoice{{}, {}}};
    QTest::mouseClick(editor.button(QStringLiteral("PastePrice")), Qt::LeftButton);
    EXPECT_EQ(told.last(), QStringLiteral("Не выбран вид цены"));
    EXPECT_EQ(changes, 1);

    choices = {TypeChoice{{QStringLiteral("Акция")}, {}}};
    QTest::mouseClick(editor.button(QStringLiteral("btnDelPrice")), Qt::LeftButton);
    // Deleting one type drops two columns, 9 to 7.
    EXPECT_EQ(model->columnCount(), 7);

    // A broken workbook is told and changes nothing.
    QFile broken(folder.file(QStringLiteral("broken.xlsx")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The file holds plain bytes, not a workbook, so opening it fails and the told error starts
    // with the Excel-opening text.
    broken.write("garbage");
    broken.close();
    openFile = broken.fileName();
    choices = {TypeChoice{{QStringLiteral("Розничная")}, {}}};
    QTest::mouseClick(editor.button(QStringLiteral("btnImport")), Qt::LeftButton);
    EXPECT_TRUE(told.last().startsWith(QStringLiteral("Ошибка при открытии файла Excel")));
}

// "Цена" of the main window opens the price window on the open catalog.
TEST_F(PriceWindowsTest, MainWindowPriceCommand)
{
    const QString previous = QDir::currentPath();
    // programFolder is taken from the current directory, so the demo folder is made current here
    // and the previous one restored at the end.
    QDir::setCurrent(folder.file(QStringLiteral("demo")));
    test::TempFolder config;
    browser::TfmMain::Options options;
    options.programFolder = QDir::currentPath();
    options.formStorageFolder = config.path();
    browser::TfmMain window(store, options);
    prices::installPriceCommands(window);
    // PickCatalog answers the catalog dialog with Tree001, so OpenCatalog opens that tree without
    // a prompt.
    window.setCatalogDialogs(std::make_unique<test::PickCatalog>(QStringLiteral("Tree001")));
    window.show();
    window.runCommand(browser::MainCommand::OpenCatalog);
    QString title;
    int rows = 0;
    // The price window runs modally inside runCommand, so a zero-delay timer is queued first; it
    // fires in the dialog's event loop, reads title and row count, and rejects the dialog so
    // runCommand returns.
    QTimer::singleShot(0, [&] {
        if (auto *shown = qobject_cast<prices::TfrmEdtPrc *>(QApplication::activeModalWidget())) {
            title = shown->windowTitle();
            rows = shown->model()->rowCount();
            shown->reject();
        }
    });
    window.runCommand(browser::MainCommand::Price);
    EXPECT_EQ(title, QStringLiteral("Текущие значения цен"));
    // The row count must match currentPrices for the same tree and be non-zero, so the check is
    // not between two empty results.
    EXPECT_EQ(rows, int(prices::currentPrices(store, QStringLiteral("Tree001")).size()));
    EXPECT_GT(rows, 0);
    QDir::setCurrent(previous);
}

// The FNN and LKN commands of the main window: out to a workbook and back, with the questions,
// journals and closing messages; without "ФНН" the FNN commands say so and ask nothing.
TEST_F(PriceWindowsTest, MainWindowFnnAndLknCommands)
{
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder.file(QStringLiteral("demo")));
    test::TempFolder config;
    browser::TfmMain::Options options;
    options.programFolder = QDir::currentPath();
    options.formStorageFolder = config.path();
    options.viewerMode = false;
    browser::TfmMain window(store, options);
    exchange::installIdentifierCommands(window);
    // installIdentifierCommands adds an IdentifierMenu as a child of the window; giving it the
    // scripted dialogs makes its questions and messages land in the fixture's lists.
    auto *menu = window.findChild<exchange::IdentifierMenu *>();
    ASSERT_TRUE(menu);
    menu->setDialogs(dialogs);
    window.setCatalogDialogs(std::make_unique<test::PickCatalog>(QStringLiteral("Tree001")));
    window.show();
    window.runCommand(browser::MainCommand::OpenCatalog);

    // Codes changed before the import: the tree shows the imported ones in place.
    const QString tree = window.state().tables.tree;
    // Looks the key up in the tree model's rows rather than the table, so it tells what the window
    // shows; an unknown key gives an empty string.
    const auto shownLkn = [&window](const QString &key) {
        for (const browser::TreeRow &row : window.treeModel()->tree().rows())
            if (row.fnn == key)
                return row.lkn;
        return QString();
    };
    // Any row with a non-empty LKN serves; its code is the value the LKN import must bring back.
    const QString key = store.scalar(QStringLiteral("SELECT FNN FROM %1 WHERE LKN <> '' LIMIT 1").arg(tree)).toString();
    const QString code = store.scalar(QStringLiteral("SELECT LKN FROM %1 WHERE FNN = :k").arg(tree), {{QStringLiteral("k"), key}}).toString();
    ASSERT_FALSE(code.isEmpty());
    for (const char *kind : {"FNN", "LKN"}) {
        const bool fnn = QLatin1String(kind) == QLatin1String("FNN");
        // Each kind writes its own workbook under out, created before the export; the journals
        // ExportFNN.txt and ImportFNN.txt, or the LKN pair, are expected beside it.
        saveFile = folder.file(QStringLiteral("out/%1.xlsx").arg(QLatin1String(kind)));
        QDir().mkpath(folder.file(QStringLiteral("out")));
        told.clear();
        window.runCommand(fnn ? browser::MainCommand::ExportFnn : browser::MainCommand::ExportLkn);
        EXPECT_EQ(told, (QStringList{QStringLiteral("Экспорт закончен")})) << kind; // Yes: a new journal
        openFile = saveFile;
        if (!fnn) {
            // Every LKN is overwritten and the catalog reopened so the tree shows 000000; the
            // import that follows must put the exported code back into the shown tree without
            // another reopen.
            store.exec(QStringLiteral("UPDATE %1 SET LKN = '000000'").arg(tree));
            window.runCommand(browser::MainCommand::OpenCatalog);
            ASSERT_EQ(shownLkn(key), QStringLiteral("000000"));
        }
        told.clear();
        // openFile points at the workbook just exported, so the import reads back the same data.
        window.runCommand(fnn ? browser::MainCommand::ImportFnn : browser::MainCommand::ImportLkn);
        EXPECT_EQ(told, (QStringList{QStringLiteral("Импорт закончен")})) << kind;
        EXPECT_TRUE(QFile::exists(folder.file(QStringLiteral("out/Export%1.txt").arg(QLatin1String(kind)))));
        EXPECT_TRUE(QFile::exists(folder.file(QStringLiteral("out/Import%1.txt").arg(QLatin1String(kind)))));
    }
    EXPECT_EQ(shownLkn(key), code);

    // Renaming the ФНН characteristic leaves the FNN commands without it; import and export then
    // each tell noFnnCharacteristicText and nothing else, with openFile empty.
    store.exec(QStringLiteral("UPDATE Har SET NameHar = 'Номер' WHERE NameHar = 'ФНН'"));
    told.clear();
    openFile.clear();
    window.runCommand(browser::MainCommand::ImportFnn);
    window.runCommand(browser::MainCommand::ExportFnn);
    EXPECT_EQ(told, (QStringList{exchange::noFnnCharacteristicText(), exchange::noFnnCharacteristicText()}));
    QDir::setCurrent(previous);
}

} // namespace
