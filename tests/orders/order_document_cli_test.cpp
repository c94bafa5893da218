/*
 * Runs the `ecat-cli order` command end to end against a demo workspace that the whole suite
 * shares, and checks exit codes, stderr, stdout and the files written. The suite setup marks 45
 * children of Tree001 once. Each test then sends its output into its own temporary folder. Written
 * files are inspected in three ways: bitmaps through QImage, PDFs through the external pdftotext
 * tool, and workbooks through the CLI's own `workbook` command. The tests cover paged bitmap
 * naming, captions in both languages, how warnings are answered with and without `--strict`, and
 * the refusals that must leave no file behind.
 */
#include "cli_runner.h"
#include "demo_workspace_suite.h"
#include "temp_workspace.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

using namespace ecat;
using test::CliRun;

namespace {

// `ecat-cli order` end to end on a demo workspace whose first catalog has many marked items.
class OrderDocumentCliTest : public test::DemoWorkspaceTest {
protected:
    // Runs once for the whole suite. The base setup must run first so the demo folder exists
    // before marking. Each child 1 to 45 of Tree001 is marked with quantity child % 4 + 1, so the
    // quantities cycle 2, 3, 4, 1 (child 3 gives 4, child 4 gives 1). These marks stay in the
    // shared folder for every test below, and they give the order enough lines to reach a second
    // page.
    static void SetUpTestSuite()
    {
        test::DemoWorkspaceTest::SetUpTestSuite();
        for (int child = 1; child <= 45; ++child)
            run({QStringLiteral("mark"), QStringLiteral("Tree001"), QString::number(child), QString::number(child % 4 + 1)});
    }
    // Every call targets the shared demo folder, so the marks made in setup are seen by every
    // test.
    static CliRun run(const QStringList &arguments)
    {
        return test::runCliOn(demoFolder(), arguments);
    }
    // Asks pdftotext for layout-preserving text written to stdout ("-" as the output file) and
    // waits up to 30 s. Whatever stdout holds is returned, so if the tool is missing or fails the
    // result is empty and the `contains` checks fail instead of crashing.
    static QString pdfText(const QString &file)
    {
        QProcess process;
        process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
        process.waitForFinished(30000);
        return QString::fromUtf8(process.readAllStandardOutput());
    }
    // Gives a path inside this test's own temporary folder. gtest builds a new fixture for each
    // test, so files from one test never satisfy another test's existence checks.
    QString out(const QString &name) const { return output.file(name); }

    test::TempFolder output;
};

// With a .bmp target, the CLI writes one image per page, numbered before the extension (a1.bmp,
// a2.bmp, …). It prints each path on its own stdout line and never writes the unnumbered name
// itself.
TEST_F(OrderDocumentCliTest, BitmapPagesAreNumberedInFrontOfTheExtension)
{
    const CliRun result = run({QStringLiteral("order"), QStringLiteral("Tree001"), QStringLiteral("--out"), out(QStringLiteral("a.bmp")),
                               QStringLiteral("--standard")});
    ASSERT_EQ(result.code, 0) << result.err.toStdString();
    // SkipEmptyParts drops the empty piece left by the trailing newline, so the list holds exactly
    // the reported files.
    const QStringList files = result.out.split(u'\n', Qt::SkipEmptyParts);
    // At least two pages are expected because the 45 marked lines from setup do not fit on one
    // blank.
    ASSERT_GE(files.size(), 2);
    EXPECT_EQ(files[0], out(QStringLiteral("a1.bmp")));
    EXPECT_EQ(files[1], out(QStringLiteral("a2.bmp")));
    for (const QString &file : files) {
        const QImage page(file);
        ASSERT_FALSE(page.isNull()) << file.toStdString();
        EXPECT_GT(page.width(), page.height()) << "the blank is landscape";
    }
    // The path given to `--out` only serves as a pattern, so its exact name must stay absent.
    EXPECT_FALSE(QFile::exists(out(QStringLiteral("a.bmp"))));
}

// The default language is Russian. The standard blank carries the number column's caption and a
// second page, and it has no cost total line.
TEST_F(OrderDocumentCliTest, StandardBlankInBothLanguages)
{
    ASSERT_EQ(run({QStringLiteral("order"), QStringLiteral("Tree001"), QStringLiteral("--out"), out(QStringLiteral("ru.pdf")),
                   QStringLiteral("--standard")}).code, 0);
    const QString russian = pdfText(out(QStringLiteral("ru.pdf")));
    EXPECT_TRUE(russian.contains(QStringLiteral("Федеральный номенклатурный номер")));
    EXPECT_TRUE(russian.contains(QStringLiteral("Страница 2")));
    EXPECT_FALSE(russian.contains(QStringLiteral("Итого")));

    // `--lang` is a global option, so it comes before the `order` subcommand.
    ASSERT_EQ(run({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("order"), QStringLiteral("Tree001"),
                   QStringLiteral("--out"), out(QStringLiteral("en.pdf")), QStringLiteral("--standard")}).code, 0);
    const QString english = pdfText(out(QStringLiteral("en.pdf")));
    // These are the English captions of the blank's columns and its page marker.
    for (const char *caption : {"Federal identifying number", "Designation", "Description", "u.m.", "Qty", "Page 1"})
        EXPECT_TRUE(english.contains(QString::fromUtf8(caption))) << caption;
}

// The missing-header question is always printed to stderr. With `--strict` it is answered no, so
// the run exits 1 and writes nothing. Without `--strict` it is answered yes, so the run exits 0
// and writes the workbook.
TEST_F(OrderDocumentCliTest, WarningsAreAnsweredYesUnlessStrict)
{
    const QStringList order = {QStringLiteral("order"), QStringLiteral("Tree001"), QStringLiteral("--out"),
                               out(QStringLiteral("o.xlsx")), QStringLiteral("--columns"), QStringLiteral("Цена,ФНН")};
    // `QStringList(order)` makes a copy, so `--strict` is not carried into the second run below.
    const CliRun refused = run(QStringList(order) << QStringLiteral("--strict"));
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("Для печати шапки не выбрана ни одна характеристика!  Продолжить?")));
    EXPECT_FALSE(QFile::exists(out(QStringLiteral("o.xlsx"))));

    const CliRun accepted = run(order);
    EXPECT_EQ(accepted.code, 0) << accepted.err.toStdString();
    EXPECT_TRUE(accepted.err.contains(QStringLiteral("Для печати шапки не выбрана ни одна характеристика!  Продолжить?")));
    EXPECT_TRUE(QFile::exists(out(QStringLiteral("o.xlsx"))));
    // The workbook is read back through the CLI itself; its text must include the cost total row.
    const CliRun sheet = run({QStringLiteral("workbook"), out(QStringLiteral("o.xlsx"))});
    EXPECT_TRUE(sheet.out.contains(QStringLiteral("Итого общая стоимость:")));
}

