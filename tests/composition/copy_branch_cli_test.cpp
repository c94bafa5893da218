/*
 * Runs the copy-branch command on a demo workspace created fresh for each test, then reads the
 * demo's default data folder to check the outcome. One test copies a branch of Tree002 into
 * Tree003, first under row 0 and then onto the top level. It checks the printed number, the
 * parents, the row count and that the copied illustration's hotspots name new rows. The other test
 * feeds refused argument sets, checks each exit code, and checks that Tree003 keeps its row count.
 */
#include "catalog/workspace.h"
#include "cli_runner.h"
#include "samples/demo_workspace.h"
#include "store/store.h"
#include "temp_workspace.h"

#include <gtest/gtest.h>

using namespace ecat;
using test::CliRun;

namespace {

class CopyBranchCliTest : public ::testing::Test {
protected:
    void SetUp() override { samples::createDemoWorkspace(folder.file(QStringLiteral("demo"))); }
    CliRun run(const QStringList &arguments)
    {
        return test::runCliOn(folder.file(QStringLiteral("demo")), arguments);
    }
    // Opens a new Store on each call, so every read sees what the preceding command wrote.
    QVariant value(const QString &sql)
    {
        store::Store store;
        store.connect(catalog::WorkspacePaths(folder.file(QStringLiteral("demo"))).defaultDataFolder());
        return store.scalar(sql);
    }

    test::TempFolder folder;
};

TEST_F(CopyBranchCliTest, CopiesABranchWithItsDrawingsAndHotspots)
{
    // The copied root is expected to take largest + 1, and the command prints that number followed
    // by a newline.
    const int largest = value(QStringLiteral("SELECT MAX(Child) FROM Tree003")).toInt();
    // Counts row 1 and its direct children; the check below expects exactly that many new rows.
    const int branch = value(QStringLiteral("SELECT COUNT(*) FROM Tree002 WHERE Child = 1 OR Parent = 1")).toInt();
    const CliRun copied = run({QStringLiteral("copy-branch"), QStringLiteral("Tree002"), QStringLiteral("1"),
                               QStringLiteral("Tree003"), QStringLiteral("--under"), QStringLiteral("0")});
    ASSERT_EQ(copied.code, 0) << copied.err.toStdString();
    EXPECT_EQ(copied.out, QStringLiteral("%1\n").arg(largest + 1));
    EXPECT_EQ(value(QStringLiteral("SELECT Parent FROM Tree003 WHERE Child = %1").arg(largest + 1)).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM Tree003 WHERE Child > %1").arg(largest)).toInt(), branch);
    // The illustration of the copied assembly came with it, and every hotspot of it that names a
    // copied part selects that part's new row.
    const QVariant illustration =
        value(QStringLiteral("SELECT NmRis FROM RisDocLink003 WHERE ChildD = %1").arg(largest + 1));
    ASSERT_TRUE(illustration.isValid());
    const int hotspots = value(QStringLiteral("SELECT COUNT(*) FROM ListPoz003 WHERE RisL = %1").arg(illustration.toInt())).toInt();
    EXPECT_GT(hotspots, 0);
    // Joining on both Child and FNN counts a hotspot only when its stored key also matches the new
    // row.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM ListPoz003 p JOIN Tree003 t ON t.Child = p.ChildL AND t.FNN = p.FNNL "
                                   "WHERE p.RisL = %1 AND t.Child > %2")
                        .arg(illustration.toInt())
                        .arg(largest))
                  .toInt(),
              hotspots);

    // Onto empty space: a new top-level row.
    const CliRun top = run({QStringLiteral("copy-branch"), QStringLiteral("Tree002"), QStringLiteral("2"), QStringLiteral("Tree003")});
    ASSERT_EQ(top.code, 0) << top.err.toStdString();
    EXPECT_EQ(value(QStringLiteral("SELECT Parent FROM Tree003 WHERE Child = %1").arg(top.out.trimmed())).toInt(), -1);
}

TEST_F(CopyBranchCliTest, RefusalsChangeNothing)
{
    const int rows = value(QStringLiteral("SELECT COUNT(*) FROM Tree003")).toInt();
    // Code 1 is expected for well-formed refusals (missing row, missing parent, source equal to
    // target), 2 for a non-numeric row or a missing target.
    const struct {
        QStringList arguments;
        int code;
    } cases[] = {
        {{QStringLiteral("copy-branch"), QStringLiteral("Tree002"), QStringLiteral("9999"), QStringLiteral("Tree003")}, 1},
        {{QStringLiteral("copy-branch"), QStringLiteral("Tree002"), QStringLiteral("1"), QStringLiteral("Tree003"),
          QStringLiteral("--under"), QStringLiteral("9999")},
         1},
        {{QStringLiteral("copy-branch"), QStringLiteral("Tree003"), QStringLiteral("1"), QStringLiteral("Tree003")}, 1},
        {{QStringLiteral("copy-branch"), QStringLiteral("Tree002"), QStringLiteral("x"), QStringLiteral("Tree003")}, 2},
        {{QStringLiteral("copy-branch"), QStringLiteral("Tree002"), QStringLiteral("1")}, 2},
    };
    for (const auto &c : cases) {
        const CliRun result = run(c.arguments);
        EXPECT_EQ(result.code, c.code) << c.arguments.join(u' ').toStdString() << result.err.toStdString();
    }
    // One count after all five runs shows that none of them added rows.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM Tree003")).toInt(), rows);
}

} // namespace
