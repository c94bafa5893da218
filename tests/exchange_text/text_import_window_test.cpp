/*
 * GUI tests for the import dialog and for the import command run from the main window. The fixture
 * opens the main window in author mode on a catalog and wraps it in a TextImportCommand. It then
 * replaces each dialog the command shows with a lambda that reads fixture fields (proceed,
 * pictures, report, overwrite, listingFile, pictureFile) and records what was asked or told. Tests
 * set those fields, call PpImpClick, and check the tree model, the recorded questions and
 * messages, and the report file. A separate test checks the report block's date format for each
 * interface language and for a moment given in UTC.
 */
#include "catalog/catalog_lifecycle.h"
#include "catalog/workspace.h"
#include "browser/catalog_tree_model.h"
#include "browser/windows/main.h"
#include "exchange/text_import_report.h"
#include "exchange/windows/text_import_command.h"
#include "exchange/windows/text_import_dialog.h"
#include "main_window_fixture.h"
#include "samples/demo_workspace.h"
#include "store/store.h"
#include "temp_workspace.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QStringEncoder>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace ecat;
using browser::MainCommand;
using browser::TfmMain;
using exchange::TextImportCommand;
using exchange::TfrmImp;

namespace {

TEST(TextImportDialogTest, OptionsStartClearAndOnlyImportGoesOn)
{
    // The dialog is built alone, with no window or command.
    TfrmImp dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Импорт"));
    EXPECT_FALSE(dialog.importPictures()->isChecked());
    EXPECT_FALSE(dialog.writeReport()->isChecked());
    EXPECT_EQ(dialog.importPictures()->text(), QStringLiteral("Импортировать рисунки"));
    EXPECT_EQ(dialog.writeReport()->text(), QStringLiteral("Создать файл отчета"));
    EXPECT_EQ(dialog.importButton()->toolTip(), QStringLiteral("Открыть каталог"));
    EXPECT_TRUE(dialog.importButton()->isDefault());
    dialog.show();
    dialog.cancelButton()->click();
    // Cancel ends with the dialog's own kCancelResult, while Import ends with QDialog::Accepted.
    EXPECT_EQ(dialog.result(), TfrmImp::kCancelResult);
    dialog.show();
    dialog.importButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// The main window in author mode on a catalog, with the import command answering from a script.
class TextImportWindowTest : public test::MainWindowTest {
protected:
    void open(const QString &programFolder, const QString &catalog)
    {
        TfmMain::Options options;
        options.viewerMode = false;
        // The command wraps the window made by makeWindow with viewerMode off. The window is then
        // shown and events processed before the catalog is opened.
        command = new TextImportCommand(makeWindow(programFolder, options, catalog));
        window->show();
        QCoreApplication::processEvents();
        window->runCommand(MainCommand::OpenCatalog);
        TextImportCommand::Dialogs dialogs;
        // Sets both check boxes from the fixture fields. The returned proceed decides whether the
        // import goes on.
        dialogs.options = [this](TfrmImp &dialog) {
            dialog.importPictures()->setChecked(pictures);
            dialog.writeReport()->setChecked(report);
            return proceed;
        };
        // Counts calls, so a cancelled import can be shown to ask for no listing.
        dialogs.listing = [this] {
            ++listingAsked;
            return listingFile;
        };
        // Records each picture prompt title and always answers with the same file.
        dialogs.picture = [this](const QString &title) {
            titles << title;
            return pictureFile;
        };
        // Records the report question, and overwrite picks between rewriting (true) and appending
        // (false).
        dialogs.confirm = [this](const QString &question) {
            questions << question;
            return overwrite;
        };
        dialogs.inform = [this](const QString &text) { informed << text; };
        command->setDialogs(dialogs);
    }
    QString writeListing(const QString &text, const char *codec)
    {
        QStringEncoder encoder(codec);
        folder.write(QStringLiteral("listing.txt"), encoder.encode(text));
        return folder.file(QStringLiteral("listing.txt"));
    }
    QString nameOf(const QModelIndex &index)
    {
        browser::CatalogTreeModel *model = window->treeModel();
        // Maps the view index to a row of the model's tree to read its name.
        return model->tree().rows()[model->rowIndexAt(index)].nameSys;
    }

    test::TempFolder folder;
    TextImportCommand *command = nullptr;
    QStringList titles, questions, informed;
    bool pictures = false, report = false, proceed = true, overwrite = false;
    QString listingFile, pictureFile;
    int listingAsked = 0;
};

TEST_F(TextImportWindowTest, ImportsUnderTheCurrentNodeWithPicturesAndReport)
{
    const QString demo = folder.file(QStringLiteral("demo"));
    samples::createDemoWorkspace(demo);
    open(demo, QStringLiteral("Tree002"));
    browser::CatalogTreeModel *model = window->treeModel();
    // The current node, Child 1, becomes the node the new group goes under.
    window->tree()->setCurrentIndex(model->indexOfChild(1));
    QImage image(50, 40, QImage::Format_RGB32);
    image.fill(Qt::red);
    pictureFile = folder.file(QStringLiteral("Рисунок 'Б'.jpg"));
    ASSERT_TRUE(image.save(pictureFile, "JPG"));
    listingFile = writeListing(QStringLiteral("Крепёж блока\r\nBlock fasteners\r\n5  ДТ-1  Болт  4\r\nBolt\r\n"
                                              "5  ДТ-2  Гайка  4\r\nNut\r\n"),
                               "IBM866");
    pictures = true;
    report = true;
    command->PpImpClick();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    // Both parts carry picture 5, so exactly one picture prompt is shown.
    EXPECT_EQ(titles, QStringList({QStringLiteral("Откройте рисунок № 5")}));

    // The group stands under the node that was current, its parts under it, shown at once.
    const QModelIndex node = model->indexOfChild(1);
    QModelIndex group;
    for (int r = 0; r < model->rowCount(node); ++r)
        if (nameOf(model->index(r, 0, node)) == QStringLiteral("Крепёж блока"))
            group = model->index(r, 0, node);
    ASSERT_TRUE(group.isValid());
    ASSERT_EQ(model->rowCount(group), 2);
    // The command keeps the new group's Child as its current group for the next import.
    EXPECT_EQ(command->currentGroup(), model->childAt(group));

    const QString reportPath = QDir(demo).filePath(exchange::kImportReportFile);
    // With overwrite false, the block is appended and the appended message comes first. The final
    // message then counts 3 rows and 1 picture.
    EXPECT_EQ(questions, QStringList({exchange::kReportOverwriteQuestion}));
    // The end of the import is told after the report, with what was added.
    EXPECT_EQ(informed, QStringList({exchange::reportAppendedText(QDir::toNativeSeparators(reportPath)),
                                     QStringLiteral("Импорт завершен: добавлено строк - 3, подключено рисунков - 1.")}));
    QFile file(reportPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Для изделия: Блок цилиндров\r\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Крепёж блока  рис.5,  файл - Рисунок 'Б'.jpg\r\n"))) << text.toStdString();

    // Part lines of the next listing join that group; Yes to the question writes the report anew.
    listingFile = writeListing(QStringLiteral("6  ДТ-3  Шайба  *\r\nWasher\r\n"), "windows-1251");
    pictures = false;
    overwrite = true;
    command->PpImpClick();
    EXPECT_EQ(model->rowCount(group), 3);
    // The informs are read from index 2, past the two messages of the first import.
    EXPECT_EQ(informed.mid(2), QStringList({exchange::reportReplacedText(QDir::toNativeSeparators(reportPath)),
                                            exchange::importFinishedText(1, 0, resources::UiLanguage::Russian)}));
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // After a rewrite, the report holds only the newest block's heading.
    EXPECT_EQ(QString::fromUtf8(file.readAll()).count(QStringLiteral("Импорт произведен: ")), 1);
}

TEST(TextImportReportDate, WrittenAsTheInterfacesLanguageWritesItInLocalTime)
{
    // The Russian form is dd.MM.yyyy and the English form M/d/yy, each with a 24-hour time. The
    // UTC copy is turned back into local time, so it prints the same clock reading.
    const QDateTime moment(QDate(2026, 12, 13), QTime(8, 5, 7)); // local time
    EXPECT_EQ(exchange::importReportBlock(moment, QStringLiteral("a.txt"), QString(), {}, resources::UiLanguage::Russian)[1],
              QStringLiteral("Импорт произведен: 13.12.2026 08:05:07"));
    EXPECT_EQ(exchange::importReportBlock(moment, QStringLiteral("a.txt"), QString(), {}, resources::UiLanguage::English)[1],
              QStringLiteral("Импорт произведен: 12/13/26 08:05:07"));
    // A moment taken in another zone is written as the local clock showed it.
    EXPECT_EQ(exchange::importReportBlock(moment.toUTC(), QStringLiteral("a.txt"), QString(), {})[1],
              QStringLiteral("Импорт произведен: 13.12.2026 08:05:07"));
}

TEST_F(TextImportWindowTest, InAnEmptyCatalogGroupsBecomeRoots)
{
    // The writer store lives only inside the braces, ending before the window opens the same
    // workspace.
    test::TempWorkspace workspace;
    {
        store::Store writer;
        writer.connect(workspace.dataFolder());
        catalog::createCatalog(writer, QStringLiteral("Пустой"), QStringLiteral("Empty"));
    }
    open(workspace.path(), QStringLiteral("Tree001"));
    // Cancelling the options asks for no file.
    proceed = false;
    // With proceed false the options dialog cancels, and no listing is asked for.
    command->PpImpClick();
    EXPECT_EQ(listingAsked, 0);
    proceed = true;
    listingFile = writeListing(QStringLiteral("Рама в сборе\r\nFrame\r\n1  Р-1  Лонжерон  2\r\nSide member\r\n"
                                              "Кабина в сборе\r\nCab\r\n"),
                               "UTF-8");
    command->PpImpClick();
    browser::CatalogTreeModel *model = window->treeModel();
    // In an empty catalog both groups become roots, and the part goes under the first.
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(nameOf(model->index(0, 0)), QStringLiteral("Рама в сборе"));
    EXPECT_EQ(model->rowCount(model->index(0, 0)), 1);
    // The report box is left unchecked, so the overwrite question is never asked.
    EXPECT_TRUE(questions.isEmpty());
    // Without a report the end of the import is still told.
    EXPECT_EQ(informed, QStringList{QStringLiteral("Импорт завершен: добавлено строк - 3, подключено рисунков - 0.")});
}

} // namespace
