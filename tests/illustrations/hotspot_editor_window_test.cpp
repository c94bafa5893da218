/*
 * Drives the hotspot editor window and the item illustration pages through their public slots and
 * real mouse events, on top of the illustration fixture. Every message, question, file chooser and
 * position dialog is replaced by a lambda that records its text into the test's own lists and
 * returns a value the test sets beforehand. The editor tests check how a drag at a given zoom
 * becomes a stored position in picture coordinates, and how a click without movement or a drag
 * past the view is handled. They also cover deleting and changing labels through the context menu
 * and edit mode, confirming before burning, and refusing strokes by file name. The page tests
 * check attaching, replacing and detaching drawing 7 and storing and deleting side pictures,
 * always reading the results back from the store and the picture folder.
 */
#include "browser/windows/hotspot_layer.h"
#include "editing/windows/hotspot_editor.h"
#include "editing/windows/hotspot_position_dialog.h"
#include "editing/windows/item_illustration_pages.h"
#include "illustration_fixture.h"
#include "picture/picture_view.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsSimpleTextItem>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>

using namespace ecat;
using editing::TfrmNazPnt;
using editing::TfrmPoint;

namespace {

// The hotspot editor on drawing 7 of the axle, a 1000 × 800 picture, answering every question
// through recorders.
class HotspotEditorTest : public test::IllustrationFixture {
protected:
    void SetUp() override
    {
        IllustrationFixture::SetUp();
        // The fixture already wrote R7.jpg at 100 × 80; rewriting it at 1000 × 800 leaves drawing
        // 7's link row and both positions in place but gives room for drags at double zoom.
        drawing = writeImage(QStringLiteral("R7.jpg"), Qt::white, {1000, 800});
    }

    std::unique_ptr<TfrmPoint> openEditor(const QString &path)
    {
        // The target carries the axle row 10, drawing 7, the picture path and the caption that the
        // first test finds again in the window title.
        auto editor = std::make_unique<TfrmPoint>(store, tables, editing::HotspotTarget{10, 7, path, QStringLiteral("Мост")});
        // The unique_ptr is the only owner, so the widget must not delete itself when it closes,
        // or the pointer would delete it a second time.
        editor->setAttribute(Qt::WA_DeleteOnClose, false);
        // Four prompts in order: a message recorder, a question whose title is ignored, a hook
        // that counts position dialogs and lets the test fill them, and a second question form;
        // both questions return the current value of answer, so a test can change it between
        // calls.
        editor->setPrompts({[this](const QString &text) { told << text; },
                            [this](const QString &, const QString &text) {
                                asked << text;
                                return answer;
                            },
                            [this](TfrmNazPnt &dialog) {
                                ++dialogs;
                                // When no test has set fillDialog, the dialog is only counted and
                                // left as it is.
                                if (fillDialog)
                                    fillDialog(dialog);
                            },
                            [this](const QString &text) {
                                asked << text;
                                return answer;
                            }});
        editor->resize(900, 700);
        editor->show();
        // Waiting for the exposure gives the viewport its real geometry before the tests map scene
        // points into it.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
        return editor;
    }

    // Drags with the left button from one picture point to a viewport point.
    static void drag(TfrmPoint &editor, QPoint from, QPoint to)
    {
        QWidget *viewport = editor.view()->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        // Passing through the midpoint gives the view two move events between press and release
        // rather than one.
        QTest::mouseMove(viewport, (from + to) / 2);
        QTest::mouseMove(viewport, to);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
    }

