/*
 * Tests the order-forming command of a demo main window from start to end: which questions it
 * asks, whether it opens the order editor, previews or exports, and what the editor's choices
 * change in the store. The fixture replaces every question and dialog with lambdas. Each question
 * text is recorded and answered from the front of `answers`. Save dialogs return `exportFilter`
 * and `exportTarget`, and previews are collected in `previewed`. A test therefore scripts a run by
 * filling `answers` before `MainCommand::FormOrder`, then checks `questions`, `messages`,
 * `previewed`, the written files and the store tables.
 */
#include "browser/windows/main.h"
#include "orders/order_header.h"
#include "orders/order_marks.h"
#include "orders/windows/header_lines_model.h"
#include "orders/windows/order_editor.h"
#include "orders/windows/order_forming_command.h"
#include "orders/windows/order_lines_model.h"
#include "store/store.h"
#include "main_window_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <gtest/gtest.h>

using namespace ecat;
using browser::MainCommand;
using browser::TfmMain;
using orders::OrderForming;
using orders::TfrmZakMain;

namespace {

// Runs `pdftotext` with "-" as the output so the text comes back on standard output, and waits at
// most 30 seconds. If the tool is missing or fails, the result is empty and the later `contains`
// checks fail rather than crash.
QString pdfText(const QString &file)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The demo catalog open in the main window with "Сформировать заказ"; every question and
// dialog is answered by the test.
class OrderEditorWindowTest : public test::DemoWindowTest {
protected:
    // Clears the marks and quantities of the window's tree table before the base teardown, so one
    // test's order does not carry over to the next. The `window` check covers a test that never
    // opened one.
    void TearDown() override
    {
        if (window)
            orders::clearOrder(store, window->state().tables.tree);
        DemoWindowTest::TearDown();
    }

    // `viewerMode` defaults to true. The author-mode test passes false to show that the editor
    // then stays Russian whatever the interface language.
    void openWindow(resources::UiLanguage language = resources::UiLanguage::Russian, bool viewerMode = true)
    {
        TfmMain::Options options;
        options.viewerMode = viewerMode;
        options.language = language;
        makeDemoWindow(options);
        forming = new OrderForming(*window);
        // An empty `answers` queue yields Cancel, so a question a test did not script stops the
        // run instead of taking a default path.
        forming->setQuestion([this](const QString &, const QString &text) {
            questions << text;
            return answers.isEmpty() ? QMessageBox::Cancel : answers.takeFirst();
        });
        // Installed for each editor the command creates. Editor confirmations always answer yes
        // and are recorded in the same `questions` list as the command's own questions.
        forming->setEditorDialogs([this](TfrmZakMain &editor) {
            TfrmZakMain::Dialogs dialogs;
            dialogs.ask = [this](const QString &q) { questions << q; return true; };
            dialogs.tell = [this](const QString &m) { messages << m; };
            // The filter is written back through the pointer because the export picks its format
            // from the filter, for example PDF or BMP.
            dialogs.saveFile = [this](QString *filter) {
                *filter = exportFilter;
                return exportTarget;
            };
            dialogs.preview = [this](const report::Document &document) { previewed.append(document); };
            editor.setDialogs(dialogs);
        });
        showAndOpenCatalog();
    }

    QString tree() { return window->state().tables.tree; }

