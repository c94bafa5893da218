/*
 * Runs the command-line tool on the fixture's workspace and checks its exit code, standard output
 * and error text, then reads the store and picture folder it changed. Each run works on the same
 * workspace, so later runs and queries see earlier changes. attach prints the drawing number and
 * copies the file, position adds a leader after checks and a question that --yes answers, and burn
 * writes the burnt copy. The tests expect 0 for success, 1 for a refusal and 2 for malformed
 * arguments, with messages prefixed "ecat-cli: " and switchable to English by --lang en.
 */
#include "cli_runner.h"
#include "illustration_fixture.h"

#include <QFile>
#include <QImage>

using namespace ecat;
using test::CliRun;

namespace {

class IllustrationCliTest : public test::IllustrationFixture {
protected:
    CliRun run(const QStringList &arguments)
    {
        // Every call uses the fixture's workspace path.
        return test::runCliOn(workspace.path(), arguments);
    }
};

TEST_F(IllustrationCliTest, AttachPrintsTheNumberAndRefusesASecondIllustrationWithoutReplace)
{
    const QString bmp = source(QStringLiteral("truck.bmp"));
    const CliRun first = run({QStringLiteral("attach"), QStringLiteral("Tree001"), QStringLiteral("1"), bmp});
    ASSERT_EQ(first.code, 0) << first.err.toStdString();
    // The new drawing gets 8, the next after the fixture's 7, and is copied under that number.
    EXPECT_EQ(first.out, QStringLiteral("8\n"));
    EXPECT_TRUE(QFile::exists(pictures + QStringLiteral("/R8.bmp")));
    // The link row takes its name from row 1's name.
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT NameRis FROM %1 WHERE ChildD = 1").arg(tables.pictureLinks)).toString(),
              QStringLiteral("Машина"));

    const CliRun again = run({QStringLiteral("attach"), QStringLiteral("Тягач"), QStringLiteral("1"), bmp});
    // Row 1 now has a drawing, so a second attach without --replace is refused with code 1.
    EXPECT_EQ(again.code, 1);
    EXPECT_TRUE(again.err.startsWith(QStringLiteral("ecat-cli: "))) << again.err.toStdString();

    // Replacing the axle's drawing keeps number 7, since its parts have positions on it.
    const CliRun replaced = run({QStringLiteral("attach"), QStringLiteral("Tree001"), QStringLiteral("10"),
                                 source(QStringLiteral("axle.png")), QStringLiteral("--replace")});
    ASSERT_EQ(replaced.code, 0) << replaced.err.toStdString();
    EXPECT_EQ(replaced.out, QStringLiteral("7\n"));
    // Both positions on drawing 7 survive the replacement.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM %2 WHERE RisL = 7")), 2);

    const CliRun site = run({QStringLiteral("attach"), QStringLiteral("Tree001"), QStringLiteral("11"),
                             source(QStringLiteral("site.jpg")), QStringLiteral("--kind"), QStringLiteral("U")});
    ASSERT_EQ(site.code, 0) << site.err.toStdString();
    // Kind U numbers the picture 9 and names the file U9 with the source's extension.
    EXPECT_EQ(site.out, QStringLiteral("9\n"));
    EXPECT_TRUE(QFile::exists(pictures + QStringLiteral("/U9.jpg")));
}

