#include "app/catalog_lifecycle.h"
#include "app/workspace.h"
#include "browser/catalog_tree_model.h"
#include "browser/windows/main.h"
#include "exchange/text_import_report.h"
#include "exchange/windows/text_import_command.h"
#include "exchange/windows/text_import_dialog.h"
#include "pick_catalog.h"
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
    EXPECT_EQ(dialog.result(), TfrmImp::kCancelResult);
    dialog.show();
    dialog.importButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// The main window in author mode on a catalog, with the import command answering from a script.
class TextImportWindowTest : public ::testing::Test {
protected:
    void open(const QString &programFolder, const QString &catalog)
    {
        previous = QDir::currentPath();
        QDir::setCurrent(programFolder);
        TfmMain::Options options;
        options.programFolder = programFolder;
        options.formStorageFolder = config.path();
        options.viewerMode = false;
        window = std::make_unique<TfmMain>(store, options);
        command = new TextImportCommand(*window);
        window->setMessageSink([this](const QString &text) { messages << text; });
        window->setCatalogDialogs(std::make_unique<test::PickCatalog>(catalog));
        window->show();
        QCoreApplication::processEvents();
        window->runCommand(MainCommand::OpenCatalog);
        TextImportCommand::Dialogs dialogs;
        dialogs.options = [this](TfrmImp &dialog) {
            dialog.importPictures()->setChecked(pictures);
            dialog.writeReport()->setChecked(report);
            return proceed;
        };
        dialogs.listing = [this] {
            ++listingAsked;
            return listingFile;
        };
        dialogs.picture = [this](const QString &title) {
            titles << title;
            return pictureFile;
        };
        dialogs.confirm = [this](const QString &question) {
            questions << question;
            return overwrite;
        };
        dialogs.inform = [this](const QString &text) { informed << text; };
        command->setDialogs(dialogs);
    }
    void TearDown() override
    {
        window.reset();
        if (!previous.isEmpty())
            QDir::setCurrent(previous);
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
        return model->tree().rows()[model->rowIndexAt(index)].nameSys;
    }

    test::TempFolder folder, config;
    store::Store store;
    std::unique_ptr<TfmMain> window;
    TextImportCommand *command = nullptr;
    QStringList messages, titles, questions, informed;
    bool pictures = false, report = false, proceed = true, overwrite = false;
    QString listingFile, pictureFile;
    int listingAsked = 0;
    QString previous;
};

TEST_F(TextImportWindowTest, ImportsUnderTheCurrentNodeWithPicturesAndReport)
{
    const QString demo = folder.file(QStringLiteral("demo"));
    samples::createDemoWorkspace(demo);
    open(demo, QStringLiteral("Tree002"));
    browser::CatalogTreeModel *model = window->treeModel();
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
    EXPECT_EQ(titles, QStringList({QStringLiteral("Откройте рисунок № 5")}));

    // The group stands under the node that was current, its parts under it, shown at once.
    const QModelIndex node = model->indexOfChild(1);
    QModelIndex group;
    for (int r = 0; r < model->rowCount(node); ++r)
        if (nameOf(model->index(r, 0, node)) == QStringLiteral("Крепёж блока"))
            group = model->index(r, 0, node);
    ASSERT_TRUE(group.isValid());
    ASSERT_EQ(model->rowCount(group), 2);
    EXPECT_EQ(command->currentGroup(), model->childAt(group));

    const QString reportPath = QDir(demo).filePath(exchange::kImportReportFile);
    EXPECT_EQ(questions, QStringList({exchange::kReportOverwriteQuestion}));
    EXPECT_EQ(informed, QStringList({exchange::reportAppendedText(QDir::toNativeSeparators(reportPath))}));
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
    EXPECT_EQ(informed.last(), exchange::reportReplacedText(QDir::toNativeSeparators(reportPath)));
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()).count(QStringLiteral("Импорт произведен: ")), 1);
}

TEST_F(TextImportWindowTest, InAnEmptyCatalogGroupsBecomeRoots)
{
    test::TempWorkspace workspace;
    {
        store::Store writer;
        writer.connect(workspace.dataFolder());
        app::createCatalog(writer, QStringLiteral("Пустой"), QStringLiteral("Empty"));
    }
    open(workspace.path(), QStringLiteral("Tree001"));
    // Cancelling the options asks for no file.
    proceed = false;
    command->PpImpClick();
    EXPECT_EQ(listingAsked, 0);
    proceed = true;
    listingFile = writeListing(QStringLiteral("Рама в сборе\r\nFrame\r\n1  Р-1  Лонжерон  2\r\nSide member\r\n"
                                              "Кабина в сборе\r\nCab\r\n"),
                               "UTF-8");
    command->PpImpClick();
    browser::CatalogTreeModel *model = window->treeModel();
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(nameOf(model->index(0, 0)), QStringLiteral("Рама в сборе"));
    EXPECT_EQ(model->rowCount(model->index(0, 0)), 1);
    EXPECT_TRUE(questions.isEmpty());
}

} // namespace