// Each refusal reports its reason on stderr and leaves the output file unwritten. A bad column
// name, an empty column list with a title, and an unknown format each refuse the order. The
// unknown format exits with 2, the others with 1.
TEST_F(OrderDocumentCliTest, RefusalsWriteNothing)
{
    struct Case { QStringList extra; int code; const char *said; bool english = false; };
    // The third case lists nine entries, but they are looked up as names, so the unknown name "1"
    // is reported rather than the column count.
    const Case cases[] = {
        {{QStringLiteral("--columns"), QStringLiteral("Нет такой")}, 1, "ecat-cli: Характеристики Нет такой нет."},
        {{QStringLiteral("--columns"), QStringLiteral("Нет такой")}, 1, "ecat-cli: There is no characteristic Нет такой.", true},
        {{QStringLiteral("--columns"), QStringLiteral("1,2,3,4,5,6,7,8,9")}, 1, "ecat-cli: Характеристики 1 нет."},
        {{QStringLiteral("--title"), QStringLiteral("T"), QStringLiteral("--columns"), QString()}, 1,
         "Не выбрано ни одной характеристики!"},
        {{QStringLiteral("--format"), QStringLiteral("doc")}, 2, "unknown format doc"},
    };
    for (const Case &c : cases) {
        // Only the English case gets the `--lang en` prefix, which changes the wording of the
        // missing-characteristic message.
        const QStringList language = c.english ? QStringList{QStringLiteral("--lang"), QStringLiteral("en")} : QStringList{};
        const CliRun result = run(language + QStringList{QStringLiteral("order"), QStringLiteral("Tree001"), QStringLiteral("--out"),
                                                         out(QStringLiteral("r.pdf"))} + c.extra);
        EXPECT_EQ(result.code, c.code) << c.said;
        EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.said))) << result.err.toStdString();
        // Every case writes to the same r.pdf, so a file left by an earlier case would also fail
        // this check.
        EXPECT_FALSE(QFile::exists(out(QStringLiteral("r.pdf"))));
    }
    // The limit lies between eight and nine columns: eight real characteristic names are accepted,
    // with the title set so the header check passes.
    const CliRun tooMany = run({QStringLiteral("order"), QStringLiteral("Tree001"), QStringLiteral("--out"), out(QStringLiteral("r.pdf")),
                                QStringLiteral("--title"), QStringLiteral("T"), QStringLiteral("--columns"),
                                QStringLiteral("Цена,ФНН,Масса,Материал,Обозначение при заказе,Габаритные размеры,Примечание,"
                                               "Стандарт на изготовление")});
    EXPECT_EQ(tooMany.code, 0) << "eight columns are accepted: " << tooMany.err.toStdString();
}

} // namespace
