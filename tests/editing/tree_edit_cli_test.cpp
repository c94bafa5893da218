/*
 * Drives the command-line tool end to end on a fresh folder that the "demo" command fills before
 * each test. Each test then runs "remove" or "move" on catalog Tree001 and checks the exit code,
 * stderr and the tree listing. The "tree" output is read as tab-separated lines whose second field
 * is the Child number and third the Parent, so `under` rebuilds one parent's children in the order
 * they are listed. Refusals must leave that listing exactly as it was.
 */
#include "cli_runner.h"
#include "temp_workspace.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace ecat;
using test::CliRun;

namespace {

// remove and move end to end on a fresh demo workspace.
class TreeEditCliTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Asserting here stops the test if the demo data could not be created, so no test runs
        // against an empty folder.
        ASSERT_EQ(test::runCliOn(folder.path(), {QStringLiteral("demo")}).code, 0);
    }
    CliRun run(const QStringList &arguments)
    {
        return test::runCliOn(folder.path(), arguments);
    }
    // The whole listing is returned as text, so tests can compare it before and after a command to
    // prove nothing changed.
    QString tree() { return run({QStringLiteral("tree"), QStringLiteral("Tree001")}).out; }
    // The Child numbers under a parent, in the order shown.
    QStringList under(const QString &parent)
    {
        QStringList children;
        for (const QString &line : tree().split(u'\n', Qt::SkipEmptyParts)) {
            const QStringList fields = line.split(u'\t');
            // This indexing assumes every non-empty line has at least three tab-separated fields.
            if (fields[2] == parent)
                children << fields[1];
        }
        return children;
    }

    test::TempFolder folder;
};

TEST_F(TreeEditCliTest, RemoveAsksForYesAndDeletesTheBranch)
{
    const QString before = tree();
    // Without --yes, remove only prints its confirmation question to stderr and still exits with
    // 0.
    const CliRun asked = run({QStringLiteral("remove"), QStringLiteral("Tree001"), QStringLiteral("1")});
    EXPECT_EQ(asked.code, 0);
    EXPECT_TRUE(asked.err.startsWith(QStringLiteral("Удалить выделенную ветвь, и ее содержимое?"))) << asked.err.toStdString();
    EXPECT_EQ(tree(), before) << "no --yes: nothing deleted";

    const CliRun done = run({QStringLiteral("remove"), QStringLiteral("Tree001"), QStringLiteral("1"), QStringLiteral("--yes")});
    EXPECT_EQ(done.code, 0) << done.err.toStdString();
    EXPECT_EQ(done.out, QString());
    // Row 1 sits under parent "0" in the demo listing; after the confirmed remove it must no
    // longer be listed there.
    EXPECT_FALSE(under(QStringLiteral("0")).contains(QStringLiteral("1")));
    EXPECT_TRUE(under(QStringLiteral("1")).isEmpty()) << "its branch went with it";
}

TEST_F(TreeEditCliTest, MoveBeforeASibling)
{
    const QStringList before = under(QStringLiteral("1"));
    ASSERT_GE(before.size(), 4);
    // Example: with children [a, b, c, d], moving d before b gives [a, d, b, c], which is what
    // QStringList::move(3, 1) produces.
    const CliRun moved = run({QStringLiteral("move"), QStringLiteral("Tree001"), before[3], QStringLiteral("--before"), before[1]});
    EXPECT_EQ(moved.code, 0) << moved.err.toStdString();
    QStringList expected = before;
    expected.move(3, 1);
    EXPECT_EQ(under(QStringLiteral("1")), expected);
    // This is a downward move: [a, d, b, c] with a placed before c becomes [d, b, a, c], because
    // removing a shifts the target left, hence move(0, 2).
    const CliRun down = run({QStringLiteral("move"), QStringLiteral("Tree001"), expected[0], QStringLiteral("--before"), expected[3]});
    EXPECT_EQ(down.code, 0) << down.err.toStdString();
    expected.move(0, 2);
    EXPECT_EQ(under(QStringLiteral("1")), expected);
}

TEST_F(TreeEditCliTest, RefusalsChangeNothing)
{
    const QString before = tree();
    struct Case { QStringList arguments; int code; const char *what; };
    // Exit code 1 marks a well-formed command that the data refuses; exit code 2 marks a malformed
    // command line.
    const Case cases[] = {
        {{QStringLiteral("remove"), QStringLiteral("Tree001"), QStringLiteral("9999"), QStringLiteral("--yes")}, 1, "no such row"},
        {{QStringLiteral("move"), QStringLiteral("Tree001"), QStringLiteral("2"), QStringLiteral("--before"), QStringLiteral("13")}, 1,
         "not a sibling"},
        {{QStringLiteral("move"), QStringLiteral("Tree001"), QStringLiteral("2")}, 2, "no --before"},
        {{QStringLiteral("remove"), QStringLiteral("Tree001"), QStringLiteral("x"), QStringLiteral("--yes")}, 2, "not a number"},
        {{QStringLiteral("remove"), QStringLiteral("Нет такого"), QStringLiteral("1"), QStringLiteral("--yes")}, 1, "no catalog"},
    };
    for (const Case &c : cases) {
        const CliRun result = run(c.arguments);
        EXPECT_EQ(result.code, c.code) << c.what << ": " << result.err.toStdString();
        // Only data refusals are checked for the "ecat-cli: " prefix.
        if (c.code == 1) {
            EXPECT_TRUE(result.err.startsWith(QStringLiteral("ecat-cli: "))) << c.what;
        }
    }
    // A single comparison after all the cases proves that none of them changed the tree.
    EXPECT_EQ(tree(), before);
}

TEST_F(TreeEditCliTest, ARefusedMoveIsToldInTheInterfacesLanguage)
{
    const QStringList move{QStringLiteral("move"), QStringLiteral("Tree001"), QStringLiteral("2"), QStringLiteral("--before"),
                           QStringLiteral("13")};
    EXPECT_EQ(run(move).err.trimmed(),
              QStringLiteral("ecat-cli: Строку 2 можно поставить только перед другой строкой того же уровня и той же ветви, "
                             "а строка 13 к ним не относится."));
    // Putting --lang en before the subcommand switches the same refusal to English; without it the
    // message is in Russian.
    EXPECT_EQ(run(QStringList{QStringLiteral("--lang"), QStringLiteral("en")} + move).err.trimmed(),
              QStringLiteral("ecat-cli: Row 2 can only be moved before another row of its own branch and level; row 13 is not "
                             "one."));
}

} // namespace
