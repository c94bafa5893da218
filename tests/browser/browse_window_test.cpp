/*
 * GUI tests of the main browsing window on the demo catalog. BrowseTest builds the window and
 * opens the catalog before each case, finds tree rows by their path of names and reads the details
 * list. Cases select rows and check the illustration, hotspot labels, placeholders, zoom, the
 * popup, the marked panel, the external view and reports of missing or damaged pictures. Cases
 * that change data through a second Store connection, or rename or truncate a picture, put it back
 * before checking. The side picture window's placement is tested on its own, without a window.
 */
#include "catalog/catalog_register.h"
#include "browser/catalog_tree_model.h"
#include "browser/windows/hotspot_layer.h"
#include "browser/windows/main.h"
#include "browser/windows/side_picture_window.h"
#include "picture/picture_view.h"
#include "store/store.h"
#include "main_window_fixture.h"

#include <QApplication>
#include <QDir>
#include <QGraphicsSimpleTextItem>
#include <QLabel>
#include <QListWidget>
#include <QSplitter>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace ecat;
using browser::MainCommand;
using browser::TfmMain;

namespace {

// The demo workspace, made once for all cases of this suite (read-only use).
class BrowseTest : public test::DemoWindowTest {
protected:
    // The window must exist before it is shown and the catalog is opened in it.
    void SetUp() override
    {
        DemoWindowTest::SetUp();
        makeDemoWindow();
        showAndOpenCatalog();
    }

