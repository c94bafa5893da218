/*
 * Runs the order-mark commands mark, unmark, clear-order and marked through the CLI on the demo
 * workspace that DemoWorkspaceTest provides, reading the result back by parsing the output of
 * `tree`. marks() turns each tree line into Child, GZak and KZak. The tests compare these fields
 * as printed strings after each command, and use the marked count as a second view of the same
 * state.
 */
#include "cli_runner.h"
#include "demo_workspace_suite.h"
#include "temp_workspace.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace ecat;
using test::CliRun;

namespace {

// The end-to-end order-mark commands on a fresh demo workspace.
class OrderCommandsCliTest : public test::DemoWorkspaceTest {
protected:
    CliRun run(const QStringList &arguments)
    {
        return test::runCliOn(demoFolder(), arguments);
    }
    // Child → (GZak, KZak) as `tree` prints them.
    QMap<QString, QPair<QString, QString>> marks()
    {
        QMap<QString, QPair<QString, QString>> result;
        // Lines are tab-separated: field 1 is Child, fields 6 and 7 are GZak and KZak; a line with
        // fewer than eight fields would index out of range.
        for (const QString &line : run({QStringLiteral("tree"), QStringLiteral("Tree001")}).out.split(u'\n', Qt::SkipEmptyParts)) {
            const QStringList fields = line.split(u'\t');
            result.insert(fields[1], {fields[6], fields[7]});
        }
        return result;
    }
    QStringList children()
    {
        // The keys come back in QMap order, so rows are sorted as strings, not as numbers.
        QStringList list = marks().keys();
        return list;
    }
};

TEST_F(OrderCommandsCliTest, MarkUnmarkClearAndCount)
{
    const QStringList rows = children();
    ASSERT_GE(rows.size(), 3);
    // Two rows other than the first are chosen; the test needs at least three rows.
    const QString a = rows[1], b = rows[2];
    EXPECT_EQ(run({QStringLiteral("marked"), QStringLiteral("Tree001")}).out, QStringLiteral("0\n"));

    // A comma decimal separator is accepted, and the quantity is kept to three decimals, so
    // "1,2345" reads back as 1.234. Mark prints nothing on success.
    const CliRun mark = run({QStringLiteral("mark"), QStringLiteral("Tree001"), a, QStringLiteral("1,2345")});
    EXPECT_EQ(mark.code, 0) << mark.err.toStdString();
    EXPECT_EQ(mark.out, QString());
    EXPECT_EQ(marks()[a], qMakePair(QStringLiteral("1"), QStringLiteral("1.234")));
    // Marking without a quantity keeps the one there; a quantity of 0 keeps the row marked.
    EXPECT_EQ(run({QStringLiteral("mark"), QStringLiteral("Tree001"), a}).code, 0);
    EXPECT_EQ(marks()[a], qMakePair(QStringLiteral("1"), QStringLiteral("1.234")));
    // A quantity of 0 still sets GZak to 1, so b counts as marked.
    EXPECT_EQ(run({QStringLiteral("mark"), QStringLiteral("Tree001"), b, QStringLiteral("0")}).code, 0);
    EXPECT_EQ(marks()[b], qMakePair(QStringLiteral("1"), QStringLiteral("0")));
    EXPECT_EQ(run({QStringLiteral("marked"), QStringLiteral("Tree001")}).out, QStringLiteral("2\n"));

    EXPECT_EQ(run({QStringLiteral("unmark"), QStringLiteral("Tree001"), a}).code, 0);
    // Unmark resets both GZak and KZak to 0.
    EXPECT_EQ(marks()[a], qMakePair(QStringLiteral("0"), QStringLiteral("0")));
    EXPECT_EQ(run({QStringLiteral("marked"), QStringLiteral("Tree001")}).out, QStringLiteral("1\n"));

    EXPECT_EQ(run({QStringLiteral("mark"), QStringLiteral("Tree001"), a, QStringLiteral("1500.5")}).code, 0);
    // The quantity prints without trailing zeros: 1500.5, not 1500.500.
    EXPECT_EQ(marks()[a].second, QStringLiteral("1500.5"));
    EXPECT_EQ(run({QStringLiteral("clear-order"), QStringLiteral("Tree001")}).code, 0);
    EXPECT_EQ(run({QStringLiteral("marked"), QStringLiteral("Tree001")}).out, QStringLiteral("0\n"));
    // After clear-order every row has GZak 0 and a KZak that is empty or 0.
    for (const auto &[gzak, kzak] : marks())
        EXPECT_TRUE(gzak == QStringLiteral("0") && (kzak.isEmpty() || kzak == QStringLiteral("0")));
}

TEST_F(OrderCommandsCliTest, RefusalsAndWrongUsageChangeNothing)
{
    const QString row = children()[1];
    struct Case { QStringList arguments; int code; const char *what; };
    const Case cases[] = {
        {{QStringLiteral("mark"), QStringLiteral("Tree001"), QStringLiteral("987654")}, 1, "unknown CHILD"},
        {{QStringLiteral("unmark"), QStringLiteral("Tree001"), QStringLiteral("987654")}, 1, "unknown CHILD"},
        {{QStringLiteral("mark"), QStringLiteral("Tree999"), row}, 1, "unknown catalog"},
        {{QStringLiteral("marked"), QStringLiteral("Tree999")}, 1, "unknown catalog"},
        {{QStringLiteral("mark"), QStringLiteral("Tree001"), row, QStringLiteral("-2")}, 2, "negative quantity"},
        {{QStringLiteral("mark"), QStringLiteral("Tree001"), row, QStringLiteral("1e3")}, 2, "exponent"},
        {{QStringLiteral("mark"), QStringLiteral("Tree001"), QStringLiteral("x")}, 2, "CHILD not a number"},
        {{QStringLiteral("mark"), QStringLiteral("Tree001")}, 2, "CHILD missing"},
        {{QStringLiteral("unmark"), QStringLiteral("Tree001"), row, QStringLiteral("3")}, 2, "extra argument"},
        {{QStringLiteral("clear-order")}, 2, "CATALOG missing"},
    };
    for (const Case &c : cases) {
        const CliRun result = run(c.arguments);
        EXPECT_EQ(result.code, c.code) << c.what;
        // Exit code 1 is a refused request with a single "ecat-cli: " line on standard error; code
        // 2 is wrong usage and prints the usage text.
        if (c.code == 1) {
            EXPECT_TRUE(result.err.startsWith(QStringLiteral("ecat-cli: "))) << c.what << result.err.toStdString();
            EXPECT_EQ(result.err.count(u'\n'), 1) << c.what;
        } else {
            EXPECT_TRUE(result.err.contains(QStringLiteral("usage: ecat-cli"))) << c.what;
        }
    }
    // A fresh demo has nothing marked, so a count of 0 shows that none of the cases changed the
    // order.
    EXPECT_EQ(run({QStringLiteral("marked"), QStringLiteral("Tree001")}).out, QStringLiteral("0\n"));
}

} // namespace
