/*
 * Connects order marking to the main window's structure tree. Event filters on the tree and its
 * viewport turn Space and clicks on the check column into toggle(). The tree model's quantity
 * editor calls takeQuantity(), and window commands run step() and clear(). Each change is written
 * to the store first and only then put on the tree model's row, followed by CountMarked(); a
 * StoreError leaves the row as it was and is shown later through refused(). Nothing happens unless
 * catalogOpen() holds.
 */
#include "orders/windows/order_marking.h"

#include "catalog/store_messages.h"
#include "browser/catalog_tree_model.h"
#include "browser/windows/main.h"
#include "store/store_error.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QSet>
#include <QTimer>
#include <QTreeView>

namespace ecat::orders {

using browser::CatalogTreeModel;
using browser::MainCommand;

OrderMarking::OrderMarking(browser::TfmMain &window) : QObject(&window), m_window(window)
{
    QTreeView *tree = window.tree();
    // Mouse events arrive at the viewport and key events at the tree itself, so both get the
    // filter.
    tree->viewport()->installEventFilter(this);
    tree->installEventFilter(this);
    // Any key starts editing a cell; the filter takes a bare Space first, so Space toggles
    // instead.
    tree->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                          | QAbstractItemView::AnyKeyPressed);
    window.treeModel()->setQuantityEdit([this](int rowIndex, const QString &text) { return takeQuantity(rowIndex, text); });
    window.setHandler(MainCommand::NextMarked, [this] { step(StepDirection::Next); });
    window.setHandler(MainCommand::PreviousMarked, [this] { step(StepDirection::Previous); });
    window.setHandler(MainCommand::ClearOrder, [this] { clear(); });
}

bool OrderMarking::catalogOpen() const
{
    return m_window.state().catalogOpen && !m_window.state().tables.tree.trimmed().isEmpty();
}

// Messages wait for the event loop: a box opened while the editor commits would commit again.
void OrderMarking::refused(const QString &message)
{
    // With the window as context, the queued message is dropped if the window is destroyed before
    // the event loop runs it.
    QTimer::singleShot(0, &m_window, [window = &m_window, message] { window->showMessage(message); });
}

void OrderMarking::toggle(const QModelIndex &index)
{
    CatalogTreeModel *model = m_window.treeModel();
    // A negative row index means the index maps to no tree row, and nothing is written.
    const int rowIndex = model->rowIndexAt(index);
    if (rowIndex < 0 || !catalogOpen())
        return;
    try {
        const OrderMark mark =
            toggleMark(m_window.store(), m_window.state().tables.tree, model->tree().rows()[rowIndex].child);
        // The row is set from the store's answer, so the tree and the store agree after the
        // toggle.
        model->setOrder(rowIndex, mark.marked, mark.quantity);
    } catch (const store::StoreError &error) {
        refused(catalog::storeErrorText(error, m_window.state().language));
        return;
    }
    m_window.CountMarked();
}

bool OrderMarking::takeQuantity(int rowIndex, const QString &text)
{
    if (!catalogOpen())
        return false;
    const std::optional<double> quantity = parseOrderQuantity(text);
    if (!quantity) {
        // A refused quantity writes nothing and returns false to the model's quantity editor.
        refused(quantityRefusedText(text, m_window.state().language));
        return false;
    }
    CatalogTreeModel *model = m_window.treeModel();
    try {
        const OrderMark mark =
            enterQuantity(m_window.store(), m_window.state().tables.tree, model->tree().rows()[rowIndex].child, *quantity);
        model->setOrder(rowIndex, mark.marked, mark.quantity);
    } catch (const store::StoreError &error) {
        refused(catalog::storeErrorText(error, m_window.state().language));
        return false;
    }
    m_window.CountMarked();
    return true;
}

void OrderMarking::step(StepDirection direction)
{
    if (!catalogOpen())
        return;
    CatalogTreeModel *model = m_window.treeModel();
    QTreeView *tree = m_window.tree();
    const int rowIndex = model->rowIndexAt(tree->currentIndex());
    // Without a current row the search starts from no child, and stepMarked decides where it
    // begins.
    std::optional<int> from = rowIndex >= 0 ? std::optional<int>(model->tree().rows()[rowIndex].child) : std::nullopt;
    QSet<int> passed;
    try {
        // Each child that is found becomes the next starting point, until one shows in the tree or
        // the search returns nothing.
        while (const std::optional<int> found = stepMarked(m_window.store(), m_window.state().tables.tree, from, direction)) {
            if (model->indexOfChild(*found).isValid()) {
                m_window.selectChild(*found);
                break;
            }
            // A marked row the tree leaves out (no way up to the top level) is passed over.
            if (passed.contains(*found))
                break;
            // Remembering each skipped child ends the loop if stepMarked returns one already
            // passed.
            passed.insert(*found);
            from = found;
        }
    } catch (const store::StoreError &error) {
        refused(catalog::storeErrorText(error, m_window.state().language));
    }
    // Focus goes back to the tree whether or not a row was found.
    tree->setFocus();
}

void OrderMarking::clear()
{
    if (!catalogOpen())
        return;
    try {
        // The store is cleared first, so on a failure the tree keeps its marks, which still match
        // the store.
        clearOrder(m_window.store(), m_window.state().tables.tree);
    } catch (const store::StoreError &error) {
        refused(catalog::storeErrorText(error, m_window.state().language));
        return;
    }
    m_window.treeModel()->clearOrders();
    m_window.CountMarked();
}

bool OrderMarking::eventFilter(QObject *watched, QEvent *event)
{
    QTreeView *tree = m_window.tree();
    if (watched == tree && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only a bare Space toggles; with modifiers, or for any other key, the event goes on to
        // the tree.
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            toggle(tree->currentIndex());
            return true;
        }
        return false;
    }
    if (watched != tree->viewport())
        return false;
    const auto markAt = [tree](const QMouseEvent *mouse) {
        const QModelIndex index = tree->indexAt(mouse->position().toPoint());
        // Only cells of the mark column count; anywhere else the view handles the mouse itself.
        return index.column() == CatalogTreeModel::MarkColumn ? index : QModelIndex();
    };
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            m_pressedMark = markAt(mouse);
            m_doubleClicked = false;
            // A press on a check cell only toggles the mark (at the release): the current row,
            // its details and its illustration stay.
            return m_pressedMark.isValid();
        }
        return false;
    }
    case QEvent::MouseButtonDblClick: {
        // A double click on a check cell counts once: its first click has toggled the mark.
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton || !markAt(mouse).isValid())
            return false;
        // Qt delivers the second press of a double click as this event, and the release after it
        // must not toggle again.
        m_doubleClicked = true;
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        const QModelIndex released = markAt(mouse);
        // Example: a press and a release on the same check cell toggle once, while a drag to
        // another cell, or a release outside the mark column, toggles nothing.
        const bool toggles = m_pressedMark.isValid() && released == m_pressedMark && !m_doubleClicked;
        // Reset on every left release so that an old press cannot pair with a later release.
        m_pressedMark = QPersistentModelIndex();
        m_doubleClicked = false;
        if (toggles)
            toggle(released);
        // The release is not consumed, so the view still finishes its own mouse handling.
        return false;
    }
    default: return false;
    }
}

} // namespace ecat::orders
