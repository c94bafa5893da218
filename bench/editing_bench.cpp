/*
 * Measures the tree editor's set-based SQL against written-out per-row baselines, first directly
 * on the store and then through the main window with the editor attached. makeBranch builds a
 * throwaway branch for each delete run to consume, and spreadSortPoz shifts every SortPoz so each
 * renumbering run has a whole tree of places to rewrite. Both run outside the lambdas handed to
 * timeRuns, so set-up stays out of the times. Each measurement passes its median, or one scaled
 * figure, to the caller's report callback with a unit and a target text.
 */
#include "editing_bench.h"
#include "timing.h"

#include "browser/catalog_tree_model.h"
#include "browser/tree_data.h"
#include "browser/windows/main.h"
#include "editing/windows/tree_editing.h"
#include "pick_catalog.h"
#include "editing/branch_delete.h"
#include "editing/sibling_order.h"
#include "editing/tree_rows.h"
#include "store/store.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTextStream>
#include <QToolButton>
#include <QTreeView>
#include <QSqlQuery>

using namespace ecat;

namespace {

// Shape of the generated branch: 100 assemblies under the new top row, each holding kPartsEach
// parts.
constexpr int kAssemblies = 100;
constexpr int kPartsEach = 99; // 100 + 100 × 99 = 10,000 rows below the top

// A new top-level row with 10,000 rows below it, every one with a picture link. Returns its Child.
int makeBranch(store::Store &store, const schema::CatalogTables &tables)
{
    const QString tree = store::quoteIdentifier(tables.tree);
    const QString links = store::quoteIdentifier(tables.pictureLinks);
    // All four inserts share one transaction, so the branch is written with a single commit.
    store::Transaction transaction(store);
    const int top = editing::newChildKey(store, tables.tree);
    // A recursive CTE counting 1..N. Each statement fills %1 with its own row count before the
    // INSERT text is appended.
    const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ");
    store.exec(QStringLiteral("INSERT INTO %1 (Child, Parent, NameSys, Obozn, FNN, SortPoz) VALUES (:top, -1, 'Ветвь', '_', 'Ветвь#_', 999)")
                   .arg(tree),
               {{QStringLiteral("top"), top}});
    // Assemblies take Child top+1..top+100 under the top, with SortPoz 0..99 from i - 1.
    store.exec(numbers.arg(kAssemblies)
                   + QStringLiteral("INSERT INTO %1 (Child, Parent, NameSys, Obozn, FNN, SortPoz) "
                                    "SELECT :top + i, :parent, 'Узел', i, 'Узел#' || i, i - 1 FROM n")
                         .arg(tree),
               {{QStringLiteral("top"), top}, {QStringLiteral("parent"), top}});
    // Part i gets Child top+100+i and parent top+1+(i-1)/99. Parts 1..99 fall under assembly
    // top+1, and part 100 goes under top+2 with SortPoz (100-1)%99 = 0. Obozn wraps every 500
    // parts. The second arg fills both %2 with kPartsEach.
    store.exec(numbers.arg(kAssemblies * kPartsEach)
                   + QStringLiteral("INSERT INTO %1 (Child, Parent, NameSys, Obozn, FNN, SortPoz) "
                                    "SELECT :first + i, :top + 1 + (i - 1) / %2, 'Деталь', i % 500, 'Деталь#' || (i % 500), (i - 1) % %2 FROM n")
                         .arg(tree)
                         .arg(kPartsEach),
               {{QStringLiteral("first"), top + kAssemblies}, {QStringLiteral("top"), top}});
    // One picture link for each row whose Child is at least top: the top, the 100 assemblies and
    // the 9,900 parts, each carrying its FNN.
    store.exec(QStringLiteral("INSERT INTO %1 (ChildD, FNNRDL, NmRis) SELECT Child, FNN, 1 FROM %2 WHERE Child >= :top")
                   .arg(links, tree),
               {{QStringLiteral("top"), top}});
    transaction.commit();
    return top;
}

// Returns the Child keys of rows directly under parent, in whatever order the query yields. The
// empty list for a leaf is what ends the recursive walks below.
QList<int> childrenOf(store::Store &store, const QString &tree, int parent)
{
    QList<int> children;
    QSqlQuery q = store.exec(QStringLiteral("SELECT Child FROM %1 WHERE Parent = :parent").arg(tree),
                             {{QStringLiteral("parent"), parent}});
    while (q.next())
        children << q.value(0).toInt();
    return children;
}

// The written-out delete of a top-level row: picture links below, depth first, then the
// row's own, then the rows below, then the row; one statement per row.
void deleteRowByRow(store::Store &store, const schema::CatalogTables &tables, int top)
{
    const QString tree = store::quoteIdentifier(tables.tree);
    const QString links = store::quoteIdentifier(tables.pictureLinks);
    // std::function rather than auto, because the lambda calls itself through the captured
    // reference. A child's link is deleted before the walk descends into that child's own
    // children.
    const std::function<void(int)> linksBelow = [&](int n) {
        for (int c : childrenOf(store, tree, n)) {
            store.exec(QStringLiteral("DELETE FROM %1 WHERE ChildD = :c").arg(links), {{QStringLiteral("c"), c}});
            linksBelow(c);
        }
    };
    // A row is deleted before its children are looked up. This still finds them, since they keep
    // Parent = c until their own turn comes.
    const std::function<void(int)> rowsBelow = [&](int n) {
        for (int c : childrenOf(store, tree, n)) {
            store.exec(QStringLiteral("DELETE FROM %1 WHERE Child = :c").arg(tree), {{QStringLiteral("c"), c}});
            rowsBelow(c);
        }
    };
    // Links first, then rows. Each walk queries childrenOf afresh, so the baseline pays for two
    // traversals plus one DELETE per link and per row.
    linksBelow(top);
    store.exec(QStringLiteral("DELETE FROM %1 WHERE ChildD = :c").arg(links), {{QStringLiteral("c"), top}});
    rowsBelow(top);
    store.exec(QStringLiteral("DELETE FROM %1 WHERE Child = :c").arg(tree), {{QStringLiteral("c"), top}});
}

// Every row gets another SortPoz in the same order, so that a renumbering rewrites them all.
void spreadSortPoz(store::Store &store, const QString &treeTable)
{
    // A NULL SortPoz becomes 1. Otherwise x -> 2x + 1 keeps the relative order: places 0, 1, 2
    // become 1, 3, 5, none equal to its old value.
    store.exec(QStringLiteral("UPDATE %1 SET SortPoz = COALESCE(SortPoz, 0) * 2 + 1").arg(store::quoteIdentifier(treeTable)));
}

// The written-out renumbering: the tree walked in display order, one UPDATE per row. Times the
// first `limit` rows (all when 0) and returns the milliseconds scaled to the whole tree.
double renumberRowByRow(store::Store &store, const QString &treeTable, int limit)
{
    const QString tree = store::quoteIdentifier(treeTable);
    // The timer starts before the tree is loaded and ordered, so loading counts as part of the
    // baseline.
    QElapsedTimer timer;
    timer.start();
    const browser::TreeData data = browser::TreeData::load(store, treeTable);
    const QVector<browser::TreeData::Visit> order = data.displayOrder();
    // A limit of 0 or less means every row; a limit above the tree size is clipped to it.
    const int count = limit > 0 ? qMin(limit, int(order.size())) : int(order.size());
    for (int i = 0; i < count; ++i) {
        const int row = order[i].row;
        // Writes the row's place among its siblings as TreeData computes it, one statement per row
        // in display order.
        store.exec(QStringLiteral("UPDATE %1 SET SortPoz = :place WHERE Child = :child").arg(tree),
                   {{QStringLiteral("place"), data.positionAmongSiblings(row)}, {QStringLiteral("child"), data.rows()[row].child}});
    }
    // Nanoseconds become milliseconds, then scale by total rows over timed rows: 600 ms for 3,000
    // of 100,000 rows reports 20,000 ms. qMax keeps an empty tree from dividing by zero.
    return timer.nsecsElapsed() / 1e6 * double(order.size()) / double(qMax(count, 1));
}

} // namespace

