/*
 * Checks branch printing of a catalog row: prepareBranchPrint turns a row into a title, an
 * optional drawing with caption and a list of part lines, or into a refusal with a text number and
 * a message. buildBranchPrintDocument and layoutReport turn a print into pages. The command-line
 * tests run the program's branch-print on the demo and read the PDF back with pdfinfo, pdftotext,
 * pdfimages and pdftoppm, which must be on the path. The window tests open Tree001 in the main
 * window, right-click a row and collect the preview document instead of showing it.
 */
#include "browser/catalog_tree_model.h"
#include "browser/windows/main.h"
#include "cli_runner.h"
#include "pick_catalog.h"
#include "picture/picture_export.h"
#include "publishing/branch_print.h"
#include "publishing/branch_print_document.h"
#include "publishing/illustration_rendering.h"
#include "publishing/windows/branch_print_command.h"
#include "report/report_layout.h"
#include "samples/demo_workspace.h"
#include "store/store.h"
#include "store/store_error.h"
#include "temp_workspace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace ecat;
using browser::MainCommand;
using browser::TfmMain;
using publishing::BranchPrintResult;

namespace {

// The demo's cylinder block (row 1 of Tree001): ten parts with positions 1 to 10 on drawing 6;
// the crank mechanism (row 12) has its parts on drawing 10.
constexpr int kBlock = 1;
constexpr int kCrank = 12;
constexpr int kBlockDrawing = 6;
// The engine is row 0, a top-level row whose drawing is 15.
constexpr int kEngine = 0;
constexpr int kEngineDrawing = 15;

// Runs a program and returns its standard output as UTF-8, waiting at most 60 seconds; when asked,
// stores the exit code, or -1 if the process did not exit normally.
QString run(const QString &program, const QStringList &arguments, int *code = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    if (code)
        *code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Each line's position (or "-") and name.
QStringList linesOf(const BranchPrintResult &result)
{
    QStringList lines;
    // No print, as for a refusal, gives an empty list; a line without a position shows "-", and an
    // empty designation leaves nothing after the bar.
    if (result.print)
        for (const publishing::BranchPrintLine &line : result.print->lines)
            lines << (line.position ? QString::number(*line.position) : QStringLiteral("-")) + QLatin1Char(' ') + line.name
                         + QLatin1Char('|') + line.designation;
    return lines;
}

class BranchPrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        demo = folder.file(QStringLiteral("demo"));
        samples::createDemoWorkspace(demo);
        store.connect(QDir(demo).filePath(QStringLiteral("Baza/Item/Baza")));
    }
    // Prepares the branch print of a Tree001 row from the tables of catalog 1; with no
    // ShownIllustration passed, the open-drawing check is skipped, which the first test relies on
    // and the refusal cases contrast with.
    BranchPrintResult prepare(int child, bool english = false, std::optional<publishing::ShownIllustration> shown = std::nullopt)
    {
        return publishing::prepareBranchPrint(store, schema::catalogTableNames(1), child, english, shown);
    }
    // Drawings live in Baza/Item/Ris of the demo workspace.
    QString picturesFolder() const { return QDir(demo).filePath(QStringLiteral("Baza/Item/Ris")); }

    test::TempFolder folder;
    QString demo;
    store::Store store;
};