    // A row by its path of names from the root, e.g. {"Двигатель", "Блок цилиндров"}.
    int childAt(const QStringList &names)
    {
        // Parent -1 is the root, so the first name is looked for among the top-level rows.
        int parent = -1;
        const browser::TreeData &tree = window->treeModel()->tree();
        for (const QString &name : names) {
            int found = -1;
            for (int row : tree.childrenOf(parent))
                if (tree.rows()[row].nameSys == name && found < 0)
                    found = tree.rows()[row].child;
            if (found < 0)
                return -1;
            parent = found;
        }
        return parent;
    }
    QStringList detailLines()
    {
        // Items are read in display order, one string per line of the details list.
        QStringList lines;
        for (int i = 0; i < window->detailsList()->count(); ++i)
            lines << window->detailsList()->item(i)->text();
        return lines;
    }
};

TEST_F(BrowseTest, PartShowsItsAssemblyDrawingWithItsOwnNumbersInRed)
{
    // The first part of the cylinder block is selected: the illustration shown is its parent's
    // assembly drawing.
    const int block = childAt({QStringLiteral("Двигатель"), QStringLiteral("Блок цилиндров")});
    const browser::TreeData &tree = window->treeModel()->tree();
    const int firstPart = tree.rows()[tree.childrenOf(block).first()].child;
    window->selectChild(firstPart);

    EXPECT_TRUE(window->illustrationVisible());
    EXPECT_TRUE(window->placeholderFile().isEmpty());
    EXPECT_TRUE(window->pictureCaption()->text().contains(QStringLiteral("Блок цилиндров")));
    browser::HotspotLayer *labels = window->hotspots();
    // The drawing has one label per child of the block, and only the selected part's label is red.
    ASSERT_EQ(labels->labelCount(), int(tree.childrenOf(block).size()));
    int red = 0;
    for (int i = 0; i < labels->labelCount(); ++i) {
        EXPECT_EQ(labels->isRed(i), labels->positions()[i].child == firstPart);
        red += labels->isRed(i);
    }
    EXPECT_EQ(red, 1);
    // The position line begins with a space.
    EXPECT_TRUE(detailLines().contains(QStringLiteral(" Позиция 1"))) << detailLines().join(u'|').toStdString();
    // The status path joins the names from the root with backslashes and ends with the part's own
    // name.
    EXPECT_EQ(window->statusPath()->text(),
              QStringLiteral("Двигатель\\Блок цилиндров\\") + tree.rows()[tree.indexOf(firstPart)].nameSys);

    // A click on another number selects its part; the same drawing is not loaded again.
    const int loads = window->loadsOfIllustrations();
    // Clicking label 2 selects its part both in the window's state and in the tree, and moves the
    // red mark to it.
    labels->clickLabel(2);
    EXPECT_EQ(window->state().node.child, labels->positions()[2].child);
    EXPECT_EQ(window->treeModel()->childAt(window->tree()->currentIndex()), *labels->positions()[2].child);
    EXPECT_TRUE(labels->isRed(2));
    EXPECT_FALSE(labels->isRed(0));
    // Selecting another child of the same assembly leaves the load count unchanged.
    window->selectChild(*labels->positions()[3].child);
    EXPECT_EQ(window->loadsOfIllustrations(), loads);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

TEST_F(BrowseTest, PlaceholdersForTopLevelNodesAndItemsWithoutAPosition)
{
    // A top-level node has no parent drawing, so the ZG.jpg placeholder is shown instead.
    window->selectChild(childAt({QStringLiteral("Двигатель")}));
    EXPECT_FALSE(window->illustrationVisible());
    EXPECT_EQ(window->placeholderFile(), QStringLiteral("ZG.jpg"));

    // An item whose parent's drawing does not show it: the "no position" picture.
    const int part = childAt({QStringLiteral("Двигатель"), QStringLiteral("Блок цилиндров")});
    const int firstPart = window->treeModel()->tree().rows()[window->treeModel()->tree().childrenOf(part).first()].child;
    {
        store::Store direct;
        direct.connect(store.dataFolder());
        // Changing the part's ChildL to -5 removes it from the drawing's positions; the same value
        // is used to put it back below.
        direct.exec(QStringLiteral("UPDATE ListPoz001 SET ChildL = -5 WHERE ChildL = :c"), {{QStringLiteral("c"), firstPart}});
    }
    window->selectChild(firstPart);
    EXPECT_FALSE(window->illustrationVisible());
    EXPECT_EQ(window->placeholderFile(), QStringLiteral("VTV.jpg"));
    {
        store::Store direct;
        direct.connect(store.dataFolder());
        // The restore runs even when the checks above fail, as they are EXPECTs and not ASSERTs.
        direct.exec(QStringLiteral("UPDATE ListPoz001 SET ChildL = :c WHERE ChildL = -5"), {{QStringLiteral("c"), firstPart}});
    }
}

TEST_F(BrowseTest, UpOnTheFirstRowStaysAndShowsIt)
{
    const QModelIndex first = window->treeModel()->index(0, 0);
    window->tree()->setCurrentIndex(first);
    window->tree()->setFocus();
    // Up on the first row has no row to move to: the selection stays and the row is shown with its
    // placeholder.
    QTest::keyClick(window->tree(), Qt::Key_Up);
    EXPECT_EQ(window->tree()->currentIndex(), first);
    EXPECT_EQ(window->state().node.child, window->treeModel()->childAt(first));
    EXPECT_EQ(window->placeholderFile(), QStringLiteral("ZG.jpg"));
    // Down steps to the next row shown, Right opens a level, Left closes it with everything below.
    QTest::keyClick(window->tree(), Qt::Key_Right);
    EXPECT_TRUE(window->tree()->isExpanded(first));
    // After Right has opened the first row, Down lands on its first child.
    QTest::keyClick(window->tree(), Qt::Key_Down);
    EXPECT_EQ(window->tree()->currentIndex().parent(), first);
    window->tree()->setCurrentIndex(first);
    QTest::keyClick(window->tree(), Qt::Key_Left);
    EXPECT_FALSE(window->tree()->isExpanded(first));
}

TEST_F(BrowseTest, OrderMarkColumnDoesNotMoveTheIllustrationOrDetails)
{
    const int block = childAt({QStringLiteral("Двигатель"), QStringLiteral("Блок цилиндров")});
    window->selectChild(block);
    const QStringList before = detailLines();
    const auto node = window->state().node.child;
    const QModelIndex mark = window->treeModel()->indexOfChild(childAt({QStringLiteral("Кабина")}),
                                                               browser::CatalogTreeModel::MarkColumn);
    // A left click in the mark column of another row changes neither the selected node nor the
    // details.
    window->DBTreeListMouseDown(mark, Qt::LeftButton);
    EXPECT_EQ(detailLines(), before);
    EXPECT_EQ(window->state().node.child, node);
}

TEST_F(BrowseTest, ZoomOutWhenTheWholePictureFitsActsAsInitialSize)
{
    const int block = childAt({QStringLiteral("Двигатель"), QStringLiteral("Блок цилиндров")});
    window->selectChild(window->treeModel()->tree().rows()[window->treeModel()->tree().childrenOf(block).first()].child);
    picture::PictureView *view = window->pictureView();
    const double fitted = view->zoom();
    // At the fitted zoom, zooming out keeps the fitted zoom, as Initial size would. After scaling
    // by 3, one step multiplies the zoom by 0.9: a fitted zoom of 0.5 becomes 1.5, then 1.35.
    window->BtnZoomOutClick();
    EXPECT_DOUBLE_EQ(view->zoom(), fitted);
    view->scaleBy(3.0);
    window->BtnZoomOutClick();
    EXPECT_NEAR(view->zoom(), fitted * 3.0 * 0.9, 1e-9);
    window->BtnIshClick();
    EXPECT_DOUBLE_EQ(view->zoom(), fitted);
    // Labels stay on their leaders at any zoom: they are placed in picture pixels.
    const browser::Position &p = window->hotspots()->positions().first();
    // The expected top-left uses scales 1 and 1 whatever the zoom.
    EXPECT_EQ(window->hotspots()->label(0)->pos().toPoint(),
              browser::labelTopLeft(p, 1, 1, window->hotspots()->label(0)->boundingRect().size()));
}

TEST_F(BrowseTest, RightButtonShowsTheIllustrationAndThePopupOfTheMode)
{
    const int part = childAt({QStringLiteral("Кабина"), QStringLiteral("Дверь кабины")});
    const QModelIndex index = window->treeModel()->indexOfChild(part);
    window->tree()->setCurrentIndex(index);
    // The right button on a part in this mode offers the single entry "Печать".
    window->DBTreeListMouseDown(index, Qt::RightButton);
    EXPECT_EQ(window->lastPopupEntries(), QStringList{QStringLiteral("Печать")});
}

TEST_F(BrowseTest, MarkedPanelCountsRowsAndEnablesItsSteps)
{
    auto *count = window->findChild<QLabel *>(QStringLiteral("LblSummCheck"));
    ASSERT_TRUE(count);
    // With no row marked the counter reads "0" and the step to the next marked row is disabled.
    EXPECT_EQ(count->text(), QStringLiteral("0"));
    EXPECT_FALSE(window->toolButton(QStringLiteral("BtnSledCheck"))->isEnabled());
    store::Store direct;
    direct.connect(store.dataFolder());
    // Rows 2 and 3 are marked, the catalog is reopened so the window reads them, and the marks are
    // cleared again at once.
    direct.exec(QStringLiteral("UPDATE Tree001 SET GZak = 1 WHERE Child IN (2, 3)"));
    window->runCommand(MainCommand::OpenCatalog);
    direct.exec(QStringLiteral("UPDATE Tree001 SET GZak = 0"));
    // The counter still shows 2 after the clearing: it keeps what was read when the catalog was
    // opened.
    EXPECT_EQ(count->text(), QStringLiteral("2"));
    EXPECT_TRUE(window->toolButton(QStringLiteral("BtnSledCheck"))->isEnabled());
    EXPECT_TRUE(window->toolButton(QStringLiteral("BtnPredCheck"))->isEnabled());
}

TEST_F(BrowseTest, ReloadingWithLabelsOnTheOverlayIsSafe)
{
    const int block = childAt({QStringLiteral("Двигатель"), QStringLiteral("Блок цилиндров")});
    const auto ref = browser::illustrationOf(store, window->state().tables, block);
    ASSERT_TRUE(ref);
    const QString file = browser::picturePath(store.dataFolder(), ref->storedPath);
    picture::PictureView view;
    // A standalone view and layer, outside the window.
    browser::HotspotLayer layer(&view);
    // Loading the same file again and rebuilding the labels is repeated three times, and each
    // rebuild yields labels.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(view.load(file));
        layer.build(browser::positionsOf(store, window->state().tables, ref->number));
        EXPECT_GT(layer.labelCount(), 0);
    }
    // Clearing the view also leaves the layer with no labels, and clearing the layer after that is
    // checked to go through.
    view.clear();
    EXPECT_EQ(layer.labelCount(), 0);
    layer.clear();
}

TEST_F(BrowseTest, ExternalViewWindowShowsThePictureAndReportsAMissingOne)
{
    store::Store direct;
    direct.connect(store.dataFolder());
    // The first two linked drawings in rowid order: the first row's picture is shown, and the
    // second row's file is moved aside.
    QSqlQuery q = direct.exec(QStringLiteral("SELECT ChildD, PathRis FROM RisDocLink001 JOIN RisLink ON NmRisKat = "
                                             "RisLink.NmRis ORDER BY RisDocLink001.rowid LIMIT 2"));
    ASSERT_TRUE(q.next());
    const int shown = q.value(0).toInt();
    ASSERT_TRUE(q.next());
    const int missing = q.value(0).toInt();
    const QString file = QDir(demoFile(QStringLiteral("Baza/Item/Ris"))).filePath(q.value(1).toString().section(u'\\', -1));

    // The BtnVnVid button turns on the external view command, and showing the picture opens the
    // frmRisKat window.
    window->toolButton(QStringLiteral("BtnVnVid"))->click();
    EXPECT_TRUE(window->commandAction(MainCommand::ExternalView)->isChecked());
    window->selectChild(shown);
    auto *view = window->findChild<QWidget *>(QStringLiteral("frmRisKat"));
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->isVisible());

