/*
 * Connects the main window's structure commands to store edits and keeps the tree view in step
 * without reloading it. Add and delete write through the store and then insert or remove rows in
 * the model. A StoreError becomes a message posted to the event loop, and the model is left as it
 * was. Dragging is split between the window's press handler (beginDrag, which prepares sort
 * positions and remembers the source row) and an event filter on the tree's viewport, which tracks
 * the press point and movement and calls endDrag on release. m_moving marks the stretch in which
 * an edit changes the current row, so no drag begins during it.
 */
#include "editing/windows/tree_editing.h"

#include "catalog/store_messages.h"
#include "browser/catalog_tree_model.h"
#include "browser/windows/main.h"
#include "editing/branch_delete.h"
#include "editing/sibling_order.h"
#include "editing/tree_rows.h"
#include "editing/windows/progress_window.h"
#include "platform/windows/wait_indication.h"
#include "store/store_error.h"

#include <QApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

namespace ecat::editing {

using browser::CatalogTreeModel;
using browser::MainCommand;

TreeEditing::TreeEditing(browser::TfmMain &window) : QObject(&window), m_window(window)
{
    // The default question is a modal OK/Cancel box with OK as the default button.
    m_question = [this](const QString &caption, const QString &text) {
        return QMessageBox::question(&m_window, caption, text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok)
            == QMessageBox::Ok;
    };
    m_launchEditor = [](browser::TfmMain &main, const ItemEditorRequest &request) { showItemEditor(main, request); };
    window.setHandler(MainCommand::AddFirstLevel, [this] { Add1Click(); });
    window.setHandler(MainCommand::AddSubLevel, [this] { AddChild1Click(); });
    window.setHandler(MainCommand::DeleteLevel, [this] { Delete1Click(); });
    window.setHandler(MainCommand::DragMode, [this] { SpdBtnDragClick(); });
    window.setPopupHandler(QStringLiteral("PpEdit"), [this] { PpEditClick(); });
    window.setDragPressHandler([this](const QModelIndex &pressed) { beginDrag(pressed); });
    m_tree = window.tree();
    m_dragButton = window.toolButton(QStringLiteral("SpdBtnDrag"));
    // Mouse events on the viewport pass through eventFilter before the tree sees them.
    m_tree->viewport()->installEventFilter(this);
}

bool TreeEditing::catalogOpen() const
{
    // A catalog counts as open only with a non-blank tree table name.
    return m_window.state().catalogOpen && !m_window.state().tables.tree.trimmed().isEmpty();
}

// A catalog that can only be read takes no edit; the window said so when it opened.
bool TreeEditing::catalogWritable() const { return catalogOpen() && !m_window.state().catalogReadOnly; }

// False when the window has no drag button.
bool TreeEditing::dragMode() const { return m_dragButton && m_dragButton->isChecked(); }

std::optional<browser::TreeRow> TreeEditing::currentRow() const
{
    // A negative row index means no tree row is current. The row is returned by value.
    const int rowIndex = m_window.treeModel()->rowIndexAt(m_window.tree()->currentIndex());
    if (rowIndex < 0)
        return std::nullopt;
    return m_window.treeModel()->tree().rows()[rowIndex];
}

// Messages wait for the event loop, like the other commands of the tree.
void TreeEditing::failed(const QString &message)
{
    // The message is shown once the current handler has returned. The window is the context
    // object, so the call is dropped if the window is gone by then.
    QTimer::singleShot(0, &m_window, [window = &m_window, message] { window->showMessage(message); });
}

// An open item editor is asked to close first (with its questions), before anything is written
// and before the current row is read: closing it may remove a row it never saved.
bool TreeEditing::closeOpenEditor() { return closeItemEditor(); }

void TreeEditing::Add1Click()
{
    // An editor that refuses to close stops the add before anything is written.
    if (!catalogWritable() || !closeOpenEditor())
        return;
    // When no parent is found for the current level, nothing happens and no message is shown.
    if (const std::optional<int> parent = parentForNewRow(currentRow(), AddPlace::CurrentLevel))
        addRow(*parent, false);
}

void TreeEditing::AddChild1Click()
{
    if (!catalogWritable() || !closeOpenEditor())
        return;
    const std::optional<int> parent = parentForNewRow(currentRow(), AddPlace::UnderCurrent);
    // A sub-level needs a current row to go under; without one the user is told so at once.
    if (!parent) {
        m_window.showMessage(addNeedsFirstLevelText());
        return;
    }
    addRow(*parent, true);
}

// The row is written, shown at its place and made current before the item editor opens on it.
void TreeEditing::addRow(int parent, bool subLevel)
{
    browser::TreeRow row;
    try {
        // On a StoreError the model is not touched, so view and store stay alike.
        row = addTreeRow(m_window.store(), m_window.state().tables.tree, parent);
    } catch (const store::StoreError &error) {
        failed(catalog::storeErrorText(error, m_window.state().language));
        return;
    }
    QTreeView *tree = m_window.tree();
    CatalogTreeModel *model = m_window.treeModel();
    // An invalid index means the row could not be shown. The editor still opens on it below.
    const QModelIndex index = model->insertTreeRow(row);
    if (index.isValid()) {
        tree->clearSelection();
        // The parent is expanded so the new row is visible.
        if (index.parent().isValid())
            tree->expand(index.parent());
        // While the new row becomes current, beginDrag refuses to start. The flag returns to false
        // at the end of the scope.
        const QScopedValueRollback moving(m_moving, true);
        m_window.selectChild(row.child);
        tree->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    m_launchEditor(m_window, {row.child, true, subLevel});
}

void TreeEditing::Delete1Click()
{
    // Unlike an add, an open editor blocks the delete outright instead of being asked to close.
    if (!catalogWritable() || m_window.state().itemEditorOpen)
        return;
    QTreeView *tree = m_window.tree();
    const std::optional<browser::TreeRow> current = currentRow();
    if (!current || !tree->selectionModel()->hasSelection())
        return;
    if (!m_question(deleteBranchCaption(), deleteBranchQuestion()))
        return;
    // A remembered drag source may be in the branch being deleted.
    m_dragSource.reset();
    CatalogTreeModel *model = m_window.treeModel();
    // The row shown before the current one, by its number: its parent is focused afterwards.
    const int before = model->childAt(tree->indexAbove(tree->currentIndex().siblingAtColumn(0)));
    // Read before the model changes; -1 when there is no row above.
    const int parentOfBefore = before < 0 ? -1 : model->tree().rows()[model->tree().indexOf(before)].parent;
    // Whether the deleted row lies under a parent or at the first level.
    const bool underParent = model->parent(tree->currentIndex()).isValid();
    BranchDeletion deletion;
    try {
        // deleteBranch returns the tops of the removed branches, which the model then drops.
        deletion = deleteBranch(m_window.store(), m_window.state().tables, current->child);
    } catch (const store::StoreError &error) {
        failed(catalog::storeErrorText(error, m_window.state().language));
        return;
    }
    const QScopedValueRollback moving(m_moving, true);
    model->removeTreeRows(deletion.tops);
    // Marks are counted again, since the removed rows may have held some.
    m_window.CountMarked();
    // For a first-level row only the reselection is needed.
    if (!underParent) {
        // The tree has moved on to a neighbour; it is the selected row now.
        if (tree->currentIndex().isValid())
            tree->selectionModel()->select(tree->currentIndex(), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        return;
    }
    // The details list belonged to the deleted row and is emptied.
    m_window.detailsList()->clear();
    // The parent of the row shown above is focused only if it is still in the model.
    if (parentOfBefore != -1 && model->indexOfChild(parentOfBefore).isValid()) {
        tree->clearSelection();
        m_window.selectChild(parentOfBefore);
        tree->selectionModel()->select(tree->currentIndex(), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

// Drag mode on: the three side views go off and presses on rows begin drags; off: the tree
// browses again.
void TreeEditing::SpdBtnDragClick()
{
    // Both switching on and switching off drop any pending or running drag.
    m_dragSource.reset();
    m_dragging = false;
    if (!dragMode())
        return;
    // Each side view that is on is unchecked and its command is run, so the view switches itself
    // off.
    for (const MainCommand view : {MainCommand::ExternalView, MainCommand::InstallationSite, MainCommand::CatalogDescription}) {
        QAction *entry = m_window.commandAction(view);
        if (entry && entry->isChecked()) {
            entry->setChecked(false);
            m_window.runCommand(view);
        }
    }
}

void TreeEditing::PpEditClick()
{
    // Opens the editor on an existing row. No open editor is asked to close first here.
    if (const std::optional<browser::TreeRow> current = currentRow(); current && catalogWritable())
        m_launchEditor(m_window, {current->child, false, false});
}

void TreeEditing::renumberWithProgress()
{
    // The bar's total is the number of rows in the tree.
    TfrmProgress progress(int(m_window.treeModel()->tree().rows().size()), &m_window);
    // The offscreen platform shows no window. processEvents paints the window before the blocking
    // renumbering, without taking user input.
    if (QApplication::platformName() != QLatin1String("offscreen")) {
        progress.show();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // A wait cursor is shown for the rest of the scope.
    const platform::WaitCursor waiting;
    // New sort positions by child go straight into the model; the tree is not reloaded.
    const QHash<int, int> places = renumberSortPoz(m_window.store(), m_window.state().tables.tree);
    m_window.treeModel()->setSortPositions(places);
    // A single step for all rows; the bar clamps any excess.
    progress.step(int(places.size()));
}

void TreeEditing::beginDrag(const QModelIndex &pressed)
{
    // Cleared first, so every early return below leaves no source.
    m_dragSource.reset();
    const int child = m_window.treeModel()->childAt(pressed);
    if (child < 0 || !catalogWritable() || m_moving || m_window.state().itemEditorOpen)
        return;
    try {
        // Rows without a sort position get renumbered first, so the sibling drag has positions to
        // work with.
        if (hasEmptySortPoz(m_window.store(), m_window.state().tables.tree))
            renumberWithProgress();
        const DragStart start = beginSiblingDrag(m_window.store(), m_window.state().tables.tree, child);
        // beginSiblingDrag may renumber as well; only those changes are applied to the model.
        if (!start.renumbered.isEmpty())
            m_window.treeModel()->setSortPositions(start.renumbered);
        m_dragSourcePos = start.sourceSortPoz;
    } catch (const store::StoreError &error) {
        failed(catalog::storeErrorText(error, m_window.state().language));
        return;
    }
    // Set only when every step above has succeeded.
    m_dragSource = child;
}

void TreeEditing::endDrag(const QModelIndex &target)
{
    // The source is cleared whatever the outcome of the drop.
    const std::optional<int> source = std::exchange(m_dragSource, std::nullopt);
    const int targetChild = m_window.treeModel()->childAt(target);
    if (!source || targetChild < 0 || !catalogWritable())
        return;
    try {
        // No order means nothing changed; otherwise the parent's children are shown in their new
        // order.
        if (const std::optional<SiblingOrder> order =
                dropSibling(m_window.store(), m_window.state().tables.tree, *source, targetChild))
            m_window.treeModel()->setSiblingOrder(order->parent, order->children);
    } catch (const store::StoreError &error) {
        failed(catalog::storeErrorText(error, m_window.state().language));
    }
}

// In drag mode a move with the left button held drags the pressed row instead of selecting
// rows; releasing it over another row drops it there.
bool TreeEditing::eventFilter(QObject *watched, QEvent *event)
{
    // Only mouse events count; the viewport also reports its own destruction, after the
    // window's members are gone.
    const QEvent::Type type = event->type();
    // The event type is checked before m_tree is touched, because destruction events arrive late.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    // The QPointer is null once the tree has been destroyed.
    QTreeView *tree = m_tree;
    if (!tree || watched != tree->viewport() || !dragMode())
        return false;
    switch (type) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Only the left button's press point is recorded. Returning false lets the tree and the
        // window's press handler see the press.
        if (mouse->button() == Qt::LeftButton) {
            m_pressPoint = mouse->position().toPoint();
            m_dragging = false;
        }
        return false;
    }
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (!(mouse->buttons() & Qt::LeftButton))
            return false;
        // A drag starts only with a source and a move of at least the start distance. With a
        // distance of 10, a press at (10,10) and a move to (14,13) gives 7, so no drag; a move to
        // (16,15) gives 11, so the drag starts.
        if (!m_dragging && m_dragSource
            && (mouse->position().toPoint() - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
            m_dragging = true;
            tree->viewport()->setCursor(Qt::DragMoveCursor);
        }
        // Every left-button move is swallowed in drag mode, even below the distance, so the tree
        // never does rubber-band selection.
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // std::exchange ends the drag state. A release without a running drag passes through
        // untouched.
        if (mouse->button() != Qt::LeftButton || !std::exchange(m_dragging, false))
            return false;
        tree->viewport()->unsetCursor();
        endDrag(tree->indexAt(mouse->position().toPoint()));
        // The release still reaches the tree after the drop.
        return false;
    }
    default: return false;
    }
}

} // namespace ecat::editing