    QString drawing;
    // Messages that only inform, in the order they were shown.
    QStringList told;
    // Questions from the editor, in order; each is answered with answer.
    QStringList asked;
    bool answer = true;
    // How many position dialogs the editor opened.
    int dialogs = 0;
    // Runs inside each position dialog, set per test before the gesture that opens it.
    std::function<void(TfrmNazPnt &)> fillDialog;
};

TEST_F(HotspotEditorTest, ALeaderDrawnLeftwardsAndUpwardsAtDoubleZoomIsStoredAtHalfTheScreenCoordinates)
{
    auto editor = openEditor(drawing);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Редактор точек перехода. Иллюстрация - Мост"));
    editor->view()->zoomTo(2.0);
    editor->view()->centerOn(300, 200);
    QStringList dialogQuestions;
    // The first assign press has no text and only adds the missing-text message to told; " 5 " is
    // then trimmed to "5" and item 12 is chosen, and since 12 already holds position 2 the dialog
    // asks once through its own recorder, which answers yes.
    fillDialog = [&](TfrmNazPnt &dialog) {
        dialog.setPrompts({[&](const QString &text) { told << text; },
                           [&](const QString &text) {
                               dialogQuestions << text;
                               return true;
                           }});
        // Before anything is assigned, the change button and the grid are disabled.
        EXPECT_FALSE(dialog.button(QStringLiteral("BtnIzm"))->isEnabled());
        EXPECT_FALSE(dialog.grid()->isEnabled());
        dialog.BtnNaznClick(); // no text yet
        dialog.positionText()->setText(QStringLiteral(" 5 "));
        ASSERT_TRUE(dialog.selectItem(12));
        dialog.BtnNaznClick();
    };
    const QPoint start = editor->view()->mapFromScene(QPointF(300, 200));
    // The picture control shows each picture pixel as 2 × 2 screen pixels: 120 and 80 screen
    // pixels to the left and up are 60 and 40 picture pixels.
    drag(*editor, start, start - QPoint(120, 80));
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(told, QStringList{editing::kNoPositionTextText});
    EXPECT_EQ(dialogQuestions,
              QStringList{QStringLiteral("На это изделие уже назначена точка перехода. Позиция номер 2. Продолжить?")});

    // The fixture stored two positions on drawing 7, so the drawn one is the third and last.
    const QList<browser::Position> stored = browser::positionsOf(store, tables, 7);
    ASSERT_EQ(stored.size(), 3);
    const browser::Position &drawn = stored.last();
    EXPECT_EQ(drawn.number, QStringLiteral("5"));
    EXPECT_EQ(drawn.child, 12);
    // The press point is stored as X1, Y1 and the release point as X2, Y2 without reordering: 300
    // − 60 = 240 and 200 − 40 = 160, so X2 and Y2 stay below X1 and Y1.
    EXPECT_EQ(std::tuple(*drawn.x1, *drawn.y1, *drawn.x2, *drawn.y2), std::tuple(300, 200, 240, 160));

    // Its label stands beyond the end: right edge and bottom edge at the end point.
    ASSERT_EQ(editor->labels()->labelCount(), 3);
    // Index 2 is the new label, after the fixture's two; a tolerance of one scene pixel allows for
    // text rounding.
    const QRectF label = editor->labels()->label(2)->sceneBoundingRect();
    EXPECT_NEAR(label.right(), 240, 1);
    EXPECT_NEAR(label.bottom(), 160, 1);
}

TEST_F(HotspotEditorTest, AClickWithoutMovingCreatesNothingAndTheEndIsKeptInsideTheView)
{
    auto editor = openEditor(drawing);
    editor->view()->zoomTo(2.0);
    editor->view()->centerOn(500, 400);
    const QPoint start = editor->view()->mapFromScene(QPointF(500, 400));
    // A press and release at the same point opens no dialog, so nothing is stored.
    QTest::mouseClick(editor->view()->viewport(), Qt::LeftButton, {}, start);
    EXPECT_EQ(dialogs, 0);

    // Far outside the view: the end stops where the label box still shows.
    editor->setPositionType(editing::PositionType::Number);
    const QSize box = editor->labelBox();
    EXPECT_EQ(editor->labelUnit(), 40); // 800 × 2 / 40
    EXPECT_EQ(box, QSize(120, 40));
    fillDialog = [](TfrmNazPnt &dialog) {
        // In number mode the label text accepts at most three characters.
        EXPECT_EQ(dialog.positionText()->maxLength(), 3);
        dialog.positionText()->setText(QStringLiteral("9"));
        // Item 10 is the axle itself, the root of the work tree.
        dialog.selectItem(10);
        dialog.BtnNaznClick();
    };
    // The release point lies thousands of pixels above and left of the viewport; the stored end
    // must map back to viewport point (120, 40), so the whole label box still fits between the
    // viewport corner and the end.
    drag(*editor, start, QPoint(-5000, -5000));
    ASSERT_EQ(dialogs, 1);
    const browser::Position drawn = browser::positionsOf(store, tables, 7).last();
    const QPointF corner = editor->view()->mapToScene(QPoint(box.width(), box.height()));
    EXPECT_EQ(QPoint(*drawn.x2, *drawn.y2), corner.toPoint());
}

TEST_F(HotspotEditorTest, ALabelsMenuDeletesItsPositionAndEditModeChangesAndDeletes)
{
    auto editor = openEditor(drawing);
    ASSERT_EQ(editor->labels()->labelCount(), 2);
    const QPointF second = editor->labels()->label(1)->sceneBoundingRect().center();
    // A right press on the centre of the second label, position 2 of item 12, opens that label's
    // menu.
    QTest::mousePress(editor->view()->viewport(), Qt::RightButton, {}, editor->view()->mapFromScene(second));
    ASSERT_TRUE(editor->labelMenu());
    QAction *remove = editor->labelMenu()->findChild<QAction *>(QStringLiteral("DelPoz"));
    ASSERT_TRUE(remove);
    EXPECT_EQ(remove->text(), QStringLiteral("Удалить"));
    // Triggering the menu's delete action removes position 2 from the store and its label from the
    // view.
    remove->trigger();
    QList<browser::Position> left = browser::positionsOf(store, tables, 7);
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0].number, QStringLiteral("1"));
    EXPECT_EQ(editor->labels()->labelCount(), 1);

    // A new position 2 for item 12 is added straight to the table, behind the editor's back, for
    // edit mode to find.
    addPositionRow(7, 12, QStringLiteral("2"), {60, 40, 90, 20});
    // In edit mode assigning is off; grid row 1 is the new position, a cleared text is refused
    // with the missing-text message, "2а" is then stored, and row 0, position 1, is deleted.
    fillDialog = [&](TfrmNazPnt &dialog) {
        EXPECT_FALSE(dialog.button(QStringLiteral("BtnNazn"))->isEnabled());
        dialog.moveTo(1);
        EXPECT_EQ(dialog.positionText()->text(), QStringLiteral("2"));
        dialog.positionText()->clear();
        dialog.BtnIzmClick();
        dialog.positionText()->setText(QStringLiteral("2а"));
        dialog.BtnIzmClick();
        dialog.moveTo(0);
        dialog.BtnDelClick();
    };
    editor->BtnRedClick();
    EXPECT_EQ(told, QStringList{editing::kNoPositionTextText});
    left = browser::positionsOf(store, tables, 7);
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0].number, QStringLiteral("2а"));
    // One label is left, so the view follows the store after edit mode.
    EXPECT_EQ(editor->labels()->labelCount(), 1);
}

