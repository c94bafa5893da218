/*
 * Runs `ecat-cli order` as a separate process against a demo workspace made in a temporary folder.
 * SetUp creates the demo and opens a store on its default data folder. It then clears Tree001's
 * order, so each test starts with no marked rows. Tests mark rows through the CLI, change data
 * directly through the store where needed, call order() to write a file into the output folder,
 * and read the PDF's text back with pdftotext. Exit codes, standard output and standard error are
 * checked along with the files produced.
 */
#include "catalog/workspace.h"
#include "cli_runner.h"
#include "orders/order_header.h"
#include "store/store.h"
#include "temp_workspace.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace ecat;
using test::CliRun;

namespace {

// `ecat-cli order` on a demo workspace of its own, with one store open beside the program to
// shape the data the way a user's edits would.
class OrderCommandLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The demo workspace must exist before the store can connect to its data folder.
        ASSERT_EQ(run({QStringLiteral("demo")}).code, 0);
        store.connect(catalog::WorkspacePaths(folder.path()).defaultDataFolder());
        ASSERT_EQ(run({QStringLiteral("clear-order"), QStringLiteral("Tree001")}).code, 0);
    }
    CliRun run(const QStringList &arguments) const
    {
        return test::runCliOn(folder.path(), arguments);
    }
    CliRun order(const QString &file, const QStringList &extra = {}) const
    {
        // Every call targets Tree001 and writes to the named file in output; extra options are
        // appended after --out.
        return run(QStringList{QStringLiteral("order"), QStringLiteral("Tree001"), QStringLiteral("--out"), output.file(file)} +
                   extra);
    }
    static QString pdfText(const QString &file)
    {
        // Relies on the external pdftotext tool: -layout keeps columns apart and "-" sends the
        // text to standard output. If the tool is missing or takes longer than 30 s, the text
        // comes back empty and the content checks fail.
        QProcess process;
        process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
        process.waitForFinished(30000);
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    test::TempFolder folder;
    test::TempFolder output;
    store::Store store;
};

TEST_F(OrderCommandLineTest, OneMarkWritesThePdfWithTheWindowsDefaults)
{
    // Marks child 25 with quantity 2, so there is one order line to print.
    ASSERT_EQ(run({QStringLiteral("mark"), QStringLiteral("Tree001"), QStringLiteral("25"), QStringLiteral("2")}).code, 0);
    const CliRun written = order(QStringLiteral("a.pdf"));
    ASSERT_EQ(written.code, 0) << written.err.toStdString();
    EXPECT_EQ(written.out.trimmed(), output.file(QStringLiteral("a.pdf")));
    // The missing-header warning goes to standard error, yet the file is still written with exit
    // code 0.
    EXPECT_TRUE(written.err.contains(QStringLiteral("Для печати шапки не выбрана ни одна характеристика!  Продолжить?")))
        << "the warning is shown on standard error";
    // The first characteristic of the list (the price) is a column, as the editor checks it.
    EXPECT_TRUE(pdfText(output.file(QStringLiteral("a.pdf"))).contains(QStringLiteral("Цена")));

    // --strict turns the same warning into exit code 1 and writes no file.
    const CliRun strict = order(QStringLiteral("b.pdf"), {QStringLiteral("--strict")});
    EXPECT_EQ(strict.code, 1);
    EXPECT_TRUE(strict.err.contains(QStringLiteral("Продолжить?")));
    EXPECT_FALSE(QFile::exists(output.file(QStringLiteral("b.pdf"))));
}

TEST_F(OrderCommandLineTest, OccurrencesDifferingOnlyInEnglishAddUpToOneLine)
{
    ASSERT_EQ(run({QStringLiteral("mark"), QStringLiteral("Tree001"), QStringLiteral("25"), QStringLiteral("2")}).code, 0);
    ASSERT_EQ(run({QStringLiteral("mark"), QStringLiteral("Tree001"), QStringLiteral("56"), QStringLiteral("3")}).code, 0);
    // Children 25 and 56 share one FNN, which the test needs for their lines to be merged.
    ASSERT_EQ(store.scalar(QStringLiteral("SELECT COUNT(DISTINCT FNN) FROM Tree001 WHERE Child IN (25, 56)")).toInt(), 1);
    // Clearing the English designation of one row leaves the two rows differing in it alone.
    store.exec(QStringLiteral("UPDATE Tree001 SET OboznEn = '' WHERE Child = 56"));

    const CliRun written = order(QStringLiteral("sum.pdf"), {QStringLiteral("--columns"), QStringLiteral("Цена")});
    ASSERT_EQ(written.code, 0) << written.err.toStdString();
    const QString text = pdfText(output.file(QStringLiteral("sum.pdf")));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\b22[.,]50\\b")))) << text.toStdString();
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("\\b13[.,]50\\b"))));
    // Merging happens only in the printout; Zakaz still holds one row per mark.
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT COUNT(*) FROM Zakaz")).toInt(), 2) << "the editor keeps both lines";
}

TEST_F(OrderCommandLineTest, AnOrderWithNothingToPrintIsRefusedInEveryFormat)
{
    ASSERT_EQ(run({QStringLiteral("mark"), QStringLiteral("Tree001"), QStringLiteral("25")}).code, 0);
    // A printed header line exists, so header output has some content.
    orders::HeaderLine line = orders::addHeaderLine(store);
    line.name = QStringLiteral("Кому");
    line.text = QStringLiteral("Складу");
    line.print = true;
    orders::saveHeaderLine(store, line);

    struct Case { const char *file; QStringList extra; };
    const Case cases[] = {
        {"blank.pdf", {QStringLiteral("--standard"), QStringLiteral("--header")}},
        {"blank.bmp", {QStringLiteral("--standard"), QStringLiteral("--header")}},
        {"titled.pdf", {QStringLiteral("--standard"), QStringLiteral("--title"), QStringLiteral("Заявка")}},
        {"empty-title.jpg", {QStringLiteral("--title"), QString()}},
    };
    // Each combination must fail with exit code 1, the same message, nothing on standard output
    // and no file left in output. The folder is checked after every case, so a stray file from an
    // earlier case would fail this one too.
    for (const Case &c : cases) {
        const CliRun refused = order(QString::fromUtf8(c.file), c.extra);
        EXPECT_EQ(refused.code, 1) << c.file;
        EXPECT_TRUE(refused.err.contains(QStringLiteral("Не выбрано ни одной характеристики и не заполнен ни один заказ!")))
            << c.file << ": " << refused.err.toStdString();
        EXPECT_TRUE(refused.out.isEmpty()) << c.file;
        EXPECT_TRUE(QDir(output.path()).isEmpty()) << c.file;
    }
    // The header alone is still a document.
    const CliRun header = order(QStringLiteral("header.pdf"), {QStringLiteral("--header")});
    EXPECT_EQ(header.code, 0) << header.err.toStdString();
    EXPECT_TRUE(pdfText(output.file(QStringLiteral("header.pdf"))).contains(QStringLiteral("Складу")));
}

} // namespace
