/*
 * Drives the hotspot editor's automatic placement in a shown window. BtnAuto lists scored
 * proposals. A proposal is written to positions() only when it is accepted, either by a left click
 * or by the accept-all button, and a right click drops it unwritten. The editor's prompts are
 * swapped for recorders, so messages gather in `told` and dialog requests only increase `dialogs`.
 */
#include "autoplace_fixture.h"
#include "browser/windows/hotspot_layer.h"
#include "editing/windows/auto_position_layer.h"
#include "editing/windows/hotspot_editor.h"
#include "editing/windows/hotspot_position_dialog.h"
#include "picture/picture_view.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace ecat;
using editing::TfrmPoint;

namespace {

class AutoEditorTest : public test::AutoPositionsTest {
protected:
    std::unique_ptr<TfrmPoint> openEditor()
    {
        auto editor = std::make_unique<TfrmPoint>(store, tables, editing::HotspotTarget{10, 7, drawingPath, QStringLiteral("Мост")});
        // The unique_ptr owns the editor, so closing the window must not delete it.
        editor->setAttribute(Qt::WA_DeleteOnClose, false);
        // The prompts, in order: a message recorder, a two-text question answered true, a dialog
        // hook that only counts, and a one-text question answered true.
        editor->setPrompts({[this](const QString &text) { told << text; }, [](const QString &, const QString &) { return true; },
                            [this](editing::TfrmNazPnt &) { ++dialogs; }, [](const QString &) { return true; }});
        editor->resize(900, 700);
        editor->show();
        // Waiting for exposure lets the later mouse clicks land on a laid-out, visible viewport.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
        return editor;
    }

    // The viewport point of a proposal's pointed place.
    static QPoint pointOf(TfrmPoint &editor, int proposal)
    {
        // The proposal's x1, y1 point goes through the view's toViewport, so the click hits the
        // proposal's pointed place.
        const autoplace::Proposal &p = editor.pendingProposals().at(proposal);
        return editor.view()->toViewport(QPointF(p.x1, p.y1));
    }

    QStringList told;
    int dialogs = 0;
};

TEST_F(AutoEditorTest, ProposalsAreShownWithTheirScoreAndWrittenOnlyWhenAccepted)
{
    dropPositions();
    auto editor = openEditor();
    editor->action(QStringLiteral("BtnAuto"))->trigger();
    ASSERT_EQ(editor->proposals()->count(), 2);
    EXPECT_EQ(editor->proposals()->labelText(0), QStringLiteral("М8 (1.00)"));
    EXPECT_FALSE(editor->findChild<QWidget *>(QStringLiteral("PnlAuto"))->isHidden());
    EXPECT_TRUE(positions().isEmpty());
    EXPECT_EQ(editor->labels()->labelCount(), 0);

    // A click on a proposal accepts it: it becomes an ordinary position, no dialog asked.
    QTest::mouseClick(editor->view()->viewport(), Qt::LeftButton, {}, pointOf(*editor, 1));
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(positions(), QStringList{QStringLiteral("12 2")});
    EXPECT_EQ(editor->labels()->labelCount(), 1);
    ASSERT_EQ(editor->proposals()->count(), 1);

    // A right click drops one; nothing is written for it.
    QTest::mouseClick(editor->view()->viewport(), Qt::RightButton, {}, pointOf(*editor, 0));
    EXPECT_EQ(editor->proposals()->count(), 0);
    EXPECT_EQ(positions(), QStringList{QStringLiteral("12 2")});
    EXPECT_TRUE(editor->findChild<QWidget *>(QStringLiteral("PnlAuto"))->isHidden());
}

TEST_F(AutoEditorTest, AcceptingAllWritesEveryProposalAndPlacedChildrenAreNotProposedAgain)
{
    dropPositions();
    auto editor = openEditor();
    editor->action(QStringLiteral("BtnAuto"))->trigger();
    ASSERT_EQ(editor->proposals()->count(), 2);
    editor->findChild<QPushButton *>(QStringLiteral("BtnAutoAcceptAll"))->click();
    EXPECT_EQ(positions(), (QStringList{QStringLiteral("11 М8"), QStringLiteral("12 2")}));
    EXPECT_EQ(editor->labels()->labelCount(), 2);
    EXPECT_EQ(editor->proposals()->count(), 0);

    // A second run finds nothing to propose for children already placed, and the test expects
    // exactly one message containing "Нет".
    editor->action(QStringLiteral("BtnAuto"))->trigger();
    EXPECT_EQ(editor->proposals()->count(), 0);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.first().contains(QStringLiteral("Нет"))) << told.first().toStdString();
}

} // namespace