TEST_F(HotspotEditorTest, BurningAsksFirstAndStrokesAreRefusedForPcxAndSavedIntoBmp)
{
    auto editor = openEditor(drawing);
    // Answered no, the first save writes no burnt copy.
    answer = false;
    editor->BtnSaveClick();
    EXPECT_FALSE(QFile::exists(pictures + QStringLiteral("/R7_1.jpg")));
    answer = true;
    editor->BtnSaveClick();
    // Both saves asked once each, so the question comes before anything is written.
    EXPECT_EQ(asked.size(), 2);
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral("Изображения точек перехода будут сохранены.")));
    // The burnt copy keeps the drawing's own 1000 × 800 size.
    EXPECT_EQ(QImage(pictures + QStringLiteral("/R7_1.jpg")).size(), QSize(1000, 800));
    // Destroying the editor before reopening leaves only one window open at a time.
    editor.reset();

    const QString pcx = outside.file(QStringLiteral("R7.pcx"));
    QFile::copy(drawing, outside.file(QStringLiteral("R7.jpg")));
    ASSERT_TRUE(QImage(drawing).save(pcx, "bmp")); // read by its content, refused by its name
    editor = openEditor(pcx);
    // Clicking graphic editing on a .pcx name unchecks it again, hides the stroke tools and tells
    // the refusal text.
    editor->graphicEditing()->click();
    EXPECT_FALSE(editor->graphicEditing()->isChecked());
    EXPECT_FALSE(editor->strokeToolsShown());
    EXPECT_EQ(told.last(), editing::kStrokesRefusedText);
    editor.reset();

    // A 400 × 300 BMP in the picture folder does allow strokes.
    const QString bmp = writeImage(QStringLiteral("R5.bmp"), Qt::white, {400, 300});
    editor = openEditor(bmp);
    editor->graphicEditing()->click();
    ASSERT_TRUE(editor->graphicEditing()->isChecked());
    EXPECT_TRUE(editor->strokeToolsShown());
    editor->findChild<QComboBox *>(QStringLiteral("CmbWidth"))->setCurrentIndex(2); // "3 пкс."
    const QPoint from = editor->view()->mapFromScene(QPointF(50, 150));
    const QPoint to = editor->view()->mapFromScene(QPointF(350, 150));
    // In stroke mode a drag opens no position dialog and adds one pending stroke.
    drag(*editor, from, to);
    EXPECT_EQ(dialogs, 0);
    ASSERT_EQ(editor->pendingStrokes().size(), 1);
    editor->BtnZoomInClick(); // strokes are saved before a zoom
    EXPECT_TRUE(editor->pendingStrokes().isEmpty());
    // Pixel (200, 150) lies midway along the stroke from x 50 to x 350 at y 150, and it is dark
    // when the file is read back from disk.
    EXPECT_LT(qGray(QImage(bmp).pixel(200, 150)), 80);
}

