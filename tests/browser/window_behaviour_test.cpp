/*
 * Drives the demo catalog's main window and several stand-alone widgets with real key, mouse and
 * wheel events, and checks what each one leaves on screen. WindowBehaviourTest opens the window in
 * SetUp. Its helper expectRefreshedForCurrentRow recomputes the expected details through
 * RefreshItemDetails and compares them with the details list, the status path and the window's
 * node. PictureViewTest puts an 800 × 600 gridded image in a 400 × 300 view, and
 * RegisterDialogTest fills a temporary store with six catalogs. Pure helpers such as
 * withAccelerators, firstPlaceWithin and the command icons are tested without a window.
 */
#include "catalog/catalog_lifecycle.h"
#include "catalog/register_model.h"
#include "catalog/windows/open_catalog_dialog.h"
#include "browser/catalog_tree_model.h"
#include "browser/item_details.h"
#include "browser/menu_accelerators.h"
#include "browser/windows/hotspot_layer.h"
#include "browser/windows/main.h"
#include "browser/windows/side_picture_window.h"
#include "picture/picture_view.h"
#include "resources/command_icons.h"
#include "store/store.h"
#include "main_window_fixture.h"

#include <QApplication>
#include <QDir>
#include <QGraphicsSimpleTextItem>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace ecat;
using browser::MainCommand;
using browser::TfmMain;

namespace {

// The demo catalog open in a shown main window, driven by real key and mouse events.
class WindowBehaviourTest : public test::DemoWindowTest {
protected:
    // The base fixture's setup runs first, so every WindowBehaviourTest starts with the window
    // shown and the demo catalog open.
    void SetUp() override
    {
        DemoWindowTest::SetUp();
        openWindow();
    }

    // Also called after a window has been closed and reset, so a test can check what a freshly
    // built window restores.
    void openWindow()
    {
        makeDemoWindow();
        showAndOpenCatalog(true);
    }

    QTreeView *tree() const { return window->tree(); }
    browser::CatalogTreeModel *model() const { return window->treeModel(); }