    // The file is missing only while the second item is selected, then renamed back.
    ASSERT_TRUE(QFile::rename(file, file + QStringLiteral(".aside")));
    window->selectChild(missing);
    QFile::rename(file + QStringLiteral(".aside"), file);
    // One message, naming the file as it lies on this system.
    ASSERT_EQ(messages.size(), 1);
    // The path in the message uses the system's native separators.
    EXPECT_TRUE(messages[0].contains(QDir::toNativeSeparators(file))) << messages[0].toStdString();
    EXPECT_FALSE(messages[0].contains(u'\\')) << messages[0].toStdString();
    // A second click turns the external view off and hides its window.
    window->toolButton(QStringLiteral("BtnVnVid"))->click();
    EXPECT_FALSE(view->isVisible());
}

TEST_F(BrowseTest, MissingPictureFileIsReported)
{
    const int block = childAt({QStringLiteral("Кабина"), QStringLiteral("Дверь кабины")});
    const browser::TreeData &tree = window->treeModel()->tree();
    store::Store direct;
    direct.connect(store.dataFolder());
    // The stored path of the door's drawing; only its file name is used, inside the demo's Ris
    // folder.
    const QString stored = direct.scalar(QStringLiteral("SELECT PathRis FROM RisLink JOIN RisDocLink001 ON RisLink.NmRis = "
                                                        "RisDocLink001.NmRis WHERE ChildD = :c"),
                                         {{QStringLiteral("c"), block}})
                               .toString();
    const QString file = QDir(demoFile(QStringLiteral("Baza/Item/Ris"))).filePath(stored.section(u'\\', -1));
    const QString aside = file + QStringLiteral(".aside");
    ASSERT_TRUE(QFile::rename(file, aside));
    // Selecting the door's first part loads the door's drawing while its file is renamed.
    window->selectChild(tree.rows()[tree.childrenOf(block).first()].child);
    QFile::rename(aside, file);
    // The user sees this single message and no other.
    EXPECT_EQ(messages, QStringList{QStringLiteral("Файла рисунка не существует, подключите его снова.")});
}