TEST_F(IllustrationCliTest, PositionAsksBeforeASecondPositionOfAnItemAndBurnWritesTheCopy)
{
    const CliRun fresh = run({QStringLiteral("position"), QStringLiteral("Tree001"), QStringLiteral("10"), QStringLiteral("21"),
                              QStringLiteral("5"), QStringLiteral("5"), QStringLiteral("50"), QStringLiteral("60")});
    EXPECT_EQ(fresh.code, 1) << "row 21 is not in the axle's subtree";

    const QStringList second{QStringLiteral("position"), QStringLiteral("Tree001"), QStringLiteral("10"), QStringLiteral("11"),
                             QStringLiteral("5"), QStringLiteral("5"), QStringLiteral("50"), QStringLiteral("60")};
    // Item 11 already holds position 1, so without --yes the question goes to the error text and
    // nothing is stored.
    const CliRun refused = run(second);
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("Позиция номер 1. Продолжить?"))) << refused.err.toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM %2")), 2);

    // With --yes and number type the label becomes 3, the next after 1 and 2.
    const CliRun yes = run(second + QStringList{QStringLiteral("--yes"), QStringLiteral("--type"), QStringLiteral("number")});
    ASSERT_EQ(yes.code, 0) << yes.err.toStdString();
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT Poz || '|' || X1 || '|' || Y1 || '|' || X2 || '|' || Y2 FROM %1 "
                                          "ORDER BY rowid DESC LIMIT 1")
                               .arg(tables.positions))
                  .toString(),
              QStringLiteral("3|5|5|50|60"));

    const CliRun burn = run({QStringLiteral("burn"), QStringLiteral("Tree001"), QStringLiteral("10")});
    ASSERT_EQ(burn.code, 0) << burn.err.toStdString();
    // The burnt copy keeps the drawing's 100 × 80 size.
    EXPECT_EQ(QImage(pictures + QStringLiteral("/R7_1.jpg")).size(), QSize(100, 80));

    // A missing row, a coordinate that is not a number and an unknown kind all count as malformed
    // arguments.
    for (const QStringList &wrong : {QStringList{QStringLiteral("burn"), QStringLiteral("Tree001")},
                                     QStringList{QStringLiteral("position"), QStringLiteral("Tree001"), QStringLiteral("10"),
                                                 QStringLiteral("11"), QStringLiteral("a"), QStringLiteral("5"),
                                                 QStringLiteral("50"), QStringLiteral("60")},
                                     QStringList{QStringLiteral("attach"), QStringLiteral("Tree001"), QStringLiteral("10"),
                                                 QStringLiteral("x.bmp"), QStringLiteral("--kind"), QStringLiteral("Q")}})
        EXPECT_EQ(run(wrong).code, 2) << wrong.join(u' ').toStdString();
    EXPECT_EQ(run({QStringLiteral("burn"), QStringLiteral("Tree001"), QStringLiteral("11")}).code, 1) << "no illustration";
}

// The axle's drawing is 100 x 80 pixels: both ends of a leader lie on it, and they differ.
TEST_F(IllustrationCliTest, PositionRefusesPointsOffThePictureAndALeaderOfNoLength)
{
    // Places position on item 12 with --yes so only the point checks can refuse; --lang en goes
    // before the command.
    const auto position = [this](bool english, const char *x1, const char *y1, const char *x2, const char *y2) {
        QStringList arguments{QStringLiteral("position"), QStringLiteral("Tree001"), QStringLiteral("10"), QStringLiteral("12"),
                              QString::fromUtf8(x1), QString::fromUtf8(y1), QString::fromUtf8(x2), QString::fromUtf8(y2),
                              QStringLiteral("--yes")};
        if (english)
            arguments = QStringList{QStringLiteral("--lang"), QStringLiteral("en")} + arguments;
        return run(arguments);
    };
    const int before = count(QStringLiteral("SELECT count(*) FROM %2"));
    const char *offRussian = "ecat-cli: Точка лежит вне рисунка: X от 0 до 99, Y от 0 до 79.\n";
    const char *offEnglish = "ecat-cli: A point lies outside the picture: X from 0 to 99, Y from 0 to 79.\n";
    // The first four cases each put one coordinate just outside 0 to 99 or 0 to 79; the last gives
    // both ends as the same point.
    const struct { const char *x1, *y1, *x2, *y2, *russian, *english; } refusals[] = {
        {"99999", "5", "50", "60", offRussian, offEnglish},
        {"5", "5", "100", "60", offRussian, offEnglish},
        {"5", "80", "50", "60", offRussian, offEnglish},
        {"-1", "5", "50", "60", offRussian, offEnglish},
        {"30", "30", "30", "30", "ecat-cli: Указанное место и надпись совпадают.\n",
         "ecat-cli: The pointed place and the label are one point.\n"},
    };
    for (const auto &c : refusals) {
        for (const bool english : {false, true}) {
            const CliRun refused = position(english, c.x1, c.y1, c.x2, c.y2);
            EXPECT_EQ(refused.code, 1) << c.x1 << ' ' << c.y1 << ' ' << c.x2 << ' ' << c.y2;
            EXPECT_EQ(refused.err, QString::fromUtf8(english ? c.english : c.russian));
        }
    }
    // No refusal stored a row.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM %2")), before);
    // Both limits are inclusive, so the opposite corners 0, 0 and 99, 79 are accepted.
    const CliRun corners = position(false, "0", "0", "99", "79");
    EXPECT_EQ(corners.code, 0) << corners.err.toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM %2")), before + 1);
}

} // namespace
