/*
 * Tests the order marking attached to a shown demo main window, driving it only through real mouse
 * and keyboard events. Each test checks three things: the store through `orderMarkOf`, the tree
 * model's roles and displayed text, and the window's widgets, such as the marked-count label and
 * the two step buttons. Rows are located by display position with `shownRow`, which depends on
 * `openWindow` having expanded the whole tree first. Some tests write `GZak` or `KZak` straight
 * into the store to prepare a state the window must then pick up.
 */
#include "browser/catalog_tree_model.h"
#include "browser/windows/main.h"
#include "orders/order_marks.h"
#include "orders/windows/order_marking.h"
#include "store/store.h"
#include "main_window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace ecat;
using browser::CatalogTreeModel;
using browser::MainCommand;
using browser::TfmMain;

namespace {

// The demo catalog open in a shown main window with its order marking, driven by real events.
class OrderMarkingWindowTest : public test::DemoWindowTest {
protected:
    void SetUp() override
    {
        DemoWindowTest::SetUp();
        // Every test starts from a Russian window. The panel test reopens it in English midway.
        openWindow(resources::UiLanguage::Russian);
    }
    void TearDown() override
    {
        // Resets the tree table's marks and quantities so the shared demo store starts unmarked
        // for the next test.
        if (window)
            orders::clearOrder(store, window->state().tables.tree);
        DemoWindowTest::TearDown();
    }

    void openWindow(resources::UiLanguage language)
    {
        TfmMain::Options options;
        options.language = language;
        // The marking object is created on the window returned by `makeDemoWindow` and is not kept
        // by the fixture. Tests reach it only through the window.
        new orders::OrderMarking(makeDemoWindow(options));
        showAndOpenCatalog();
        // Expanding everything lets `shownRow` reach nested rows. Processing events lets the view
        // lay out its rows before any click uses `visualRect`.
        tree()->expandAll();
        QCoreApplication::processEvents();
    }