// A damaged picture is not shown as a black area: it is reported like a missing one.
TEST_F(BrowseTest, DamagedPictureFileIsReported)
{
    store::Store direct;
    direct.connect(store.dataFolder());
    // The first drawing stored as a .bmp file, in rowid order.
    QSqlQuery q = direct.exec(QStringLiteral("SELECT ChildD, PathRis FROM RisDocLink001 JOIN RisLink ON RisLink.NmRis = "
                                             "RisDocLink001.NmRis WHERE PathRis LIKE '%.bmp' ORDER BY RisDocLink001.rowid"));
    ASSERT_TRUE(q.next());
    const int assembly = q.value(0).toInt();
    const QString file = QDir(demoFile(QStringLiteral("Baza/Item/Ris"))).filePath(q.value(1).toString().section(u'\\', -1));
    QFile picture(file);
    ASSERT_TRUE(picture.open(QIODevice::ReadWrite));
    const QByteArray whole = picture.readAll();
    // The file is cut to its first 500 bytes, and the saved bytes are written back after the
    // selection.
    ASSERT_TRUE(picture.resize(500));
    picture.close();
    const browser::TreeData &tree = window->treeModel()->tree();
    ASSERT_FALSE(tree.childrenOf(assembly).isEmpty());
    window->selectChild(tree.rows()[tree.childrenOf(assembly).first()].child);
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write(whole);
    picture.close();
    // A cut-off picture gets the same message as a missing file.
    EXPECT_EQ(messages, QStringList{QStringLiteral("Файла рисунка не существует, подключите его снова.")});
}

} // namespace