// The item editor's picture pages over the axle and its other occurrence.
class IllustrationPagesTest : public test::IllustrationFixture {
protected:
    // Builds the pages for one tree row, with the item's key, name, designation and English name
    // and designation, and shows them.
    std::unique_ptr<editing::ItemIllustrationPages> pagesFor(int child)
    {
        auto pages = std::make_unique<editing::ItemIllustrationPages>();
        // The prompts are a message recorder, a question returning answer, and a file chooser that
        // records its filter and returns chosen.
        pages->setPrompts({[this](const QString &text) { told << text; },
                           [this](const QString &text) {
                               asked << text;
                               return answer;
                           },
                           [this](const QString &, const QString &filter) {
                               filters << filter;
                               return chosen;
                           }});
        pages->setItem(store, tables, {child, QStringLiteral("Мост#М"), QStringLiteral("Мост"), QStringLiteral("М"),
                                       QStringLiteral("Axle"), QStringLiteral("A")});
        pages->resize(900, 500);
        pages->show();
        return pages;
    }

    QStringList told, asked, filters;
    // Questions are answered no unless a test sets answer.
    bool answer = false;
    QString chosen;
};

TEST_F(IllustrationPagesTest, ListsButtonsAndAttachingAnotherOccurrencesDrawing)
{
    auto axle = pagesFor(10);
    // The axle row 10 is linked to drawing 7, so its own list has one entry and its caption comes
    // from the link row.
    EXPECT_EQ(axle->ownList().size(), 1);
    EXPECT_EQ(axle->field(QStringLiteral("ChildRis_capt"))->text(), QStringLiteral("Мост"));
    EXPECT_TRUE(axle->view(QStringLiteral("Image_child"))->isVisible());
    EXPECT_TRUE(axle->button(QStringLiteral("BtnNaznach"))->isEnabled());
    // Attaching to an item that already has a drawing only tells the already-attached text.
    axle->Kley_btnClick();
    EXPECT_EQ(told, QStringList{editing::kAlreadyAttachedText});

    // Row 20, the other occurrence, has no link, so its picture is hidden, detaching is disabled
    // and attaching is enabled.
    auto other = pagesFor(20);
    EXPECT_TRUE(other->ownList().isEmpty());
    EXPECT_FALSE(other->view(QStringLiteral("Image_child"))->isVisible());
    EXPECT_FALSE(other->button(QStringLiteral("Del_Pictures_btn"))->isEnabled());
    EXPECT_TRUE(other->button(QStringLiteral("Kley_btn"))->isEnabled());
    // Attaching takes over the drawing of the other occurrence, number 7, without asking.
    other->Kley_btnClick();
    ASSERT_EQ(other->ownList().size(), 1);
    EXPECT_EQ(other->ownList()[0].number, 7);
    EXPECT_TRUE(asked.isEmpty());

    // Detaching from one occurrence leaves the drawing on the other without asking.
    other->Del_Pictures_btnClick();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(other->ownList().isEmpty());
    // Both positions stored on drawing 7 remain after the detach.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM %2 WHERE RisL = 7")), 2);
}