void benchTreeEditing(store::Store &store, const schema::CatalogTables &tables, int runs,
                      const std::function<void(const QString &, double, double, const QString &, const QString &)> &report)
{
    using bench::median;
    using bench::timeRuns;

    // Deleting the branch; it is made again, untimed, before every run.
    QList<double> ours;
    // Keeps the count from the last run. The report subtracts one from it so the label counts only
    // the rows under the top.
    int removed = 0;
    for (int run = 0; run < runs; ++run) {
        const int top = makeBranch(store, tables);
        // Each run deletes the branch built just before it, so every run starts from the same
        // shape.
        ours << timeRuns(1, [&] { removed = int(editing::deleteBranch(store, tables, top).removed.size()); }).front();
    }
    // One more branch per baseline, each deleted inside its timed lambda. The first baseline has
    // no transaction, so each of its DELETEs is committed on its own.
    int top = makeBranch(store, tables);
    const QList<double> perRowCommitted = timeRuns(1, [&] { deleteRowByRow(store, tables, top); });
    top = makeBranch(store, tables);
    const QList<double> perRowOneTransaction = timeRuns(1, [&] {
        store::Transaction transaction(store);
        deleteRowByRow(store, tables, top);
        transaction.commit();
    });
    report(QStringLiteral("delete a branch of %1 rows below its top").arg(removed - 1), median(ours), median(perRowCommitted),
           QStringLiteral("ms"), QStringLiteral("<= 300 ms, baseline >= 20x"));
    report(QStringLiteral("  the same, baseline in one transaction"), median(ours), median(perRowOneTransaction),
           QStringLiteral("ms"), QStringLiteral("information"));

    // Renumbering the whole tree, every row's SortPoz changed first (untimed).
    const qint64 rows = store.rowCount(tables.tree);
    QList<double> renumbering;
    for (int run = 0; run < runs; ++run) {
        spreadSortPoz(store, tables.tree);
        // Each run renumbers a freshly spread tree, so every row's SortPoz is rewritten every
        // time.
        renumbering << timeRuns(1, [&] { editing::renumberSortPoz(store, tables.tree); }).front();
    }
    spreadSortPoz(store, tables.tree);
    // This baseline has no transaction and writes and times only the first 3,000 rows; the result
    // is scaled to the whole tree.
    const double committed = renumberRowByRow(store, tables.tree, 3000);
    spreadSortPoz(store, tables.tree);
    double oneTransaction = 0;
    {
        store::Transaction transaction(store);
        // The time is taken inside renumberRowByRow, so the commit that follows falls outside it.
        oneTransaction = renumberRowByRow(store, tables.tree, 0);
        transaction.commit();
    }
    report(QStringLiteral("renumber SortPoz of %1 rows (baseline: first 3,000 rows timed, scaled)").arg(rows),
           median(renumbering), committed, QStringLiteral("ms"), QStringLiteral("<= 1000 ms, baseline >= 20x"));
    report(QStringLiteral("  the same, baseline in one transaction"), median(renumbering), oneTransaction, QStringLiteral("ms"),
           QStringLiteral("information"));
}