    QTreeView *tree() { return window->tree(); }
    CatalogTreeModel *model() { return window->treeModel(); }
    QString table() { return window->state().tables.tree; }
    QString counter() { return window->findChild<QLabel *>(QStringLiteral("LblSummCheck"))->text(); }
    orders::OrderMark stored(int child) { return orders::orderMarkOf(store, table(), child); }
    // The n-th row shown (0: the first), in the given column.
    QModelIndex shownRow(int n, int column)
    {
        QModelIndex index = model()->index(0, 0);
        for (int i = 0; i < n; ++i)
            index = tree()->indexBelow(index);
        return index.siblingAtColumn(column);
    }
    void click(const QModelIndex &index)
    {
        // Scrolling first keeps the target row inside the viewport. A row scrolled out of view
        // would have a `visualRect` outside it, and the click would miss.
        tree()->scrollTo(index);
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, tree()->visualRect(index).center());
        QCoreApplication::processEvents();
    }
    bool stepsEnabled(bool enabled)
    {
        // True only when both the next and the previous button match the expected state.
        return window->toolButton(QStringLiteral("BtnSledCheck"))->isEnabled() == enabled
            && window->toolButton(QStringLiteral("BtnPredCheck"))->isEnabled() == enabled;
    }
    // Types text into the quantity cell of a row and presses Enter.
    void typeQuantity(const QModelIndex &row, const QString &text)
    {
        const QModelIndex cell = row.siblingAtColumn(CatalogTreeModel::QuantityColumn);
        // F2 opens the delegate's editor on the current cell, which must then hold focus. An
        // `ASSERT` inside this helper returns only from the helper, so the calling test goes on.
        tree()->setCurrentIndex(cell);
        tree()->setFocus();
        QTest::keyClick(tree(), Qt::Key_F2);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_TRUE(editor) << "no editor opened";
        // Selecting all first makes the typed text replace the cell's previous quantity instead of
        // being inserted into it.
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
};

TEST_F(OrderMarkingWindowTest, AClickOnTheCheckCellTogglesTheRowAndLeavesTheCurrentRowAndItsDetails)
{
    // The toggled row (shown row 3) and the current row (shown row 1) must differ, so the test can
    // prove that toggling does not move the current row.
    const QModelIndex row = shownRow(3, CatalogTreeModel::MarkColumn);
    const int child = model()->childAt(row);
    const QModelIndex current = shownRow(1, CatalogTreeModel::NameColumn);
    click(current);
    const int currentChild = model()->childAt(current);
    ASSERT_NE(currentChild, child);
    QStringList details;
    for (int i = 0; i < window->detailsList()->count(); ++i)
        details << window->detailsList()->item(i)->text();
    // Gives the row a quantity of 4 without marking it. The steps stay disabled because nothing is
    // marked yet.
    store.exec(QStringLiteral("UPDATE %1 SET KZak = 4 WHERE Child = :c").arg(table()), {{QStringLiteral("c"), child}});
    EXPECT_TRUE(stepsEnabled(false));

    // Clicking the check cell marks the row and keeps its quantity of 4. The model roles, the
    // counter and the step buttons all follow, while the current node and the details list stay
    // unchanged.
    click(row);
    EXPECT_TRUE(stored(child).marked);
    EXPECT_DOUBLE_EQ(stored(child).quantity.toDouble(), 4.0); // marking keeps the quantity
    EXPECT_TRUE(row.data(CatalogTreeModel::MarkedRole).toBool());
    EXPECT_EQ(row.data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(counter(), QStringLiteral("1"));
    EXPECT_TRUE(stepsEnabled(true));
    EXPECT_EQ(window->state().node.child, currentChild);
    EXPECT_EQ(tree()->currentIndex().siblingAtColumn(0), current.siblingAtColumn(0));
    QStringList detailsAfter;
    for (int i = 0; i < window->detailsList()->count(); ++i)
        detailsAfter << window->detailsList()->item(i)->text();
    EXPECT_EQ(detailsAfter, details);

    // Unmarking sets the stored quantity to 0 rather than keeping 4.
    click(row);
    EXPECT_FALSE(stored(child).marked);
    EXPECT_EQ(stored(child).quantity.toDouble(), 0.0); // unmarking clears it
    EXPECT_FALSE(row.data(CatalogTreeModel::MarkedRole).toBool());
    EXPECT_EQ(counter(), QStringLiteral("0"));
    EXPECT_TRUE(stepsEnabled(false));
    // The name column does not toggle.
    click(row.siblingAtColumn(CatalogTreeModel::NameColumn));
    EXPECT_FALSE(stored(child).marked);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

TEST_F(OrderMarkingWindowTest, ADoubleClickTogglesOnceAndSpaceTogglesTheCurrentRow)
{
    const QModelIndex row = shownRow(2, CatalogTreeModel::MarkColumn);
    const int child = model()->childAt(row);
    const bool expanded = tree()->isExpanded(row.siblingAtColumn(0));
    // What a double click delivers: press, release, press, double click, release.
    const QPoint at = tree()->visualRect(row).center();
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, at);
    QTest::mousePress(tree()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(tree()->viewport(), Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    EXPECT_TRUE(stored(child).marked);
    EXPECT_EQ(tree()->isExpanded(row.siblingAtColumn(0)), expanded);

    const QModelIndex other = shownRow(5, CatalogTreeModel::NameColumn);
    tree()->setCurrentIndex(other);
    tree()->setFocus();
    // Space toggles the current row even when its name cell is selected. The counter goes from 1
    // to 2 and back.
    QTest::keyClick(tree(), Qt::Key_Space);
    EXPECT_TRUE(stored(model()->childAt(other)).marked);
    EXPECT_EQ(counter(), QStringLiteral("2"));
    QTest::keyClick(tree(), Qt::Key_Space);
    EXPECT_FALSE(stored(model()->childAt(other)).marked);
    EXPECT_EQ(counter(), QStringLiteral("1"));
}

TEST_F(OrderMarkingWindowTest, TheQuantityColumnTakesTypedQuantitiesAndShowsZeroEmpty)
{
    QAction *orderColumn = window->commandAction(MainCommand::OrderColumn);
    // The quantity column starts hidden. The order-column action shows it, and triggering the
    // action again at the end hides it.
    EXPECT_TRUE(tree()->isColumnHidden(CatalogTreeModel::QuantityColumn));
    orderColumn->trigger();
    EXPECT_FALSE(tree()->isColumnHidden(CatalogTreeModel::QuantityColumn));
    EXPECT_EQ(model()->headerData(CatalogTreeModel::QuantityColumn, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("Заказ"));

    const QModelIndex row = shownRow(4, CatalogTreeModel::QuantityColumn);
    const int child = model()->childAt(row);
    // "1,2345" is accepted with a comma. The tie is rounded to the even digit, giving 1.234, which
    // is displayed with a comma in the Russian interface, and the row becomes marked.
    typeQuantity(row, QStringLiteral("1,2345"));
    EXPECT_TRUE(stored(child).marked);
    EXPECT_DOUBLE_EQ(stored(child).quantity.toDouble(), 1.234); // tie to the even digit
    EXPECT_EQ(row.data().toString(), QStringLiteral("1,234"));
    EXPECT_EQ(counter(), QStringLiteral("1"));

    typeQuantity(row, QStringLiteral("2.5"));
    EXPECT_DOUBLE_EQ(stored(child).quantity.toDouble(), 2.5);

    // Bad text: refused with a message, nothing stored.
    typeQuantity(row, QStringLiteral("2 pcs"));
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(stored(child).quantity.toDouble(), 2.5);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(QStringLiteral("2 pcs")));
    messages.clear();

    // Zero: the mark stays, the cell is empty, the row still counts.
    typeQuantity(row, QStringLiteral("0"));
    EXPECT_TRUE(stored(child).marked);
    EXPECT_EQ(stored(child).quantity.toDouble(), 0.0);
    EXPECT_EQ(row.data().toString(), QString());
    EXPECT_EQ(counter(), QStringLiteral("1"));

    // Letters typed into the editor are text, not the single-letter commands ("С" clears the order).
    tree()->setCurrentIndex(row);
    QTest::keyClick(tree(), Qt::Key_F2);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    editor->clear();
    QTest::keyClicks(editor, QStringLiteral("c"));
    QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QStringLiteral("С"), Qt::NoModifier);
    EXPECT_EQ(editor->text(), QStringLiteral("cС"));
    EXPECT_TRUE(stored(child).marked);
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();

    orderColumn->trigger();
    EXPECT_TRUE(tree()->isColumnHidden(CatalogTreeModel::QuantityColumn));
}

TEST_F(OrderMarkingWindowTest, StepButtonsFollowTheParentIndexAndStayAtTheEnds)
{
    // Three marked rows below the top level (which comes first in the index), shown in another order.
    QList<int> marked;
    // Takes every third shown row that has a parent, until three are found. Prepending them
    // reverses display order, so the step order below cannot match just by following the list as
    // collected.
    for (int n = 0; marked.size() < 3 && shownRow(n, 0).isValid(); n += 3)
        if (shownRow(n, 0).parent().isValid())
            marked.prepend(model()->childAt(shownRow(n, 0)));
    for (int child : marked)
        store.exec(QStringLiteral("UPDATE %1 SET GZak = 1 WHERE Child = :c").arg(table()), {{QStringLiteral("c"), child}});
    QList<int> expected;
    // The expected order comes from the store sorted by `Parent`, then `Child`, which is the order
    // the step buttons must follow.
    QSqlQuery q = store.exec(QStringLiteral("SELECT Child FROM %1 WHERE GZak = 1 ORDER BY Parent, Child").arg(table()));
    while (q.next())
        expected << q.value(0).toInt();
    ASSERT_EQ(expected.size(), 3);
    // Reopening the catalog makes the window pick up the marks written directly to the store, so
    // the counter reads 3.
    window->runCommand(MainCommand::OpenCatalog);
    tree()->setCurrentIndex(model()->index(0, 0));
    EXPECT_EQ(counter(), QStringLiteral("3"));

    QToolButton *next = window->toolButton(QStringLiteral("BtnSledCheck"));
    QToolButton *previousButton = window->toolButton(QStringLiteral("BtnPredCheck"));
    // Each Next moves the current row, and the window's current node, to the next expected child.
    for (int child : expected) {
        QTest::mouseClick(next, Qt::LeftButton);
        EXPECT_EQ(model()->childAt(tree()->currentIndex()), child);
        EXPECT_EQ(window->state().node.child, child); // the details follow
    }
    // At the ends the buttons do nothing: Next on the last row stays there. From the last row,
    // Previous goes to `expected[1]`, then to `expected[0]`, and a third Previous stays on
    // `expected[0]`.
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(model()->childAt(tree()->currentIndex()), expected.last()) << "no wrap at the last";
    QTest::mouseClick(previousButton, Qt::LeftButton);
    EXPECT_EQ(model()->childAt(tree()->currentIndex()), expected[1]);
    QTest::mouseClick(previousButton, Qt::LeftButton);
    QTest::mouseClick(previousButton, Qt::LeftButton);
    EXPECT_EQ(model()->childAt(tree()->currentIndex()), expected.first()) << "no wrap at the first";
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

TEST_F(OrderMarkingWindowTest, ClearingTheOrderEmptiesTheCounterAndDisablesTheSteps)
{
    for (int n : {1, 2, 4})
        click(shownRow(n, CatalogTreeModel::MarkColumn));
    // Typing a quantity into shown row 7 marks it as well, so the count is the three clicked rows
    // plus this one.
    typeQuantity(shownRow(7, 0), QStringLiteral("3"));
    EXPECT_EQ(counter(), QStringLiteral("4"));

    // Clearing resets the counter, disables both step buttons, zeroes `GZak` and `KZak` for every
    // row, and clears the marks and quantities shown for those four rows.
    window->runCommand(MainCommand::ClearOrder);
    EXPECT_EQ(counter(), QStringLiteral("0"));
    EXPECT_TRUE(stepsEnabled(false));
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE GZak <> 0 OR KZak <> 0").arg(table())).toInt(), 0);
    for (int n : {1, 2, 4, 7}) {
        EXPECT_FALSE(shownRow(n, 0).data(CatalogTreeModel::MarkedRole).toBool());
        EXPECT_EQ(shownRow(n, CatalogTreeModel::QuantityColumn).data().toString(), QString());
    }
}

TEST_F(OrderMarkingWindowTest, ThePanelStaysCentredAndSpeaksTheInterfaceLanguage)
{
    auto *outer = window->findChild<QWidget *>(QStringLiteral("PnlNavigPoChekam"));
    auto *inner = window->findChild<QWidget *>(QStringLiteral("PnlNaCheckax"));
    ASSERT_TRUE(outer && inner);
    // At both widths, the inner panel's left and right margins inside the outer panel may differ
    // by at most one pixel.
    for (int width : {1200, 1500}) {
        window->resize(width, 800);
        QCoreApplication::processEvents();
        const int left = inner->x();
        const int right = outer->width() - inner->x() - inner->width();
        EXPECT_LE(std::abs(left - right), 1) << width;
    }
    EXPECT_EQ(window->findChild<QLabel *>(QStringLiteral("LblOtmech"))->text(), QStringLiteral("Отмечено:"));

    // Reopens the window in English. Labels, the tooltip and the column header switch language,
    // and "1,5" typed with a comma is displayed as "1.5".
    openWindow(resources::UiLanguage::English);
    EXPECT_EQ(window->findChild<QLabel *>(QStringLiteral("LblOtmech"))->text(), QStringLiteral("Mark:"));
    EXPECT_EQ(window->toolButton(QStringLiteral("BtnSledCheck"))->toolTip(), QStringLiteral("Following marked product"));
    EXPECT_EQ(model()->headerData(CatalogTreeModel::QuantityColumn, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("Order"));
    typeQuantity(shownRow(2, 0), QStringLiteral("1,5"));
    EXPECT_EQ(shownRow(2, CatalogTreeModel::QuantityColumn).data().toString(), QStringLiteral("1.5"));
}

} // namespace