TEST_F(BranchPrintTest, PartsComeByAscendingPositionOnceEachWithoutNumbersFirst)
{
    // Position 1 becomes 12, 4 a text, and position 2 is placed a second time with the same data.
    store.exec(QStringLiteral("UPDATE ListPoz001 SET Poz = '12' WHERE RisL = 6 AND Poz = '1'"));
    store.exec(QStringLiteral("UPDATE ListPoz001 SET Poz = '4а' WHERE RisL = 6 AND Poz = '4'"));
    // Copying the row for position 2 places it twice with identical data; it must print once,
    // lines[1] showing quantity 2.
    store.exec(QStringLiteral("INSERT INTO ListPoz001 SELECT * FROM ListPoz001 WHERE RisL = 6 AND Poz = '2'"));
    const BranchPrintResult result = prepare(kBlock);
    ASSERT_TRUE(result.print) << result.refusal.toStdString();
    EXPECT_EQ(result.print->title, QStringLiteral("Блок цилиндров"));
    ASSERT_TRUE(result.print->illustration);
    EXPECT_EQ(result.print->illustration->number, kBlockDrawing);
    EXPECT_EQ(result.print->pictureCaption, QStringLiteral("Рис. 6. Блок цилиндров"));
    // The text position "4а" has no number and comes first as "-"; the rest ascend by number, so
    // 12 (formerly 1) follows 10 instead of preceding 2 as text order would put it.
    EXPECT_EQ(linesOf(result), (QStringList{
                                   QStringLiteral("- Пружина|245-0000114"),
                                   QStringLiteral("2 Крышка|245-0000112"),
                                   QStringLiteral("3 Втулка|245-0000113"),
                                   QStringLiteral("5 Уплотнитель|245-0000115"),
                                   QStringLiteral("6 Подшипник 6205|"), // designation "_"
                                   QStringLiteral("7 Палец|245-0000117"),
                                   QStringLiteral("8 Рычаг|245-0000118"),
                                   QStringLiteral("9 Кольцо стопорное|"),
                                   QStringLiteral("10 Манжета|245-0000120"),
                                   QStringLiteral("12 Кронштейн|245-0000111"),
                               }));
    EXPECT_EQ(result.print->lines[1].quantity, QStringLiteral("2"));

    // English takes the English title, the caption word "Fig." and English part names.
    const BranchPrintResult english = prepare(kBlock, true);
    ASSERT_TRUE(english.print);
    EXPECT_EQ(english.print->title, QStringLiteral("Cylinder block"));
    EXPECT_EQ(english.print->pictureCaption, QStringLiteral("Fig. 6. Cylinder block"));
    EXPECT_EQ(linesOf(english).at(1), QStringLiteral("2 Cover|245-0000112"));

    // The caption's word goes before a picture name that lacks it, and only then.
    store.exec(QStringLiteral("UPDATE RisDocLink001 SET NameRis = 'Блок', NameRisEn = 'Block' WHERE ChildD = 1"));
    // With such a name the caption gets the word but no drawing number.
    EXPECT_EQ(prepare(kBlock).print->pictureCaption, QStringLiteral("Рис. Блок"));
    EXPECT_EQ(prepare(kBlock, true).print->pictureCaption, QStringLiteral("Fig. Block"));
}

TEST_F(BranchPrintTest, RefusedWhileAnotherIllustrationIsShownOrWithoutPartsOnADrawing)
{
    // Each case: the row, the drawing the window shows (none when empty), the language, and the
    // expected refusal text number and message.
    struct Case {
        int child;
        std::optional<int> shown;
        bool english;
        int text;
        QString message;
    };
    // 110 when the shown drawing is another one (10) or none is shown; row 2, a part, gets 111
    // even with nothing shown, so the specification check wins over the drawing check.
    const Case cases[] = {
        {kBlock, 10, false, 110, QStringLiteral("Необходимо открыть рисунок")},
        {kBlock, std::nullopt, true, 110, QStringLiteral("It is necessary to open picture")},
        {2, std::nullopt, false, 111, QStringLiteral("У данного изделия нет спецификации")}, // a part: no children
        {2, 1, true, 111, QStringLiteral("The given product does not have specification")},
    };
    for (const Case &c : cases) {
        const BranchPrintResult result = prepare(c.child, c.english, publishing::ShownIllustration{c.shown});
        EXPECT_FALSE(result.print) << c.child;
        EXPECT_EQ(result.refusalText, c.text) << c.child;
        EXPECT_EQ(result.refusal, c.message) << c.child;
    }
    // With its own drawing 6 shown, the block prints.
    EXPECT_TRUE(prepare(kBlock, false, publishing::ShownIllustration{kBlockDrawing}).print);
    // Parts without positions, under an assembly without a drawing.
    store.exec(QStringLiteral("DELETE FROM RisDocLink001 WHERE ChildD = 12"));
    store.exec(QStringLiteral("DELETE FROM ListPoz001 WHERE ChildL IN (SELECT Child FROM Tree001 WHERE Parent = 12)"));
    // Even with a drawing shown, an assembly whose parts have no positions is refused with 111.
    EXPECT_EQ(prepare(kCrank, false, publishing::ShownIllustration{kBlockDrawing}).refusalText, 111);
    // An unknown row is no refusal: prepare throws StoreError.
    EXPECT_THROW(prepare(9999), store::StoreError);
}