    // The details, node and status line all belong to the tree's current row.
    void expectRefreshedForCurrentRow(const std::string &step)
    {
        // ASSERT in a void helper returns only from the helper; the calling test goes on, and the
        // failure is reported with the step name.
        const QModelIndex current = tree()->currentIndex();
        ASSERT_TRUE(current.isValid()) << step;
        // The view index is mapped to a row of the model's flat tree, so the node, the status path
        // and the expected details all come from the same TreeRow.
        const int rowIndex = model()->rowIndexAt(current);
        const browser::TreeRow &row = model()->tree().rows()[rowIndex];
        EXPECT_EQ(window->state().node.child, row.child) << step;
        EXPECT_EQ(window->statusPath()->text(), browser::NodePath(model()->tree(), rowIndex)) << step;
        // The shown illustration enters the expected details only while the picture is visible;
        // otherwise nullopt is passed.
        const std::optional<int> shown = window->illustrationVisible() ? window->shownIllustration() : std::nullopt;
        // The expected lines are rebuilt from the store and the window's current tables, so a
        // stale line left in the list after a row change shows up as a mismatch.
        const QStringList expected =
            browser::RefreshItemDetails(store, window->state().tables, row, resources::UiLanguage::Russian, shown).lines;
        // The list widget's texts are copied in order, so the QStringList comparison checks both
        // content and order.
        QStringList lines;
        for (int i = 0; i < window->detailsList()->count(); ++i)
            lines << window->detailsList()->item(i)->text();
        EXPECT_EQ(lines, expected) << step;
    }
};

TEST_F(WindowBehaviourTest, OpeningMakesTheFirstRowCurrentAndFocusesTheTree)
{
    // After opening, the first top-level row is current and the tree holds the keyboard focus.
    EXPECT_EQ(tree()->currentIndex(), model()->index(0, 0));
    EXPECT_EQ(QApplication::focusWidget(), tree());
    expectRefreshedForCurrentRow("after opening");
    // The arrow keys now move in the tree, not between tool buttons.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    // The current index may be in another column after the key press, so it is normalised to
    // column 0 before comparing with the second top-level row.
    EXPECT_EQ(tree()->currentIndex().siblingAtColumn(0), model()->index(1, 0));
    // The fixture's messages list must stay empty; on failure its entries are printed one per
    // line.
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

TEST_F(WindowBehaviourTest, EveryKeyThatMovesTheCurrentRowRefreshesItsDetails)
{
    // expandAll followed by processEvents lets the view lay out the nested rows, so End, PageDown
    // and PageUp can reach them.
    tree()->expandAll();
    QCoreApplication::processEvents();
    // Each key in this order is expected to move the current row: End to the last row, Home back
    // to the first, PageDown away from the top, and so on through Up from the last row.
    const struct {
        Qt::Key key;
        const char *name;
    } steps[] = {{Qt::Key_End, "End"},   {Qt::Key_Home, "Home"}, {Qt::Key_PageDown, "PageDown"},
                 {Qt::Key_Down, "Down"}, {Qt::Key_PageUp, "PageUp"}, {Qt::Key_End, "End again"},
                 {Qt::Key_Up, "Up"}};
    int moved = 0;
    for (const auto &step : steps) {
        const QModelIndex before = tree()->currentIndex();
        QTest::keyClick(tree(), step.key);
        // The bool adds 0 or 1, so moved counts only the keys that actually changed the current
        // row.
        moved += tree()->currentIndex() != before;
        expectRefreshedForCurrentRow(step.name);
    }
    // With seven steps moved must reach 7, so a key that leaves the row where it was fails here
    // even when the refresh check passed.
    EXPECT_EQ(moved, int(std::size(steps)));
}

TEST_F(WindowBehaviourTest, AClickOnAnyColumnRefreshesTheRowItLandsOn)
{
    tree()->expandAll();
    QCoreApplication::processEvents();
    // Each pass targets the row two below the current one, so the second click lands two rows
    // below the first.
    for (int column : {int(browser::CatalogTreeModel::MarkColumn), int(browser::CatalogTreeModel::NameColumn)}) {
        const QModelIndex target = tree()->indexBelow(tree()->indexBelow(tree()->currentIndex().siblingAtColumn(0)));
        ASSERT_TRUE(target.isValid());
        // visualRect gives an invalid rectangle for a cell that is not laid out; the ASSERT stops
        // the test before a click on nothing.
        const QRect cell = tree()->visualRect(target.siblingAtColumn(column));
        ASSERT_TRUE(cell.isValid());
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, cell.center());
        EXPECT_EQ(tree()->currentIndex().siblingAtColumn(0), target);
        expectRefreshedForCurrentRow(column == 0 ? "name column" : "mark column");
    }
    // A click on a part of an assembly with a drawing shows the drawing once per click.
    const QModelIndex part = tree()->indexBelow(tree()->indexBelow(model()->index(0, 0)));
    // scrollTo brings the row into the viewport, so the centre of its rectangle is a point the
    // click can hit.
    tree()->scrollTo(part);
    // At most one more load is allowed after the click, so a click that both changes the current
    // row and is handled as a click must not load the drawing twice.
    const int loads = window->loadsOfIllustrations();
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, tree()->visualRect(part).center());
    EXPECT_TRUE(window->illustrationVisible());
    EXPECT_LE(window->loadsOfIllustrations(), loads + 1);
}

