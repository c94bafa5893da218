/*
 * Runs the ecat-cli search command through runCliOn against a demo workspace's Tree001 and checks
 * its exit code, its output and the marks it leaves. Each criterion argument has the form
 * "parameter|operator|value". Output lines are tab-separated found rows followed by a final line
 * with their count, and the marked command prints how many rows are marked. TearDown clears the
 * order after each test.
 */
#include "cli_runner.h"
#include "demo_workspace_suite.h"
#include "temp_workspace.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace ecat;
using test::CliRun;

namespace {

// ecat-cli search on a fresh demo workspace.
class SearchCliTest : public test::DemoWorkspaceTest {
protected:
    // Clearing the order after each test keeps marks made here out of other tests.
    void TearDown() override { run({QStringLiteral("clear-order"), QStringLiteral("Tree001")}); }
    CliRun run(const QStringList &arguments)
    {
        return test::runCliOn(demoFolder(), arguments);
    }
    // marked prints a number followed by a newline; trimmed leaves just the count.
    QString marked() { return run({QStringLiteral("marked"), QStringLiteral("Tree001")}).out.trimmed(); }
};

TEST_F(SearchCliTest, FoundRowsAreMarkedAndPrintedWithTheirNumber)
{
    const CliRun found = run({QStringLiteral("search"), QStringLiteral("Tree001"), QStringLiteral("Материал|равно|Сталь 45"),
                              QStringLiteral("Масса|больше|0,5")});
    ASSERT_EQ(found.code, 0) << found.err.toStdString();
    const QStringList lines = found.out.split(u'\n', Qt::SkipEmptyParts);
    // Five found rows plus the count line; the name is the second tab-separated field.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines.last(), QStringLiteral("5"));
    for (const QString &line : lines.mid(0, 5))
        EXPECT_EQ(line.split(u'\t').value(1), QStringLiteral("Рычаг")) << line.toStdString();
    EXPECT_EQ(marked(), QStringLiteral("5"));

    // --keep adds the bolts to the levers; without it only the bolts stay.
    const QString bolts = QStringLiteral("Наименование|содержит|Болт");
    // --keep leaves the lever marks in place. The plain run below removes them first, so only the
    // bolts stay and the count drops by exactly the 5 levers.
    EXPECT_EQ(run({QStringLiteral("search"), QStringLiteral("Tree001"), QStringLiteral("--keep"), bolts}).code, 0);
    const int both = marked().toInt();
    EXPECT_GT(both, 5);
    const CliRun onlyBolts = run({QStringLiteral("search"), QStringLiteral("Tree001"), bolts});
    EXPECT_EQ(marked().toInt(), both - 5);
    EXPECT_EQ(onlyBolts.out.split(u'\n', Qt::SkipEmptyParts).last().toInt(), both - 5);

    // Case is folded for Cyrillic as for Latin letters.
    const CliRun lower = run({QStringLiteral("search"), QStringLiteral("Tree001"), QStringLiteral("Наименование|содержит|бОЛТ")});
    // Identical output for the folded query shows that case folding gives the same rows.
    EXPECT_EQ(lower.out, onlyBolts.out);

    // English texts and fields.
    const CliRun english = run({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("search"), QStringLiteral("Tree001"),
                                QStringLiteral("Nomenclature|contain|Lever")});
    EXPECT_EQ(english.code, 0) << english.err.toStdString();
    EXPECT_TRUE(english.out.contains(QStringLiteral("\tLever\t")));

    // Nothing found is told, and is no failure; a value is never statement text.
    const CliRun none = run({QStringLiteral("search"), QStringLiteral("Tree001"), QStringLiteral("Наименование|равно|'); DELETE FROM Parts; --\"%")});
    EXPECT_EQ(none.code, 0);
    EXPECT_EQ(none.out, QStringLiteral("0\n"));
    EXPECT_EQ(none.err, QStringLiteral("Нет записей удовлетворяющих заданному критерию поиска!\n"));
    // Searching Parts by price afterwards still marks over 100 rows, so the value was never run as
    // a statement.
    EXPECT_EQ(run({QStringLiteral("search"), QStringLiteral("Tree001"), QStringLiteral("Цена|больше|0")}).code, 0);
    EXPECT_GT(marked().toInt(), 100) << "Parts still has its prices";

    // --unmark with no criteria removes every mark.
    EXPECT_EQ(run({QStringLiteral("search"), QStringLiteral("Tree001"), QStringLiteral("--unmark")}).code, 0);
    EXPECT_EQ(marked(), QStringLiteral("0"));
}

TEST_F(SearchCliTest, RefusalsAndWrongUsageChangeNothing)
{
    run({QStringLiteral("search"), QStringLiteral("Tree001"), QStringLiteral("Наименование|содержит|Рычаг")});
    ASSERT_EQ(marked(), QStringLiteral("5"));
    struct Case { QStringList arguments; int code; const char *message; };
    // Refusals exit with 1 and print the library's text after "ecat-cli: ". Malformed arguments
    // exit with 2: an unknown operator word (which the CLI rejects), a missing value part, or no
    // criterion at all.
    const Case cases[] = {
        {{QStringLiteral("Нет такого|равно|1")}, 1, "ecat-cli: Поле поиска должно быть выбрано из существующих!\n"},
        {{QStringLiteral("Масса|равно| ")}, 1, "ecat-cli: Выбраны не все критерии поиска!\n"},
        {{QStringLiteral("Масса|равно|1"), QStringLiteral("Масса|больше|2")}, 1, "ecat-cli: Такой критерий поиска уже добавлен!\n"},
        {{QStringLiteral("Масса|около|1")}, 2, nullptr},
        {{QStringLiteral("Масса|равно")}, 2, nullptr},
        {{}, 2, nullptr},
    };
    for (const Case &c : cases) {
        const CliRun result = run(QStringList{QStringLiteral("search"), QStringLiteral("Tree001")} + c.arguments);
        EXPECT_EQ(result.code, c.code) << c.arguments.join(u' ').toStdString();
        if (c.message) {
            EXPECT_EQ(result.err, QString::fromUtf8(c.message));
        }
        // After each case the five lever marks must still be there, so a refused or malformed
        // search changes no marks.
        EXPECT_EQ(marked(), QStringLiteral("5")) << c.arguments.join(u' ').toStdString();
    }
    // A tree name that does not exist in the workspace exits with 1.
    EXPECT_EQ(run({QStringLiteral("search"), QStringLiteral("Tree999"), QStringLiteral("Масса|равно|1")}).code, 1);
}

} // namespace