    test::TempFolder output;
    OrderForming *forming = nullptr;
    QStringList questions;
    QList<QMessageBox::StandardButton> answers;
    QList<report::Document> previewed;
    QString exportFilter = QStringLiteral("Adobe Acrobat Document (*.pdf)");
    QString exportTarget;
};

// With nothing marked, the command only reports a message: it asks nothing and never creates an
// editor.
TEST_F(OrderEditorWindowTest, NothingMarkedOpensNothing)
{
    openWindow();
    orders::clearOrder(store, tree());
    window->runCommand(MainCommand::FormOrder);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Не выбрано ни одного изделия!")});
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(forming->editor(), nullptr);
}

TEST_F(OrderEditorWindowTest, CancelOnEitherQuestionShowsAndWritesNothing)
{
    openWindow();
    orders::enterQuantity(store, tree(), 2, 3);
    exportTarget = output.file(QStringLiteral("cancel.pdf"));
    // The first reply list cancels at the first question. The second says Yes and then cancels at
    // the second. Neither path may show the editor, preview anything or write the export file.
    for (const QList<QMessageBox::StandardButton> &replies :
         {QList{QMessageBox::Cancel}, QList{QMessageBox::Yes, QMessageBox::Cancel}}) {
        answers = replies;
        window->runCommand(MainCommand::FormOrder);
        EXPECT_TRUE(!forming->editor() || !forming->editor()->isVisible());
        EXPECT_TRUE(previewed.isEmpty());
        EXPECT_FALSE(QFile::exists(exportTarget));
    }
    // The preview question being last shows that the second pass really reached the second
    // question.
    EXPECT_EQ(questions.last(), QStringLiteral("Необходим предварительный просмотр?"));
}

TEST_F(OrderEditorWindowTest, EditorListsSummedLinesAndItsChoicesStayOutOfTheTree)
{
    openWindow();
    // Three marked rows are set up: children 2 and 3 with quantities 2 and 1.5, and child 4 marked
    // with 0. Answering No to the first question opens the editable editor rather than the
    // standard blank.
    orders::enterQuantity(store, tree(), 2, 2);
    orders::enterQuantity(store, tree(), 3, 1.5);
    orders::enterQuantity(store, tree(), 4, 0); // marked without a quantity
    orders::setMark(store, tree(), 4, true);
    answers = {QMessageBox::No};
    window->runCommand(MainCommand::FormOrder);
    TfrmZakMain *editor = forming->editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_FALSE(editor->standardBlank());
    orders::OrderLinesModel *lines = editor->orderLines();
    ASSERT_EQ(lines->rowCount(), 3);
    QStringList quantities;
    for (int row = 0; row < 3; ++row)
        quantities << lines->index(row, orders::OrderLinesModel::QuantityColumn).data().toString();
    // A zero quantity is displayed as an empty cell, not as "0".
    EXPECT_TRUE(quantities.contains(QString())) << "0 shows empty";
    EXPECT_TRUE(quantities.contains(QStringLiteral("1.5")));

    // The characteristic list starts with its first entry checked; the two boxes set all.
    QListWidget *list = editor->characteristicList();
    // More than three entries are needed, because the checks below use items 0 and 1 and loop over
    // the whole list.
    ASSERT_GT(list->count(), 3);
    EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(list->item(1)->checkState(), Qt::Unchecked);
    editor->selectAllBox()->setChecked(true);
    for (int i = 0; i < list->count(); ++i)
        EXPECT_EQ(list->item(i)->checkState(), Qt::Checked);
    // Checking "clear all" unchecks every item and also unchecks "select all". Checking one item
    // afterwards unchecks "clear all" again.
    editor->clearAllBox()->setChecked(true);
    EXPECT_FALSE(editor->selectAllBox()->isChecked());
    for (int i = 0; i < list->count(); ++i)
        EXPECT_EQ(list->item(i)->checkState(), Qt::Unchecked);
    list->item(1)->setCheckState(Qt::Checked);
    EXPECT_FALSE(editor->clearAllBox()->isChecked());
    list->item(0)->setCheckState(Qt::Checked);

    // Dropping a line and changing a quantity steer this order only.
    const QString dropped = lines->index(0, orders::OrderLinesModel::NameColumn).data().toString();
    // Drops the first line from this order only. Row 1 then takes a comma-decimal quantity, while
    // non-numeric text is refused by `setData`.
    lines->toggleOrdered(0);
    ASSERT_TRUE(lines->setData(lines->index(1, orders::OrderLinesModel::QuantityColumn), QStringLiteral("4,5"), Qt::EditRole));
    EXPECT_FALSE(lines->setData(lines->index(1, orders::OrderLinesModel::QuantityColumn), QStringLiteral("много"), Qt::EditRole));
    editor->titleCheck()->setChecked(true);
    editor->titleEdit()->setText(QStringLiteral("Заявка № 7"));

    exportTarget = output.file(QStringLiteral("order.pdf"));
    editor->BtnExportClick();
    // The joined messages are printed on failure so an export error is visible.
    ASSERT_EQ(editor->lastExportedFiles(), QStringList{exportTarget}) << messages.join(QLatin1Char('|')).toStdString();
    const QString text = pdfText(exportTarget);
    EXPECT_TRUE(text.contains(QStringLiteral("Заявка № 7")));
    EXPECT_TRUE(text.contains(QStringLiteral("4,5"))) << "the Russian document's notation";
    EXPECT_FALSE(text.contains(dropped));
    EXPECT_TRUE(text.contains(QStringLiteral("Итого общая стоимость:")));
    // Two of the three lines remain after one was dropped, so the exported order table holds two
    // rows.
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT COUNT(*) FROM Zakaz")).toInt(), 2);
    // The editor's edits never reach the catalog tree: all three marks and child 3's 1.5 stay as
    // they were.
    EXPECT_EQ(orders::CountMarked(store, tree()), 3) << "the tree keeps its marks";
    EXPECT_EQ(orders::orderMarkOf(store, tree(), 3).quantity.toDouble(), 1.5);

    // Printing goes through the preview callback and must leave the editor enabled afterwards.
    editor->BtnPrintClick();
    EXPECT_EQ(previewed.size(), 1);
    EXPECT_TRUE(editor->isEnabled());
}

TEST_F(OrderEditorWindowTest, StandardBlankIsPreviewedOrExported)
{
    openWindow();
    orders::enterQuantity(store, tree(), 2, 2);
    // Yes to the standard blank, then Yes to preview. The blank is previewed in landscape, and its
    // editor exists but is never shown.
    answers = {QMessageBox::Yes, QMessageBox::Yes};
    window->runCommand(MainCommand::FormOrder);
    ASSERT_EQ(previewed.size(), 1);
    ASSERT_FALSE(previewed[0].pages.isEmpty());
    EXPECT_EQ(previewed[0].pages[0].setup.orientation, report::Orientation::Landscape);
    ASSERT_NE(forming->editor(), nullptr);
    EXPECT_FALSE(forming->editor()->isVisible()) << "the blank's editor stays hidden";

    // Yes to the blank, then No to preview, exports instead. The BMP file is expected as
    // `blank1.bmp`, the target name with a numeric suffix.
    answers = {QMessageBox::Yes, QMessageBox::No};
    exportFilter = QStringLiteral("Bitmap File (*.bmp)");
    exportTarget = output.file(QStringLiteral("blank.bmp"));
    window->runCommand(MainCommand::FormOrder);
    EXPECT_TRUE(QFile::exists(output.file(QStringLiteral("blank1.bmp"))));
    // After the blank is formed, the `Har` rows with `Sost = 1` are exactly one, the
    // characteristic named in the expected string.
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT GROUP_CONCAT(NameHar) FROM Har WHERE Sost = 1")).toString(),
              QStringLiteral("ФНН"));
}

