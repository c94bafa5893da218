/*
 * Drives the catalog's search window from start to finish against the demo catalog. Criteria are
 * added through the window's boxes and buttons, and a run marks the matching items in the order
 * table. The tests then compare the stored marks, the marks the tree model shows, the main
 * window's counter and the window's own grids. Each test's work runs inside the search command's
 * runner, so the window is live only while that lambda runs. The fixture's messages list collects
 * what the window tells the user.
 */
#include "browser/catalog_tree_model.h"
#include "browser/windows/main.h"
#include "orders/order_marks.h"
#include "orders/windows/order_marking.h"
#include "search/windows/fnd.h"
#include "search/windows/search_command.h"
#include "store/store.h"
#include "main_window_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace ecat;
using browser::CatalogTreeModel;
using browser::MainCommand;
using browser::TfmMain;
using search::TfrmFnd;

namespace {

// The demo catalog open in a shown main window with its search command; the search window is
// driven by its controls while it is up, then closed.
class SearchWindowTest : public test::DemoWindowTest {
protected:
    void SetUp() override
    {
        // Order marking is attached to the window, and the search command is made on that same
        // window before the catalog opens; `search` later drives that command.
        DemoWindowTest::SetUp();
        new orders::OrderMarking(makeDemoWindow());
        command = new search::SearchCommand(*window);
        showAndOpenCatalog();
    }
    void TearDown() override
    {
        // Marks and quantities are rows of the store's tree table, so they are cleared before the
        // base teardown to keep one test's order out of the next.
        orders::clearOrder(store, table());
        DemoWindowTest::TearDown();
    }

    // Opens the search window by the main window's command and runs `work` in it.
    void search(const std::function<void(TfrmFnd &)> &work)
    {
        // `ran` proves the runner fired; if the command never reaches it, the EXPECT below fails
        // instead of the test passing with no checks made.
        bool ran = false;
        // The runner replaces how the command shows its form; showing it and processing events
        // first lets the show complete before `work` touches the controls.
        command->setRunner([&](TfrmFnd &form) {
            form.show();
            QCoreApplication::processEvents();
            work(form);
            ran = true;
        });
        window->runCommand(MainCommand::Search);
        EXPECT_TRUE(ran);
    }
    static void addCriterion(TfrmFnd &form, const QString &parameter, const QString &op, const QString &value)
    {
        // A criterion is the field, operator and value taken from the boxes as text, then added by
        // clicking the button named BtnNazn.
        form.parameterBox()->setCurrentText(parameter);
        form.operatorBox()->setCurrentText(op);
        form.valueEdit()->setText(value);
        QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("BtnNazn")), Qt::LeftButton);
    }
    static void execute(TfrmFnd &form)
    {
        // Clicks BtnFnd and processes events so the marks, counter and grids are updated before
        // the caller checks them.
        QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("BtnFnd")), Qt::LeftButton);
        QCoreApplication::processEvents();
    }

    QString table() { return window->state().tables.tree; }
    CatalogTreeModel *model() { return window->treeModel(); }
    QString counter() { return window->findChild<QLabel *>(QStringLiteral("LblSummCheck"))->text(); }
    QSet<int> storedMarks()
    {
        QSet<int> marked;
        // The stored marks are every Child whose GZak is 1 in the current tree table.
        QSqlQuery q = store.exec(QStringLiteral("SELECT Child FROM %1 WHERE GZak = 1").arg(table()));
        while (q.next())
            marked << q.value(0).toInt();
        return marked;
    }
    QSet<int> shownMarks()
    {
        QSet<int> marked;
        // One MarkedRole lookup on the mark column per tree row; comparing this with storedMarks
        // shows whether the view follows the table without a reload.
        for (const browser::TreeRow &row : model()->tree().rows())
            if (model()->indexOfChild(row.child, CatalogTreeModel::MarkColumn).data(CatalogTreeModel::MarkedRole).toBool())
                marked << row.child;
        return marked;
    }
    QSet<int> rowsNamed(const QString &name)
    {
        QSet<int> rows;
        // Exact matches of nameSys over every tree row.
        for (const browser::TreeRow &row : model()->tree().rows())
            if (row.nameSys == name)
                rows << row.child;
        return rows;
    }
    static QStringList column(QTableView *grid, int column)
    {
        QStringList texts;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            texts << grid->model()->index(r, column).data().toString();
        return texts;
    }

    // Made in SetUp; each call to `search` replaces its runner.
    search::SearchCommand *command = nullptr;
};

