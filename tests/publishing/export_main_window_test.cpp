/*
 * Drives the paper catalog window TfrmExportMain over a small catalog built in the workspace
 * store, with its message, preview and file-chooser hooks replaced by recorders. The
 * characteristic list CkLstHar is filled from table Har. The select-all, clear, title and layout
 * boxes and the print and export buttons are exercised through clicks. Results are read from the
 * recorded messages, the previewed page count, the files written and Har's Sost column.
 */
#include "catalog/catalog_lifecycle.h"
#include "publishing/windows/export_main.h"
#include "store/catalog_schema.h"
#include "store/store.h"
#include "temp_workspace.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace ecat;
using namespace ecat::publishing;

namespace {

// The paper catalog window on a small catalog of two groups and nine characteristics, its
// dialogs replaced by recorders.
class ExportMainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The store must be connected before createCatalog, which returns the table names used
        // below.
        store.connect(workspace.dataFolder());
        tables = catalog::createCatalog(store, QStringLiteral("Книга"), QStringLiteral("Book"));
        const QStringList fields{QStringLiteral("Child"), QStringLiteral("Parent"), QStringLiteral("NameSys"),
                                 QStringLiteral("Obozn"), QStringLiteral("FNN"), QStringLiteral("Kol")};
        // A Parent of -1 marks a top-level node; FNN is filled with itemKey of the name and
        // designation.
        const struct { int child, parent; const char *name, *designation; } rows[] = {
            {1, -1, "Двигатель", "Д-1"}, {2, 1, "Блок", "Б-1"}, {3, 2, "Поршень", "П-1"}, {4, 1, "Болт", "М8"}};
        for (const auto &r : rows) {
            const QString name = QString::fromUtf8(r.name), designation = QString::fromUtf8(r.designation);
            store.insertRow(tables.tree, fields, {r.child, r.parent, name, designation, schema::itemKey(name, designation), QStringLiteral("1")});
        }
        // Har rows 2 to 9 are added with Sost 1. Because the window still opens with nothing
        // ticked, it does not take its initial ticks from Sost.
        for (int i = 2; i <= 9; ++i)
            store.insertRow(QStringLiteral("Har"), {QStringLiteral("HHar"), QStringLiteral("NameHar"), QStringLiteral("Sost")},
                            {i, QStringLiteral("Х%1").arg(i), 1});
        window = std::make_unique<TfrmExportMain>(store, tables, false);
        window->setMessage([this](const QString &text) { messages << text; });
        // previewed holds the page count of the last previewed document; it stays -1 while nothing
        // has been previewed.
        window->setPreview([this](const report::Document &document) { previewed = int(document.pages.size()); });
        window->show();
    }
    void tick(int count)
    {
        // Ticks the first count items and clears the rest, so one call sets the whole choice.
        for (int i = 0; i < window->CkLstHar->count(); ++i)
            window->CkLstHar->item(i)->setCheckState(i < count ? Qt::Checked : Qt::Unchecked);
    }

    test::TempWorkspace workspace;
    test::TempFolder output;
    store::Store store;
    schema::CatalogTables tables;
    std::unique_ptr<TfrmExportMain> window;
    QStringList messages;
    int previewed = -1;
};

TEST_F(ExportMainWindowTest, OpensWithNothingTickedAndTheTitleOffWhateverSostHolds)
{
    ASSERT_EQ(window->CkLstHar->count(), 9); // "Цена" and the eight added ones, in table order
    EXPECT_EQ(window->CkLstHar->item(0)->text(), QStringLiteral("Цена"));
    for (int i = 0; i < window->CkLstHar->count(); ++i)
        EXPECT_EQ(window->CkLstHar->item(i)->checkState(), Qt::Unchecked);
    // The title field stays disabled until chbZagol is ticked.
    EXPECT_FALSE(window->EdtZag->isEnabled());
    window->chbZagol->click();
    EXPECT_TRUE(window->EdtZag->isEnabled());
    EXPECT_TRUE(window->RbPortrait->isChecked());
    EXPECT_TRUE(window->chbContents->isChecked());
    EXPECT_TRUE(window->chbIndex->isChecked());
}

TEST_F(ExportMainWindowTest, SelectAllAndClearAllTickEveryItemAndAHandTickClearsBoth)
{
    // Clicking select-all ticks every item and leaves the box itself checked.
    window->CkBxAll->click();
    for (int i = 0; i < window->CkLstHar->count(); ++i)
        EXPECT_EQ(window->CkLstHar->item(i)->checkState(), Qt::Checked);
    EXPECT_TRUE(window->CkBxAll->isChecked());
    // Clicking clear unticks every item and also unchecks select-all.
    window->CkBxClear->click();
    EXPECT_FALSE(window->CkBxAll->isChecked());
    for (int i = 0; i < window->CkLstHar->count(); ++i)
        EXPECT_EQ(window->CkLstHar->item(i)->checkState(), Qt::Unchecked);
    // Changing a single item by hand clears both select-all and clear.
    window->CkLstHar->item(2)->setCheckState(Qt::Checked);
    EXPECT_FALSE(window->CkBxAll->isChecked());
    EXPECT_FALSE(window->CkBxClear->isChecked());
}

// Eight ticked characteristics are refused before a file is chosen or a preview is made. Seven are
// previewed and exported, and the choice is written back to Sost.
TEST_F(ExportMainWindowTest, EightColumnsAreRefusedForPrintAndExportAlikeSevenArePreviewed)
{
    int chooserCalls = 0;
    // The chooser counts its calls and always answers book.rtf in RTF format.
    window->setFileChooser([&]() -> std::optional<std::pair<QString, report::ExportFileFormat>> {
        ++chooserCalls;
        return std::make_pair(output.file(QStringLiteral("book.rtf")), *report::formatNamed(QStringLiteral("rtf")));
    });
    tick(8);
    window->BtnPrint->click();
    window->BtnExport->click();
    // Eight ticked is one more than the seven allowed, so the message asks to remove 1.
    const QString tooMany = QStringLiteral("Выбрано слишком много характеристик. Уберите не меньше 1 характеристик.");
    EXPECT_EQ(messages, QStringList({tooMany, tooMany}));
    // Refusal comes before the file chooser, so it is never called.
    EXPECT_EQ(chooserCalls, 0);
    EXPECT_EQ(previewed, -1);

    messages.clear();
    tick(7);
    window->BtnPrint->click();
    // previewed changes only through the preview hook, so a value over 2 shows a multi-page
    // document reached it.
    EXPECT_GT(previewed, 2);
    EXPECT_EQ(messages, QStringList({QStringLiteral("Каталог сформирован")}));
    // The window is enabled again once the print run ends.
    EXPECT_TRUE(window->isEnabled());

    messages.clear();
    window->BtnExport->click();
    EXPECT_EQ(chooserCalls, 1);
    // The written file takes the chosen name with 001 inserted before its suffix.
    EXPECT_EQ(window->lastFiles(), QStringList({output.file(QStringLiteral("book001.rtf"))}));
    EXPECT_EQ(messages, QStringList({QStringLiteral("Каталог сформирован")}));
    // The choice stays in Sost: the seven ticked, the others cleared.
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT COUNT(*) FROM Har WHERE Sost = 1")).toInt(), 7);
}

} // namespace