void benchTreeEditingWindow(const QString &workspace, const QString &configFolder, const schema::CatalogTables &tables,
                            int runs,
                            const std::function<void(const QString &, double, double, const QString &, const QString &)> &report)
{
    using bench::median;
    using bench::timeRuns;
    browser::TfmMain::Options options;
    options.programFolder = workspace;
    options.formStorageFolder = configFolder;
    options.viewerMode = false;
    QDir::setCurrent(workspace);
    store::Store store;
    browser::TfmMain window(store, options);
    // Window messages go to standard output, prefixed with "message: ".
    window.setMessageSink([](const QString &text) { QTextStream(stdout) << "message: " << text << '\n'; });
    auto *editor = new editing::TreeEditing(window);
    // Every question is answered yes and the item-editor launcher does nothing, so commands such
    // as DeleteLevel never wait on a user.
    editor->setQuestion([](const QString &, const QString &) { return true; });
    editor->setEditorLauncher([](browser::TfmMain &, const editing::ItemEditorRequest &) {});
    window.resize(1280, 900);
    window.show();
    QCoreApplication::processEvents();
    // The catalog dialog is replaced by PickCatalog on the generated tree table, so OpenCatalog
    // opens that table without input.
    window.setCatalogDialogs(std::make_unique<test::PickCatalog>(tables.tree));
    window.runCommand(browser::MainCommand::OpenCatalog);
    QCoreApplication::processEvents();
    QTreeView *view = window.tree();
    browser::CatalogTreeModel *model = window.treeModel();
    const auto settle = [] { QCoreApplication::processEvents(); };
    // Expands every row under the first top-level row; the edits below work inside it.
    view->expandRecursively(model->index(0, 0));
    // Takes the row three levels down along first children. If that index is invalid, the first
    // top-level row is used instead.
    const QModelIndex part = model->index(0, 0, model->index(0, 0, model->index(0, 0)));
    const int partChild = model->childAt(part.isValid() ? part : model->index(0, 0));
    // The baseline's extra work: the model rebuilt from a fresh TreeData load, the first system
    // expanded again, and pending events handled.
    const auto reload = [&] {
        model->setTree(browser::TreeData::load(store, tables.tree));
        view->expandRecursively(model->index(0, 0));
        settle();
    };

    // Adding: each run adds beside the same part; the added rows go again untimed.
    QList<int> added;
    // Selects the same part before each add and runs the add command. The Child of the view's
    // current index is then recorded as the added row.
    const auto add = [&] {
        window.selectChild(partChild);
        window.runCommand(browser::MainCommand::AddFirstLevel);
        settle();
        added << model->childAt(view->currentIndex());
    };
    const QList<double> adding = timeRuns(runs, add);
    // The reload baseline is capped at three runs.
    const QList<double> addingReloaded = timeRuns(qMin(runs, 3), [&] {
        add();
        reload();
    });
    // Added rows are removed directly through the store and the model is reloaded, so the delete
    // section starts from the generated catalog.
    for (int child : added)
        editing::deleteBranch(store, tables, child);
    reload();
    report(QStringLiteral("window: add a row, 100k tree"), median(adding), median(addingReloaded), QStringLiteral("ms"),
           QStringLiteral("<= 100 ms; baseline: with a reload"));

    // Deleting a branch of 10,000 rows, made anew (untimed) before each run.
    const auto deleteBranchShown = [&] {
        // Builds a branch, reloads the view so it appears, and selects its top, all untimed.
        // Returns the top's Child.
        const int top = makeBranch(store, tables);
        reload(); // shows the new branch, untimed
        window.selectChild(top);
        settle();
        return top;
    };
    QList<double> deleting;
    for (int run = 0; run < runs; ++run) {
        deleteBranchShown();
        deleting << timeRuns(1, [&] {
            // Since the question callback says yes, DeleteLevel removes the selected branch.
            // settle lets the window process the queued events inside the timing.
            window.runCommand(browser::MainCommand::DeleteLevel);
            settle();
        }).front();
    }
    deleteBranchShown();
    // Baseline: one delete followed by a full reload.
    const QList<double> deletingReloaded = timeRuns(1, [&] {
        window.runCommand(browser::MainCommand::DeleteLevel);
        reload();
    });
    report(QStringLiteral("window: delete a 10,000-row branch"), median(deleting), median(deletingReloaded),
           QStringLiteral("ms"), QStringLiteral("<= 300 ms; baseline: with a reload"));

    // A drag-mode press after an add: the whole tree renumbered, the tree model given the places.
    QToolButton *drag = window.toolButton(QStringLiteral("SpdBtnDrag"));
    QList<double> pressing;
    for (int run = 0; run < runs; ++run) {
        // Every SortPoz is shifted and the part's is cleared to NULL before each press.
        spreadSortPoz(store, tables.tree);
        store.exec(QStringLiteral("UPDATE %1 SET SortPoz = NULL WHERE Child = :child").arg(store::quoteIdentifier(tables.tree)),
                   {{QStringLiteral("child"), partChild}});
        // Drag mode is checked for the press and unchecked after it, so every run starts from the
        // same button state.
        drag->setChecked(true);
        pressing << timeRuns(1, [&] {
            // Only the press on the part and the event handling that follows it are timed.
            editor->beginDrag(model->indexOfChild(partChild));
            settle();
        }).front();
        drag->setChecked(false);
    }
    // This line has no baseline; 0 is passed in its place.
    report(QStringLiteral("window: drag press renumbering 100k"), median(pressing), 0, QStringLiteral("ms"),
           QStringLiteral("<= 1000 ms"));
}