TEST_F(BranchPrintTest, WithoutDrawingTheTitleAndListShareThePage)
{
    // Without its drawing link the crank prints with no illustration and an empty caption, and the
    // shown drawing 6 does not refuse it.
    store.exec(QStringLiteral("DELETE FROM RisDocLink001 WHERE ChildD = 12"));
    const BranchPrintResult result = prepare(kCrank, false, publishing::ShownIllustration{kBlockDrawing});
    ASSERT_TRUE(result.print) << result.refusal.toStdString();
    EXPECT_FALSE(result.print->illustration);
    EXPECT_TRUE(result.print->pictureCaption.isEmpty());
    // A null image is passed as the rendering; the whole print fits on one page with no picture in
    // any band.
    const report::Document document = report::layoutReport(publishing::buildBranchPrintDocument(*result.print, QImage()));
    ASSERT_EQ(document.pages.size(), 1);
    QStringList texts;
    for (const report::PlacedBand &band : document.pages[0].bands) {
        EXPECT_TRUE(band.pictures.isEmpty());
        for (const report::PlacedText &text : band.texts)
            texts << text.text;
    }
    // The texts start with the title, the four column headers, then the first part's designation.
    EXPECT_EQ(texts.mid(0, 6), (QStringList{QStringLiteral("Кривошипно-шатунный механизм"), QStringLiteral("Обозначение"),
                                            QStringLiteral("Наименование"), QStringLiteral("Позиция"),
                                            QStringLiteral("Количество"), QStringLiteral("245-0000211")}));
}