TEST_F(WindowBehaviourTest, StandardShortcutsRunTheirCommandOnceAndLettersStillWork)
{
    // commandRun records every command the window reports, in order; the Help and Exit handlers
    // count their own calls separately.
    QList<MainCommand> run;
    QObject::connect(window.get(), &TfmMain::commandRun, [&](MainCommand c) { run << c; });
    int helps = 0;
    int exits = 0;
    window->setHandler(MainCommand::Help, [&] { ++helps; });
    window->setHandler(MainCommand::Exit, [&] { ++exits; });
    // Ctrl+O and F1 go to the tree and Ctrl+Q to the details list, so the shortcuts are checked
    // from more than one widget. The plain O that follows is expected to run OpenCatalog as well.
    QTest::keyClick(tree(), Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(tree(), Qt::Key_F1);
    QTest::keyClick(window->detailsList(), Qt::Key_Q, Qt::ControlModifier);
    QTest::keyClick(tree(), Qt::Key_O);
    EXPECT_EQ(run, (QList<MainCommand>{MainCommand::OpenCatalog, MainCommand::Help, MainCommand::Exit,
                                       MainCommand::OpenCatalog}));
    // A count of 1 shows that each shortcut reached its handler exactly once.
    EXPECT_EQ(helps, 1);
    EXPECT_EQ(exits, 1);

    // Every menu of the bar has its own accelerator letter.
    QSet<QChar> letters;
    // For each top-level menu, the character after the first '&' is taken in lower case; a caption
    // with no '&' fails the test.
    for (QAction *menu : window->menuBar()->actions()) {
        const QString text = menu->text();
        const qsizetype mark = text.indexOf(u'&');
        ASSERT_GE(mark, 0) << text.toStdString();
        letters.insert(text.at(mark + 1).toLower());
    }
    // The set is as large as the list of menus only when no two menus share a letter.
    EXPECT_EQ(letters.size(), window->menuBar()->actions().size());
}

// Каталог, Вид and Поиск take their first letters, but Помощь's П is already taken, so о is
// marked. Export's E is taken by Edit, so x is marked, and "E" has no free letter and stays
// unmarked. A literal & is doubled so it is not read as a marker, and the digits and punctuation
// before "more" are passed over.
TEST(MenuAccelerators, EachCaptionTakesTheFirstLetterNotTakenBefore)
{
    const struct {
        QStringList captions;
        QStringList marked;
    } cases[] = {
        {{QStringLiteral("Каталог"), QStringLiteral("Вид"), QStringLiteral("Поиск"), QStringLiteral("Помощь")},
         {QStringLiteral("&Каталог"), QStringLiteral("&Вид"), QStringLiteral("&Поиск"), QStringLiteral("П&омощь")}},
        {{QStringLiteral("Edit"), QStringLiteral("Export"), QStringLiteral("E")},
         {QStringLiteral("&Edit"), QStringLiteral("E&xport"), QStringLiteral("E")}},
        {{QStringLiteral("1:1 & more"), QStringLiteral("ФНН")}, {QStringLiteral("1:1 && &more"), QStringLiteral("&ФНН")}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(browser::withAccelerators(c.captions), c.marked) << c.captions.join(u'|').toStdString();
}

TEST_F(WindowBehaviourTest, PictureWindowsOpenOverThePictureAreaAndKeepTheirPlace)
{
    const QModelIndex first = model()->index(0, 0);
    // This click is the only change made before the window is reopened, and the reopened window is
    // expected to have ExternalView checked.
    window->toolButton(QStringLiteral("BtnVnVid"))->click();
    // Find a row with an external-view picture by stepping through the tree.
    tree()->expandAll();
    QWidget *side = nullptr;
    // The search stops at the first row whose frmRisKat window exists and is visible, or when rows
    // run out. findChild is repeated on every step, so a window created or shown for a later row
    // is still found.
    for (QModelIndex at = first; at.isValid() && !(side && side->isVisible()); at = tree()->indexBelow(at)) {
        tree()->setCurrentIndex(at);
        side = window->findChild<QWidget *>(QStringLiteral("frmRisKat"));
    }
    ASSERT_TRUE(side && side->isVisible()) << messages.join(u'\n').toStdString();
    // The side window must not stay on top of every other window.
    EXPECT_FALSE(side->windowFlags() & Qt::WindowStaysOnTopHint);
    const QWidget *area = window->findChild<QWidget *>(QStringLiteral("ScrllBxRis"));
    // The area's top-left is mapped to global coordinates, so its rectangle is compared with the
    // side window's geometry as screen coordinates.
    const QRect areaOnScreen(area->mapToGlobal(QPoint(0, 0)), area->size());
    EXPECT_TRUE(areaOnScreen.contains(side->geometry())) << side->geometry().x() << "," << side->geometry().y();

    // The new place is 30 px right and 40 px down from the area's corner, sized 300 × 240. The
    // geometry is read back, because the reopened window must match what was applied, not what was
    // asked for.
    const QRect moved(areaOnScreen.topLeft() + QPoint(30, 40), QSize(300, 240));
    side->setGeometry(moved);
    const QRect kept = side->geometry();
    window->close();
    // Destroying the window means the reopened one can get the geometry only from what was kept
    // when it closed.
    window.reset();
    openWindow();
    ASSERT_TRUE(window->commandAction(MainCommand::ExternalView)->isChecked()); // kept from the last run
    tree()->expandAll();
    side = nullptr;
    for (QModelIndex at = model()->index(0, 0); at.isValid() && !(side && side->isVisible()); at = tree()->indexBelow(at)) {
        tree()->setCurrentIndex(at);
        side = window->findChild<QWidget *>(QStringLiteral("frmRisKat"));
    }
    ASSERT_TRUE(side);
    EXPECT_EQ(side->geometry(), kept);
}

TEST(SidePictureWindowPlace, FirstPlacesStayInsideTheArea)
{
    const struct {
        QRect area;
        QSize size;
    } cases[] = {{QRect(0, 80, 900, 700), QSize(320, 260)}, {QRect(100, 100, 500, 520), QSize(320, 260)},
                 {QRect(100, 100, 1400, 1000), QSize(900, 900)}, {QRect(10, 60, 300, 300), QSize(320, 260)}};
    for (const auto &c : cases) {
        // The last argument selects the first or the second window's place in the same area.
        const QRect first = browser::SidePictureWindow::firstPlaceWithin(c.area, c.size, 0);
        const QRect second = browser::SidePictureWindow::firstPlaceWithin(c.area, c.size, 1);
        // Every case must fit inside the area. That includes a 320 × 260 window in a 300 × 300
        // area and two 900 × 900 windows in a 1400 × 1000 area, so firstPlaceWithin has to shrink
        // them.
        EXPECT_TRUE(c.area.contains(first)) << c.area.width();
        EXPECT_TRUE(c.area.contains(second)) << c.area.width();
        // Both fit side by side when the area has room for two of the least size.
        if (c.area.height() >= 2 * (204 + 30) + 3 * 8) {
            EXPECT_FALSE(first.intersects(second)) << c.area.width();
        }
    }
}

TEST(CommandIcons, EveryCommandHasADrawnIconOfItsOwnAndAThemeName)
{
    QList<QImage> drawn;
    QSet<QString> names;
    // Each 32 × 32 rendering is compared with every earlier one, so any two icons that look alike
    // fail, and every icon must render to a non-null image.
    for (int i = 0; i < resources::kCommandIconCount; ++i) {
        const auto icon = resources::CommandIcon(i);
        const QImage image = resources::drawnIcon(icon).pixmap(32, 32).toImage();
        EXPECT_FALSE(image.isNull()) << i;
        for (int j = 0; j < drawn.size(); ++j)
            EXPECT_NE(image, drawn[j]) << "icons " << j << " and " << i << " look the same";
        drawn << image;
        names.insert(QLatin1String(resources::themeIconName(icon)));
    }
    // The set holds each theme name once, so its size equals the icon count only when all the
    // names are distinct.
    EXPECT_EQ(names.size(), resources::kCommandIconCount);
}

// A view with a picture of 800 × 600 pixels with a grid drawn on it.
class PictureViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Vertical lines every 50 px give the picture content. The view is half the image's size
        // in each direction, so a fitted zoom near 0.5 is expected.
        QImage image(800, 600, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        for (int x = 0; x < 800; x += 50)
            painter.drawLine(x, 0, x, 599);
        painter.end();
        view.resize(400, 300);
        view.setImage(image);
        view.show();
        // processEvents lets the show and resize events reach the view, so its first fit is done
        // before a test reads the zoom.
        QCoreApplication::processEvents();
    }
    picture::PictureView view;
};

TEST_F(PictureViewTest, AFittedPictureFollowsResizesWithoutScrollBarsAZoomedOneKeepsItsZoom)
{
    // 400 / 800 = 0.5 at first. After the resize to 200 × 150 a fitted picture follows, 200 / 800
    // = 0.25, and needs no scroll bars.
    EXPECT_NEAR(view.zoom(), 0.5, 0.01);
    view.resize(200, 150);
    QCoreApplication::processEvents();
    EXPECT_NEAR(view.zoom(), 0.25, 0.01);
    EXPECT_FALSE(view.horizontalScrollBar()->isVisible());
    EXPECT_FALSE(view.verticalScrollBar()->isVisible());

    // scaleBy takes 0.25 to 0.5 and leaves fit mode, so the later resize keeps 0.5 instead of
    // fitting again.
    view.scaleBy(2.0);
    EXPECT_FALSE(view.isFitted());
    view.resize(400, 300);
    QCoreApplication::processEvents();
    EXPECT_NEAR(view.zoom(), 0.5, 0.01); // the zoom of 0.25 × 2 stays

    // fit restores fit mode, so the resize to 160 × 120 gives 160 / 800 = 0.2.
    view.fit();
    view.resize(160, 120);
    QCoreApplication::processEvents();
    EXPECT_NEAR(view.zoom(), 0.2, 0.01);
}

TEST_F(PictureViewTest, CtrlWheelZoomsAboutThePointerAndTheWheelAloneScrolls)
{
    const QPoint pointer(300, 100);
    const QPointF under = view.mapToScene(pointer);
    // A delta of 240 is two wheel notches of 120. The expected zoom 0.5 × 1.44 means a factor of
    // 1.2 per notch.
    QWheelEvent in(pointer, view.viewport()->mapToGlobal(pointer), {}, QPoint(0, 240), Qt::NoButton,
                   Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &in);
    EXPECT_NEAR(view.zoom(), 0.5 * 1.44, 0.01);
    EXPECT_FALSE(view.isFitted());
    // The scene point that was under the pointer before zooming must still map back within 2 px of
    // the pointer.
    EXPECT_LE((view.mapFromScene(under) - pointer).manhattanLength(), 2);

    const double zoom = view.zoom();
    const int scrolled = view.verticalScrollBar()->value();
    // One notch down without Ctrl. At 0.72 the picture is 432 px high, more than the view, so the
    // vertical scroll bar can move while the zoom stays exactly the same.
    QWheelEvent plain(pointer, view.viewport()->mapToGlobal(pointer), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &plain);
    EXPECT_DOUBLE_EQ(view.zoom(), zoom);
    EXPECT_GT(view.verticalScrollBar()->value(), scrolled);

    // Zooming out past the whole picture fits it.
    QWheelEvent out(pointer, view.viewport()->mapToGlobal(pointer), {}, QPoint(0, -600), Qt::NoButton,
                    Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &out);
    EXPECT_TRUE(view.isFitted());
    EXPECT_NEAR(view.zoom(), 0.5, 0.01);
}

TEST_F(PictureViewTest, TheZoomCursorComesBackAfterAPan)
{
    view.setZoomCursor(QCursor(Qt::CrossCursor));
    // At 3 × 0.5 the picture is 1200 × 900, larger than the view, so a right-button drag has room
    // to pan.
    view.scaleBy(3.0);
    QTest::mousePress(view.viewport(), Qt::RightButton, {}, QPoint(100, 100));
    // The hand-built move carries the held right button in its buttons state, which a drag needs;
    // the pan must show a closed hand, and the release must restore the cross.
    QMouseEvent move(QEvent::MouseMove, QPointF(60, 70), view.viewport()->mapToGlobal(QPointF(60, 70)), Qt::NoButton,
                     Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &move);
    EXPECT_EQ(view.viewport()->cursor().shape(), Qt::ClosedHandCursor);
    QTest::mouseRelease(view.viewport(), Qt::RightButton, {}, QPoint(60, 70));
    EXPECT_EQ(view.viewport()->cursor().shape(), Qt::CrossCursor);
}

TEST_F(WindowBehaviourTest, LabelsStayReadableInASmallWindowAndZoomInEnlarges)
{
    tree()->expandAll();
    QModelIndex at = model()->index(0, 0);
    // Rows are made current one by one until one of them shows an illustration.
    while (at.isValid() && !window->illustrationVisible()) {
        tree()->setCurrentIndex(at);
        at = tree()->indexBelow(at);
    }
    ASSERT_TRUE(window->illustrationVisible());
    browser::HotspotLayer *labels = window->hotspots();
    ASSERT_GT(labels->labelCount(), 0);
    window->resize(520, 360);
    QCoreApplication::processEvents();
    const QGraphicsSimpleTextItem *label = labels->label(0);
    // A label's size on screen is its font's pixel size × its own scale × the view's zoom. In the
    // 520 × 360 window it must not fall below kMinimumLabelPixels, with 0.01 allowed for rounding.
    const double shown = label->font().pixelSize() * label->scale() * window->pictureView()->zoom();
    EXPECT_GE(shown, browser::HotspotLayer::kMinimumLabelPixels - 0.01);
    // A label still starts beyond the end of its leader.
    EXPECT_EQ(label->pos().toPoint(), browser::labelTopLeft(labels->positions()[0], 1, 1,
                                                            label->boundingRect().size() * label->scale()));

    // The zoom is taken after the small-window fit. One click on BtnZoomIn must multiply it by
    // exactly 1.2, within 1e-9.
    const double fitted = window->pictureView()->zoom();
    QToolButton *zoomIn = window->toolButton(QStringLiteral("BtnZoomIn"));
    ASSERT_TRUE(zoomIn);
    EXPECT_TRUE(zoomIn->isEnabled());
    EXPECT_EQ(zoomIn->toolTip(), QStringLiteral("Увеличить"));
    zoomIn->click();
    EXPECT_NEAR(window->pictureView()->zoom(), fitted * 1.2, 1e-9);
}

// The register dialogs with six catalogs, one with a long introduction.
class RegisterDialogTest : public ::testing::Test {
protected:
    // Catalogs "Каталог 1" to "Каталог 6" are created with English names. Then the About text of
    // the first is set through the named bindings :t and :m on its ModifM.
    void SetUp() override
    {
        store.connect(workspace.dataFolder());
        for (int i = 1; i <= 6; ++i)
            catalog::createCatalog(store, QStringLiteral("Каталог %1").arg(i), QStringLiteral("Catalogue %1").arg(i));
        store.exec(QStringLiteral("UPDATE Modif SET About = :t WHERE ModifM = :m"),
                   {{QStringLiteral("t"), QStringLiteral("Базовая модель с полным составом узлов")},
                    {QStringLiteral("m"), QStringLiteral("Каталог 1")}});
    }
    // The store connects to the workspace's data folder, and config is a separate folder where the
    // dialogs keep their size. Members are destroyed in reverse order, so the store goes before
    // both folders.
    test::TempWorkspace workspace;
    test::TempFolder config;
    store::Store store;
};

TEST_F(RegisterDialogTest, OpenDialogShowsEveryRowAndWholeTextsAndKeepsItsSize)
{
    // Both interface languages are checked. The fourth argument is true only for English, and the
    // reopened dialog always gets false.
    for (const auto language : {resources::UiLanguage::Russian, resources::UiLanguage::English}) {
        catalog::TfrmOpenM dialog(store, QStringLiteral("Open"), language, language == resources::UiLanguage::English);
        dialog.keepSizeIn(config.path());
        dialog.show();
        QCoreApplication::processEvents();
        QTableView *grid = dialog.DBGrdOpen();
        EXPECT_LT(dialog.minimumWidth(), dialog.maximumWidth());
        for (int column = 0; column < 2; ++column) {
            // The cast calls sizeHintForColumn through QAbstractItemView, where it is public; it
            // still dispatches to the table's own version. Both columns must be at least as wide
            // as their content and header hints.
            EXPECT_GE(grid->columnWidth(column), static_cast<QAbstractItemView *>(grid)->sizeHintForColumn(column)) << column;
            EXPECT_GE(grid->columnWidth(column), grid->horizontalHeader()->sectionSizeHint(column)) << column;
        }
        // The viewport must be tall enough for all six catalogs' rows.
        EXPECT_GE(grid->viewport()->height(), 6 * grid->rowHeight(0));
        // The size is read back after the resize, and the dialog then closes with Cancel. A new
        // dialog must come back at that size even though it was cancelled.
        dialog.resize(dialog.width() + 60, dialog.height() + 40);
        const QSize chosen = dialog.size();
        dialog.done(catalog::TfrmOpenM::kCancelResult);

        catalog::TfrmOpenM again(store, QStringLiteral("Open"), language, false);
        again.keepSizeIn(config.path());
        EXPECT_EQ(again.size(), chosen);
    }
}

TEST_F(RegisterDialogTest, DeleteDialogIsResizableAndKeepsItsSize)
{
    catalog::TfrmDelM dialog(store);
    dialog.keepSizeIn(config.path());
    dialog.show();
    QCoreApplication::processEvents();
    // The delete dialog must also show all six rows, and it is checked the same way with a 50 × 30
    // enlargement.
    EXPECT_GE(dialog.grid()->viewport()->height(), 6 * dialog.grid()->rowHeight(0));
    dialog.resize(dialog.width() + 50, dialog.height() + 30);
    const QSize chosen = dialog.size();
    dialog.done(catalog::TfrmDelM::kCancelResult);
    catalog::TfrmDelM again(store);
    again.keepSizeIn(config.path());
    EXPECT_EQ(again.size(), chosen);
}

} // namespace