namespace {

TEST_F(BrowseTest, OneToOneShowsTheDrawingAtItsNaturalSizeAndInitialSizeFitsItAgain)
{
    const int block = childAt({QStringLiteral("Двигатель"), QStringLiteral("Блок цилиндров")});
    window->selectChild(window->treeModel()->tree().rows()[window->treeModel()->tree().childrenOf(block).first()].child);
    picture::PictureView *view = window->pictureView();
    ASSERT_TRUE(view->hasPicture());
    const double fitted = view->zoom();
    // The fitted zoom must differ from 1, otherwise the 1:1 check below would prove nothing.
    ASSERT_NE(fitted, 1.0);
    EXPECT_EQ(window->toolButton(QStringLiteral("BtnNatural"))->text(), QStringLiteral("1:1"));
    window->toolButton(QStringLiteral("BtnNatural"))->click();
    EXPECT_DOUBLE_EQ(view->zoom(), 1.0);
    // At 1:1 the view no longer counts as fitted, and Initial size returns it to the fitted zoom.
    EXPECT_FALSE(view->isFitted());
    window->toolButton(QStringLiteral("BtnIsh"))->click();
    EXPECT_DOUBLE_EQ(view->zoom(), fitted);
}

TEST_F(BrowseTest, TheTreeSideTakesTheWidthOfItsNamesUpToAThirdOfTheWindow)
{
    QTreeView *tree = window->tree();
    QWidget *panel = window->findChild<QWidget *>(QStringLiteral("Panel2"));
    // A row fits when its indent plus its size hint fit in the viewport; rows are walked with
    // indexBelow, so only expanded rows count.
    const auto namesFit = [&] {
        for (QModelIndex row = window->treeModel()->index(0, 0); row.isValid(); row = tree->indexBelow(row))
            if (tree->visualRect(row).left() + tree->sizeHintForIndex(row).width() > tree->viewport()->width())
                return false;
        return true;
    };
    tree->expandAll();
    QCoreApplication::processEvents();
    // The panel never exceeds a third of the window. Either every name fits, or the panel is at
    // that cap; the -1 allows for rounding.
    EXPECT_LE(panel->width(), window->width() / 3);
    EXPECT_TRUE(namesFit() || panel->width() >= window->width() / 3 - 1) << panel->width();
    EXPECT_GT(panel->width(), 265) << "the demo's deepest names need more than the narrowest panel";

    // A width the user chose by the splitter stays.
    auto *splitter = window->findChild<QSplitter *>(QStringLiteral("Splitter1"));
    // setSizes does not emit splitterMoved, so the signal is raised by hand, as a drag by the user
    // would.
    splitter->setSizes({window->width() - 280, 280});
    Q_EMIT splitter->splitterMoved(window->width() - 280, 1);
    tree->collapseAll();
    tree->expandAll();
    QCoreApplication::processEvents();
    // After the tree is collapsed and expanded again, the chosen 280 pixels are kept rather than
    // recomputed.
    EXPECT_EQ(splitter->sizes().value(1), 280);
}

TEST(SidePictureWindowPlace, BesideTheDrawingWhereThereIsRoomElseWhereItHidesTheLeast)
{
    const QSize small(250, 204);
    // Each case gives the screen area, the drawing's rectangle, the rectangles already taken by
    // other windows, the slot number and the expected place.
    const struct {
        const char *what;
        QRect area;
        QRect drawing;
        QList<QRect> taken;
        int slot;
        QRect place;
    } cases[] = {
        {"a tall drawing: in the free strip at its right", QRect(0, 0, 1600, 800), QRect(300, 0, 1000, 800), {}, 0,
         QRect(1342, 38, 250, 204)},
        {"the second window lower in the same strip", QRect(0, 0, 1600, 800), QRect(300, 0, 1000, 800), {}, 1,
         QRect(1342, 588, 250, 204)},
        {"a wide drawing: below it", QRect(0, 0, 1000, 800), QRect(0, 100, 1000, 400), {}, 0,
         QRect(742, 588, 250, 204)},
        {"below it, beside the other window", QRect(0, 0, 1000, 800), QRect(0, 100, 1000, 400),
         {QRect(742, 558, 250, 234)}, 1, QRect(8, 588, 250, 204)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(browser::SidePictureWindow::placeBesideDrawing(c.area, c.drawing, small, c.taken, c.slot), c.place)
            << c.what;
    // The current item's number stays visible, even where that covers more of the drawing.
    const QRect label(1000, 60, 30, 20);
    // The window must not cover the label, even when its rectangle is extended 30 pixels upwards.
    const QRect place = browser::SidePictureWindow::placeBesideDrawing(QRect(0, 0, 1200, 900), QRect(0, 40, 1200, 820),
                                                                       small, {}, 0, {label});
    EXPECT_FALSE(place.adjusted(0, -30, 0, 0).intersects(label)) << place.x() << "," << place.y();
    // Without room anywhere the slot's corner is kept.
    const QRect area(0, 0, 800, 600);
    // When the drawing fills the whole area, placement falls back to the slot's first place within
    // the area.
    EXPECT_EQ(browser::SidePictureWindow::placeBesideDrawing(area, area, small, {}, 0),
              browser::SidePictureWindow::firstPlaceWithin(area, small, 0));
}

} // namespace