TEST_F(IllustrationPagesTest, ReplacingThroughTheChosenFileKeepsNumberSevenWhenAnsweredNo)
{
    auto axle = pagesFor(10);
    // Saving before any file is chosen only tells the no-picture text.
    axle->BtnSaveRisClick();
    EXPECT_EQ(told, QStringList{editing::kNoPictureChosenText});
    chosen = source(QStringLiteral("new axle.bmp"));
    axle->Load_btnClick();
    EXPECT_EQ(filters.last(), editing::ItemIllustrationPages::illustrationFilter());
    EXPECT_TRUE(filters.last().startsWith(QStringLiteral("All (")));
    // Loading fills the picture names from name and designation, in Russian and in English.
    EXPECT_EQ(axle->field(QStringLiteral("NameRis_orig"))->text(), QStringLiteral("Мост М"));
    EXPECT_EQ(axle->field(QStringLiteral("NameRis_origEn"))->text(), QStringLiteral("Axle A"));
    axle->BtnSaveRisClick();
    // The drawing has positions, so saving asks whether to drop them; answered no, number 7 is
    // kept.
    EXPECT_EQ(asked, QStringList{editing::kDropPositionsQuestion});
    ASSERT_EQ(axle->ownList().size(), 1);
    EXPECT_EQ(axle->ownList()[0].number, 7);
    // The stored path keeps number 7 but takes the extension of the new file.
    EXPECT_EQ(axle->ownList()[0].storedPath, QStringLiteral("..\\Ris\\R7.bmp"));
    EXPECT_EQ(axle->field(QStringLiteral("ChildRis_capt"))->text(), QStringLiteral("Мост М"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM %2 WHERE RisL = 7")), 2);
}

TEST_F(IllustrationPagesTest, TheSidePicturePageStoresShowsAndDeletesBothKinds)
{
    // The editor's pages: the second picture page is reached from the first.
    QStackedWidget stack;
    // addWidget reparents the pages into the stack, so the stack owns them and deletes them when
    // it goes out of scope; the unique_ptr must give them up.
    editing::ItemIllustrationPages *axle = pagesFor(10).release();
    stack.addWidget(axle);
    stack.addWidget(axle->sidePicturesPage());
    stack.show();
    axle->button(QStringLiteral("BtnToUK"))->click();
    ASSERT_EQ(stack.currentWidget(), axle->sidePicturesPage());
    axle->saveSide(editing::PictureKind::ExternalView);
    // Saving an external view before loading one only tells the no-picture text.
    EXPECT_EQ(told, QStringList{editing::kNoPictureChosenText});
    chosen = source(QStringLiteral("view.jpeg"));
    axle->button(QStringLiteral("sbtnloadKat"))->click();
    EXPECT_EQ(filters.last(), editing::ItemIllustrationPages::sidePictureFilter());
    EXPECT_TRUE(axle->view(QStringLiteral("Image_origKat"))->isVisible());
    axle->button(QStringLiteral("sbtnSaveKat"))->click();
    // Once saved, the loaded original is hidden and the stored picture is shown.
    EXPECT_FALSE(axle->view(QStringLiteral("Image_origKat"))->isVisible());
    EXPECT_TRUE(axle->view(QStringLiteral("Image_ChildKat"))->isVisible());
    // The side picture takes number 8, the next after drawing 7, and keeps its source extension.
    EXPECT_TRUE(QFile::exists(pictures + QStringLiteral("/G8.jpeg")));

    chosen = source(QStringLiteral("site.bmp"));
    axle->button(QStringLiteral("sbtnloadUst"))->click();
    axle->button(QStringLiteral("sbtnSaveUst"))->click();
    // The second side picture takes number 9.
    EXPECT_TRUE(QFile::exists(pictures + QStringLiteral("/U9.bmp")));
    EXPECT_TRUE(axle->view(QStringLiteral("Image_ChildUst"))->isVisible());

    // Deleting one kind removes its file and view and leaves the other kind shown.
    axle->button(QStringLiteral("sbtnDeleteKat"))->click();
    EXPECT_FALSE(QFile::exists(pictures + QStringLiteral("/G8.jpeg")));
    EXPECT_FALSE(axle->view(QStringLiteral("Image_ChildKat"))->isVisible());
    EXPECT_TRUE(axle->view(QStringLiteral("Image_ChildUst"))->isVisible());
    // The illustration's link row still carries the drawing.
    EXPECT_EQ(axle->ownList().size(), 1);
}

} // namespace