TEST_F(OrderEditorWindowTest, AStandardBlankWithoutQuantitiesIsRefusedWhateverTheHeader)
{
    openWindow();
    // A marked row with no quantity, plus a printable header line, still gives nothing to put on a
    // standard blank, so the command refuses with a message.
    orders::setMark(store, tree(), 2, true);
    orders::HeaderLine line = orders::addHeaderLine(store);
    line.name = QStringLiteral("Кому");
    line.print = true;
    orders::saveHeaderLine(store, line);
    answers = {QMessageBox::Yes, QMessageBox::Yes};
    window->runCommand(MainCommand::FormOrder);
    // The added header line is deleted right after the command so it does not remain in the store
    // for later tests.
    orders::deleteHeaderLine(store, line.id);
    EXPECT_TRUE(previewed.isEmpty()) << "no empty page is formed";
    EXPECT_TRUE(messages.contains(QStringLiteral("Не выбрано ни одной характеристики и не заполнен ни один заказ!")));
}

TEST_F(OrderEditorWindowTest, EnglishEditor)
{
    // The English interface turns the editor's title, its checkbox label and the first question
    // into English.
    openWindow(resources::UiLanguage::English);
    orders::enterQuantity(store, tree(), 2, 2);
    answers = {QMessageBox::No};
    window->runCommand(MainCommand::FormOrder);
    ASSERT_NE(forming->editor(), nullptr);
    EXPECT_EQ(forming->editor()->windowTitle(), QStringLiteral("Order"));
    EXPECT_EQ(forming->editor()->selectAllBox()->text(), QStringLiteral("Select all"));
    EXPECT_EQ(questions.first(), QStringLiteral("Organize the standard form?"));
}

TEST_F(OrderEditorWindowTest, AuthorsFormOrdersInRussianWhateverTheLanguage)
{
    // With `viewerMode` false, the editor and its questions stay Russian even though the interface
    // is English.
    openWindow(resources::UiLanguage::English, false);
    orders::enterQuantity(store, tree(), 2, 2);
    answers = {QMessageBox::No};
    window->runCommand(MainCommand::FormOrder);
    ASSERT_NE(forming->editor(), nullptr);
    EXPECT_EQ(forming->editor()->windowTitle(), QStringLiteral("Заказ"));
    EXPECT_EQ(questions.first(), QStringLiteral("Сформировать стандартный бланк заявки?"));
}

} // namespace
