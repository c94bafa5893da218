/*
 * Tests automatic positions on the axle's drawing 7 that the fixture writes. proposePositions
 * reads the drawing's callouts and matches them to the children of assembly 10. applyProposals
 * writes the matches into drawing 7's positions, and ProposalReview writes them one at a time as
 * they are accepted. The auto-positions command does the same from the command line. The fixture
 * starts with both children placed as "11 1" and "12 2", so tests that need unplaced children
 * first call dropPositions.
 */
#include "autoplace/auto_positions.h"
#include "autoplace/proposal_review.h"
#include "browser/illustration.h"
#include "cli_runner.h"
#include "editing/hotspot_positions.h"
#include "autoplace_fixture.h"
#include "picture/dxf_writer.h"
#include "picture/picture.h"

#include <QFile>

using namespace ecat;

namespace {

using test::AutoPositionsTest;

TEST_F(AutoPositionsTest, ProposalsLeavePlacedChildrenOutUnlessAskedAndWriteNothing)
{
    // The snapshot is compared at the end, so proposing, even with placed children included, is
    // shown to change no stored data.
    const QStringList before = everything();
    // With the last argument false, children that already have a position on drawing 7 are
    // skipped; both are placed, so nothing is proposed.
    EXPECT_TRUE(autoplace::proposePositions(store, tables, 10, 7, *drawing, false).proposals.isEmpty());
    // With true, placed children are proposed too, in child order. The bolt gets its designation
    // "М8" and the nut its number "2", as the fixture's callouts read.
    const autoplace::Matching all = autoplace::proposePositions(store, tables, 10, 7, *drawing, true);
    ASSERT_EQ(all.proposals.size(), 2);
    EXPECT_EQ(all.proposals[0].item.child, 11);
    EXPECT_EQ(all.proposals[0].label, QStringLiteral("М8"));
    EXPECT_EQ(all.proposals[1].item.child, 12);
    EXPECT_EQ(all.proposals[1].label, QStringLiteral("2"));
    // The bolt's callout is a DXF text, so it comes from the vector reader rather than from
    // reading an image.
    EXPECT_EQ(all.proposals[0].source, autoplace::CalloutSource::Vector);
    EXPECT_EQ(everything(), before);
}

TEST_F(AutoPositionsTest, ApplyingSkipsPlacedChildrenOrReplacesTheirPositions)
{
    const autoplace::Matching all = autoplace::proposePositions(store, tables, 10, 7, *drawing, true);
    // Without replacing, a proposal for a child that already has a position is skipped, so none of
    // the two is written and the count is 0.
    EXPECT_EQ(autoplace::applyProposals(store, tables, 7, all.proposals, false), 0);
    EXPECT_EQ(positions(), (QStringList{QStringLiteral("11 1"), QStringLiteral("12 2")}));

    // With replacing, both are rewritten: the bolt's number changes from "1" to "М8", and the
    // nut's stays "2".
    EXPECT_EQ(autoplace::applyProposals(store, tables, 7, all.proposals, true), 2);
    EXPECT_EQ(positions(), (QStringList{QStringLiteral("11 М8"), QStringLiteral("12 2")}));
    // The bolt's leader points at the circle the drawing's line ends in.
    const browser::Position bolt = browser::positionsOf(store, tables, 7).first();
    // The leader ends at the circle centre (80, 25) on a 200 × 100 sheet. That gives x = 80/200 of
    // the width, and y = (100 − 25)/100 of the height because DXF y grows upwards. The 1 %
    // tolerance covers the picture's margin.
    const QSize n = drawing->naturalSize();
    EXPECT_NEAR(*bolt.x1, 80 / 200.0 * n.width(), 0.01 * n.width());
    EXPECT_NEAR(*bolt.y1, (100 - 25) / 100.0 * n.height(), 0.01 * n.height());
}

TEST_F(AutoPositionsTest, AFailedProposalLeavesEveryPositionAsItWas)
{
    // Positions are emptied so that both children are unplaced and proposed even with placed
    // children left out.
    dropPositions();
    QList<autoplace::Proposal> proposals = autoplace::proposePositions(store, tables, 10, 7, *drawing, false).proposals;
    ASSERT_EQ(proposals.size(), 2);
    proposals[1].label = QStringLiteral("  "); // refused as an empty position text
    // The first proposal alone would be accepted, yet nothing is written: one refused proposal
    // throws and leaves the whole batch unwritten.
    EXPECT_THROW(autoplace::applyProposals(store, tables, 7, proposals, false), editing::PositionRefused);
    EXPECT_TRUE(positions().isEmpty());
}

TEST_F(AutoPositionsTest, AReviewWritesOnlyWhatIsAcceptedAndForgetsWhatIsDropped)
{
    // A review starts from no positions; setting its matching writes nothing until something is
    // accepted.
    dropPositions();
    autoplace::ProposalReview review(store, tables, 7);
    review.setMatching(autoplace::proposePositions(store, tables, 10, 7, *drawing, false));
    ASSERT_EQ(review.pending().size(), 2);
    EXPECT_TRUE(positions().isEmpty());
    // Accepting the nut's proposal, at index 1, writes its position at once.
    review.accept(1);
    EXPECT_EQ(positions(), QStringList{QStringLiteral("12 2")});
    // Dropping the bolt's proposal removes it from the pending list without writing, so acceptAll
    // then has nothing left and returns 0.
    review.drop(0);
    EXPECT_TRUE(review.pending().isEmpty());
    EXPECT_EQ(review.acceptAll(), 0);
    EXPECT_EQ(positions(), QStringList{QStringLiteral("12 2")});
}

TEST_F(AutoPositionsTest, TheCommandPrintsProposalsAndWritesThemWithApply)
{
    // Each run gets the workspace and the command name put before its own arguments.
    const auto run = [this](QStringList arguments) {
        arguments = QStringList{QStringLiteral("--workspace"), workspace.path(), QStringLiteral("auto-positions")} + arguments;
        return test::runCli(arguments);
    };
    // Both children are placed: nothing to propose, nothing written.
    test::CliRun placed = run({QStringLiteral("Тягач"), QStringLiteral("10"), QStringLiteral("--apply")});
    // On failure the command's error output is shown with the exit code.
    ASSERT_EQ(placed.code, 0) << placed.err.toStdString();
    EXPECT_EQ(placed.out, QString());
    EXPECT_EQ(positions(), (QStringList{QStringLiteral("11 1"), QStringLiteral("12 2")}));

    dropPositions();
    // Without --apply the command only prints: one tab-separated line of 8 fields per proposal.
    const test::CliRun listed = run({QStringLiteral("Тягач"), QStringLiteral("10")});
    ASSERT_EQ(listed.code, 0) << listed.err.toStdString();
    const QStringList lines = listed.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    const QStringList first = lines[0].split(QLatin1Char('\t'));
    ASSERT_EQ(first.size(), 8);
    EXPECT_EQ(first[0], QStringLiteral("11"));
    EXPECT_EQ(first[1], QStringLiteral("М8"));
    // The seventh field is the score with two decimals and the eighth the callout's source.
    EXPECT_EQ(first[6], QStringLiteral("1.00"));
    EXPECT_EQ(first[7], QStringLiteral("vector"));
    EXPECT_TRUE(positions().isEmpty());

    // With --apply on empty positions, both proposals are written.
    const test::CliRun applied = run({QStringLiteral("Тягач"), QStringLiteral("10"), QStringLiteral("--apply")});
    ASSERT_EQ(applied.code, 0) << applied.err.toStdString();
    EXPECT_EQ(positions(), (QStringList{QStringLiteral("11 М8"), QStringLiteral("12 2")}));

    // --replace with a minimum score of 0.5 keeps proposals scored 1.00, and they rewrite the
    // positions with the same values.
    const test::CliRun again = run({QStringLiteral("Тягач"), QStringLiteral("10"), QStringLiteral("--replace"),
                                    QStringLiteral("--apply"), QStringLiteral("--min-score"), QStringLiteral("0.5")});
    ASSERT_EQ(again.code, 0) << again.err.toStdString();
    EXPECT_EQ(positions(), (QStringList{QStringLiteral("11 М8"), QStringLiteral("12 2")}));

    // A missing assembly number and a minimum score of 2 both end with exit code 2.
    for (const QStringList &wrong : {QStringList{QStringLiteral("Тягач")},
                                     QStringList{QStringLiteral("Тягач"), QStringLiteral("10"), QStringLiteral("--min-score"), QStringLiteral("2")}})
        EXPECT_EQ(run(wrong).code, 2);
    EXPECT_EQ(run({QStringLiteral("Тягач"), QStringLiteral("11")}).code, 1); // no drawing
}

} // namespace