// The real program on the demo: the drawing page with its callouts, then the list.
TEST_F(BranchPrintTest, CommandLineWritesTheDrawingPageAndTheList)
{
    // The PDF name has Cyrillic letters, so the path goes through the command line as non-ASCII
    // text.
    const QString pdf = folder.file(QStringLiteral("ветка.pdf"));
    // The cached rendering is removed first, so its existence after the run shows the program
    // wrote it.
    const QString cached = picture::renderingFileName(QDir(picturesFolder()).filePath(QStringLiteral("R6.bmp")));
    QFile::remove(cached);
    test::CliRun cli = test::runCli({QStringLiteral("--workspace"), demo, QStringLiteral("branch-print"),
                                     QStringLiteral("Tree001"), QString::number(kBlock), QStringLiteral("--out"), pdf});
    ASSERT_EQ(cli.code, 0) << cli.err.toStdString();
    // The program prints the written PDF's path on standard output.
    EXPECT_EQ(cli.out.trimmed(), pdf);
    EXPECT_TRUE(QFileInfo::exists(cached)) << "the rendering with the callouts is cached";

    // pdfinfo must report two pages: the drawing page and the list page.
    EXPECT_TRUE(run(QStringLiteral("pdfinfo"), {pdf}).contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))));
    const QString first = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), QStringLiteral("1"),
                                                             QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(first.contains(QStringLiteral("Блок цилиндров")));
    EXPECT_TRUE(first.contains(QStringLiteral("Рис. 6. Блок цилиндров")));
    // The first page has title and caption but no column header, so the list starts on page two.
    EXPECT_FALSE(first.contains(QStringLiteral("Позиция")));
    const QString images = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    // Each row of pdfimages -list starts with its page number: exactly one image on page 1, none
    // on page 2.
    EXPECT_EQ(images.count(QRegularExpression(QStringLiteral("\\n\\s+1\\s+\\d+\\s+image"))), 1) << images.toStdString();
    EXPECT_EQ(images.count(QRegularExpression(QStringLiteral("\\n\\s+2\\s+\\d+\\s+image"))), 0) << images.toStdString();

    const QString second = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), QStringLiteral("2"),
                                                              QStringLiteral("-l"), QStringLiteral("2"), pdf, QStringLiteral("-")});
    QStringList rows;
    // Only lines ending in a word and two numbers, position and quantity, count as list rows,
    // simplified to single spaces.
    for (const QString &line : second.split(QLatin1Char('\n')))
        if (line.contains(QRegularExpression(QStringLiteral("\\S+\\s+\\d+\\s+\\d+\\s*$"))))
            rows << line.simplified();
    EXPECT_EQ(rows.first(), QStringLiteral("245-0000111 Кронштейн 1 1"));
    // Row 5 is the bearing, printed without a designation, position 6, quantity 2.
    EXPECT_EQ(rows.at(5), QStringLiteral("Подшипник 6205 6 2"));
    EXPECT_EQ(rows.last(), QStringLiteral("245-0000120 Манжета 10 2"));
    EXPECT_TRUE(second.contains(QStringLiteral("Обозначение")) && second.contains(QStringLiteral("Количество")));

    // English, and the cached rendering is what is printed: a red one shows red on the page.
    QImage red(400, 300, QImage::Format_RGB32);
    // A red JPEG at the cached path stands for the rendering; the English run must print it as is,
    // so the page centre comes out red.
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(cached, "JPG"));
    cli = test::runCli({QStringLiteral("--workspace"), demo, QStringLiteral("--lang"), QStringLiteral("en"),
                        QStringLiteral("branch-print"), QStringLiteral("Tree001"), QString::number(kBlock),
                        QStringLiteral("--out"), pdf});
    ASSERT_EQ(cli.code, 0) << cli.err.toStdString();
    const QString english = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    for (const char *text : {"Cylinder block", "Fig. 6. Cylinder block", "Designation", "Description", "Position", "Number", "Cover"})
        EXPECT_TRUE(english.contains(QLatin1String(text))) << text;
    // pdftoppm at 20 dpi writes page 1 as page-1.png under the "page" prefix.
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("20"), QStringLiteral("-f"), QStringLiteral("1"),
                                     QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-png"), pdf,
                                     folder.file(QStringLiteral("page"))});
    const QImage page(folder.file(QStringLiteral("page-1.png")));
    ASSERT_FALSE(page.isNull());
    const QColor middle = page.pixelColor(page.width() / 2, page.height() / 2);
    // Red above 200 and green below 60 leave room for JPEG and scaling blur.
    EXPECT_GT(middle.red(), 200);
    EXPECT_LT(middle.green(), 60);
}

TEST_F(BranchPrintTest, ADrawingThatCannotBeReadLeavesItsAreaEmpty)
{
    const QString drawing = QDir(picturesFolder()).filePath(QStringLiteral("R6.jpg"));
    // Both the drawing and its cached rendering are removed, so nothing can be read for drawing 6.
    ASSERT_TRUE(QFile::remove(drawing));
    QFile::remove(picture::renderingFileName(drawing));
    // The stored name uses backslashes and a parent step; with the file gone the result is a null
    // image.
    EXPECT_TRUE(publishing::illustrationWithPositions(store, schema::catalogTableNames(1), kBlockDrawing,
                                                      QStringLiteral("..\\Ris\\R6.jpg"))
                    .isNull());
    // A stored name that leaves the picture folder is not opened (the workspace has ZG.jpg).
    EXPECT_TRUE(publishing::illustrationWithPositions(store, schema::catalogTableNames(1), kBlockDrawing,
                                                      QStringLiteral("..\\Ris\\..\\..\\..\\ZG.jpg"))
                    .isNull());

    // The command still succeeds: the page keeps caption and list but embeds no image.
    const QString pdf = folder.file(QStringLiteral("blank.pdf"));
    const test::CliRun cli = test::runCli({QStringLiteral("--workspace"), demo, QStringLiteral("branch-print"),
                                           QStringLiteral("Tree001"), QString::number(kBlock), QStringLiteral("--out"), pdf});
    ASSERT_EQ(cli.code, 0) << cli.err.toStdString();
    EXPECT_FALSE(run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).contains(QStringLiteral("image")));
    const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Рис. 6. Блок цилиндров")));
    EXPECT_TRUE(text.contains(QStringLiteral("Манжета")));
}