TEST_F(SearchWindowTest, ANameAndTwoCharacteristicsMarkTheItemsTheGridMovesTheTreeAndDeselectKeepsQuantities)
{
    // Levers are the only steel-45 items heavier than half a kilogram.
    const QSet<int> levers = rowsNamed(QStringLiteral("Рычаг"));
    // Exactly five levers must exist in the demo data for the counts of 5 and 10 below to hold.
    ASSERT_EQ(levers.size(), 5);
    const int lever = *levers.begin();
    // One lever gets a quantity of 2 and then loses its mark, so the search must mark it again,
    // and the later mark removal must leave that quantity in place.
    orders::enterQuantity(store, table(), lever, 2);
    orders::setMark(store, table(), lever, false);
    store.exec(QStringLiteral("UPDATE %1 SET KZak = 2 WHERE Child = :c").arg(table()), {{QStringLiteral("c"), lever}});
    const int other = *rowsNamed(QStringLiteral("Палец")).begin();
    orders::setMark(store, table(), other, true); // a mark that "Только найденные" removes
    // Reopening the catalog rebuilds the tree from the table as changed above.
    window->runCommand(MainCommand::OpenCatalog);

    search([&](TfrmFnd &form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Поиск"));
        EXPECT_TRUE(form.onlyFoundBox()->isChecked());
        addCriterion(form, QStringLiteral("Наименование"), QStringLiteral("содержит"), QStringLiteral("Рычаг"));
        addCriterion(form, QStringLiteral("Материал"), QStringLiteral("равно"), QStringLiteral("Сталь 45"));
        // The mass limit is written with a decimal comma.
        addCriterion(form, QStringLiteral("Масса"), QStringLiteral("больше"), QStringLiteral("0,5"));
        EXPECT_EQ(column(form.criteriaGrid(), 0),
                  (QStringList{QStringLiteral("Наименование"), QStringLiteral("Материал"), QStringLiteral("Масса")}));
        execute(form);

        // With "Только найденные" ticked, only found items stay marked, so the earlier mark on
        // `other` is gone.
        EXPECT_EQ(storedMarks(), levers);
        EXPECT_EQ(shownMarks(), levers) << "the tree shows the marks without a reload";
        EXPECT_EQ(counter(), QStringLiteral("5"));
        EXPECT_EQ(form.foundCountLabel()->text(), QStringLiteral("5"));
        EXPECT_EQ(column(form.resultGrid(), 0), QStringList(5, QStringLiteral("Рычаг")));
        // The tree stands on the first marked row of the Parent index.
        const int first = *orders::stepMarked(store, table(), std::nullopt, orders::StepDirection::Next);
        EXPECT_EQ(model()->childAt(window->tree()->currentIndex()), first);
        // The grid and the path box stand on that row too.
        EXPECT_EQ(form.foundRows()[form.resultGrid()->currentIndex().row()].child, first);
        EXPECT_EQ(form.pathMemo()->toPlainText(), window->statusPath()->text());

        // A found row chosen in the grid moves the main tree; its path shows below.
        form.resultGrid()->setCurrentIndex(form.resultGrid()->model()->index(3, 1));
        const int chosen = form.foundRows()[3].child;
        EXPECT_EQ(model()->childAt(window->tree()->currentIndex()), chosen);
        EXPECT_EQ(window->state().node.child, chosen);
        EXPECT_EQ(form.pathMemo()->toPlainText(), window->statusPath()->text());
        EXPECT_TRUE(form.pathMemo()->toPlainText().endsWith(QStringLiteral("Рычаг")));

        // Unticked "Только найденные": the marks stay and the count adds up.
        QTest::mouseClick(form.onlyFoundBox(), Qt::LeftButton);
        // `other` lost its mark in the first run; marking it again shows that the unticked run
        // keeps it.
        orders::setMark(store, table(), other, true);
        execute(form);
        // The found count adds this run's five to the five counted before.
        EXPECT_EQ(form.foundCountLabel()->text(), QStringLiteral("10"));
        EXPECT_EQ(storedMarks(), levers + QSet<int>{other});

        // "Снять пометки": every mark goes, quantities stay, the count is cleared.
        form.removeMarksButton()->click();
        // In remove mode the only-found box is hidden, and the run clears every mark, not only
        // those of the found rows.
        EXPECT_FALSE(form.onlyFoundBox()->isVisibleTo(&form));
        execute(form);
        EXPECT_TRUE(storedMarks().isEmpty());
        EXPECT_TRUE(shownMarks().isEmpty());
        EXPECT_EQ(counter(), QStringLiteral("0"));
        // After a removal the found count is blank rather than zero.
        EXPECT_TRUE(form.foundCountLabel()->text().isEmpty());
        EXPECT_DOUBLE_EQ(orders::orderMarkOf(store, table(), lever).quantity.toDouble(), 2.0);
        // Back in set mode the box shows again and is still ticked.
        form.setMarksButton()->click();
        EXPECT_TRUE(form.onlyFoundBox()->isVisibleTo(&form));
        EXPECT_TRUE(form.onlyFoundBox()->isChecked());
    });
    // No message was shown during the whole run.
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

TEST_F(SearchWindowTest, CriteriaStayForTheRunAndGoWhenTheLanguageChanges)
{
    // A value with both quote kinds, a percent sign and a semicolon must come back exactly as
    // typed.
    const QString odd = QStringLiteral("x\"'%;");
    search([&](TfrmFnd &form) {
        addCriterion(form, QStringLiteral("Наименование"), QStringLiteral("содержит"), QStringLiteral("Рычаг"));
        addCriterion(form, QStringLiteral("Обозначение"), QStringLiteral("не содержит"), odd);
        // A second Наименование criterion is refused as a duplicate even with another operator.
        // The next two are refused for an unknown field and for a blank value, giving the three
        // messages below in that order.
        addCriterion(form, QStringLiteral("Наименование"), QStringLiteral("равно"), QStringLiteral("Вал"));
        addCriterion(form, QStringLiteral("Нет такого"), QStringLiteral("равно"), QStringLiteral("1"));
        addCriterion(form, QStringLiteral("Масса"), QStringLiteral("равно"), QStringLiteral(" "));
    });
    EXPECT_EQ(messages, (QStringList{QStringLiteral("Такой критерий поиска уже добавлен!"),
                                     QStringLiteral("Поле поиска должно быть выбрано из существующих!"),
                                     QStringLiteral("Выбраны не все критерии поиска!")}));
    // Cleared so that the English part's messages are compared alone.
    messages.clear();

    // Reopened: the criteria are there and their results shown, nothing marked.
    search([&](TfrmFnd &form) {
        // Only the first two criteria were kept; column 2 holds their values.
        EXPECT_EQ(column(form.criteriaGrid(), 2), (QStringList{QStringLiteral("Рычаг"), odd}));
        // On reopening, the kept criteria's results are listed at once, but no count is shown and
        // nothing is marked.
        EXPECT_EQ(form.foundRows().size(), 5);
        EXPECT_TRUE(form.foundCountLabel()->text().isEmpty());
        // Clicking a criteria row loads it back into the boxes: row 1 gives the last parameter,
        // operator index 5 and the odd value.
        form.GridFindCellClick(1);
        EXPECT_EQ(form.parameterBox()->currentIndex(), form.parameterBox()->count() - 1);
        EXPECT_EQ(form.operatorBox()->currentIndex(), 5);
        EXPECT_EQ(form.valueEdit()->text(), odd);
        form.GridFindCellClick(0);
        EXPECT_EQ(form.parameterBox()->currentText(), QStringLiteral("Наименование"));
        EXPECT_EQ(form.operatorBox()->currentText(), QStringLiteral("содержит"));
    });
    EXPECT_TRUE(storedMarks().isEmpty());

    // The English interface (viewer mode is on): English texts and an empty list.
    window->toolButton(QStringLiteral("BtnLang"))->click();
    // The English texts checked below depend on the switch having happened.
    ASSERT_EQ(window->state().language, resources::UiLanguage::English);
    search([&](TfrmFnd &form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Search"));
        // The language change drops the criteria list.
        EXPECT_EQ(form.criteriaGrid()->model()->rowCount(), 0);
        EXPECT_EQ(form.parameterBox()->itemText(form.parameterBox()->count() - 1), QStringLiteral("Part Number"));
        EXPECT_EQ(form.parameterBox()->currentText(), QStringLiteral("Nomenclature"));
        EXPECT_EQ(form.operatorBox()->itemText(4), QStringLiteral("contain"));
        EXPECT_EQ(form.findChild<QPushButton *>(QStringLiteral("BtnFnd"))->text(), QStringLiteral("Execute"));
        addCriterion(form, QStringLiteral("Nomenclature"), QStringLiteral("contain"), QStringLiteral("Lever"));
        execute(form);
        EXPECT_EQ(column(form.resultGrid(), 0), QStringList(5, QStringLiteral("Lever")));
        // With no criteria: the marks go first, then the user is told.
        QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("BtnCancel")), Qt::LeftButton);
        execute(form);
    });
    // BtnCancel emptied the criteria, so the run reports only that none are set.
    EXPECT_EQ(messages, QStringList{QStringLiteral("Not set criteria find!")});
    // The marks set by the English run are gone and the counter is back to 0.
    EXPECT_TRUE(storedMarks().isEmpty());
    EXPECT_EQ(counter(), QStringLiteral("0"));
}

} // namespace