TEST_F(BranchPrintTest, CommandLineRefusesAnAssemblyWithoutPartsOnADrawing)
{
    const QString pdf = folder.file(QStringLiteral("none.pdf"));
    const test::CliRun cli = test::runCli({QStringLiteral("--workspace"), demo, QStringLiteral("branch-print"),
                                           QStringLiteral("Tree001"), QStringLiteral("2"), QStringLiteral("--out"), pdf});
    // Row 2 is a part, so the run exits with 1, writes the refusal to standard error and creates
    // no PDF.
    EXPECT_EQ(cli.code, 1);
    EXPECT_TRUE(cli.err.startsWith(QStringLiteral("У данного изделия нет спецификации\n"))) << cli.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(pdf));
    // Without --out the command exits with code 2.
    EXPECT_EQ(test::runCli({QStringLiteral("--workspace"), demo, QStringLiteral("branch-print"), QStringLiteral("Tree001"),
                            QStringLiteral("1")})
                  .code,
              2);
}

// The tree's pop-up entry in the main window, in both languages.
class BranchPrintWindowTest : public BranchPrintTest {
protected:
    // Opens the main window over the demo: the folder becomes current (restored in TearDown),
    // messages and previews go to lists, the catalog dialog picks Tree001, and the window is sized
    // and shown before the catalog opens.
    void open(resources::UiLanguage language)
    {
        previous = QDir::currentPath();
        QDir::setCurrent(demo);
        TfmMain::Options options;
        options.programFolder = demo;
        options.formStorageFolder = config.path();
        options.language = language;
        window = std::make_unique<TfmMain>(windowStore, options);
        window->setMessageSink([this](const QString &text) { messages << text; });
        window->setCatalogDialogs(std::make_unique<test::PickCatalog>(QStringLiteral("Tree001")));
        // The print command is attached to the window and its preview redirected, so PpPrintClick
        // records the laid-out document instead of showing it.
        command = new publishing::BranchPrintCommand(*window);
        command->setPreview([this](const report::Document &document) { previews << document; });
        window->resize(1200, 800);
        window->show();
        QCoreApplication::processEvents();
        window->runCommand(MainCommand::OpenCatalog);
    }
    // The window is destroyed before the directory is restored; previous stays empty if open was
    // never called, and then the directory is left as it is.
    void TearDown() override
    {
        window.reset();
        if (!previous.isEmpty())
            QDir::setCurrent(previous);
    }
    // Selects the row, then hands the same index to the tree's right-button handler, after which
    // lastPopupEntries lists the pop-up's entries.
    void rightClick(int child)
    {
        const QModelIndex index = window->treeModel()->indexOfChild(child);
        window->tree()->setCurrentIndex(index);
        window->DBTreeListMouseDown(index, Qt::RightButton);
    }
    // All texts of a page, band by band, in layout order.
    static QStringList textsOf(const report::Page &page)
    {
        QStringList texts;
        for (const report::PlacedBand &band : page.bands)
            for (const report::PlacedText &text : band.texts)
                texts << text.text;
        return texts;
    }

    test::TempFolder config;
    // The window gets a store of its own, apart from the fixture's store that prepare uses.
    store::Store windowStore;
    std::unique_ptr<TfmMain> window;
    publishing::BranchPrintCommand *command = nullptr;
    QStringList messages;
    QList<report::Document> previews;
    QString previous;
};

// A right click shows the drawing of the clicked row's parent: the engine (a top-level row) keeps
// its own drawing, shown by a click on one of its parts, while the block gets the engine's.
TEST_F(BranchPrintWindowTest, PrintsTheAssemblyWhoseDrawingIsShown)
{
    open(resources::UiLanguage::Russian);
    // Selecting the block shows drawing 15, the engine's.
    window->selectChild(kBlock);
    ASSERT_EQ(window->shownIllustration(), std::optional<int>(kEngineDrawing));
    // Right-clicking the engine offers a single Печать entry.
    rightClick(kEngine);
    EXPECT_EQ(window->lastPopupEntries(), QStringList{QStringLiteral("Печать")});
    command->PpPrintClick();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(previews.size(), 1);
    const report::Document &document = previews.first();
    // Two pages: the drawing with title and caption, then the list.
    ASSERT_EQ(document.pages.size(), 2);
    EXPECT_EQ(textsOf(document.pages[0]), (QStringList{QStringLiteral("Двигатель"), QStringLiteral("Рис. 15. Двигатель")}));
    int pictures = 0;
    for (const report::PlacedBand &band : document.pages[0].bands)
        for (const report::PictureItem &picture : band.pictures)
            pictures += picture.image.isNull() ? 0 : 1;
    // Exactly one non-null picture on the first page.
    EXPECT_EQ(pictures, 1);
    // mid(4) skips the four column headers; each row then gives designation, name, position and
    // quantity for the engine's three assemblies.
    EXPECT_EQ(textsOf(document.pages[1]).mid(4), (QStringList{
                                                     QStringLiteral("245-0000110"), QStringLiteral("Блок цилиндров"), QStringLiteral("1"), QStringLiteral("1"),
                                                     QStringLiteral("245-0000210"), QStringLiteral("Кривошипно-шатунный механизм"), QStringLiteral("2"), QStringLiteral("1"),
                                                     QStringLiteral("245-0000310"), QStringLiteral("Система смазки"), QStringLiteral("3"), QStringLiteral("1"),
                                                 }));

    // The block's own drawing is 6, not the shown 15, so printing is refused with the message and
    // adds no preview.
    rightClick(kBlock);
    ASSERT_EQ(window->shownIllustration(), std::optional<int>(kEngineDrawing));
    command->PpPrintClick();
    EXPECT_EQ(messages, QStringList{QStringLiteral("Необходимо открыть рисунок")});
    EXPECT_EQ(previews.size(), 1);
}

TEST_F(BranchPrintWindowTest, EnglishInterfaceUsesEnglishTextsAndEntry)
{
    open(resources::UiLanguage::English);
    window->selectChild(kBlock);
    rightClick(kEngine);
    EXPECT_EQ(window->lastPopupEntries(), QStringList{QStringLiteral("Print")});
    command->PpPrintClick();
    ASSERT_EQ(previews.size(), 1);
    const QStringList first = textsOf(previews.first().pages[0]);
    // The English first page holds just the title and a caption beginning with "Fig. ".
    ASSERT_EQ(first.size(), 2);
    EXPECT_TRUE(first[1].startsWith(QStringLiteral("Fig. "))) << first[1].toStdString();
    // The list page starts with the four English headers, then the first designation.
    EXPECT_EQ(textsOf(previews.first().pages[1]).mid(0, 5), (QStringList{QStringLiteral("Designation"), QStringLiteral("Description"),
                                                                        QStringLiteral("Position"), QStringLiteral("Number"),
                                                                        QStringLiteral("245-0000110")}));
    // The block is refused as in Russian, with the English message.
    rightClick(kBlock);
    command->PpPrintClick();
    EXPECT_EQ(messages, QStringList{QStringLiteral("It is necessary to open picture")});
}

} // namespace
