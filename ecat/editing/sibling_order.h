#pragma once

#include <QHash>
#include <QString>
#include <QVector>
#include <optional>

namespace ecat::store {
class Store;
}

// The order of siblings in a catalog's structure tree (SortPoz) and reordering them by dragging.
// Every function that writes runs in one transaction, as a few set-based statements.
namespace ecat::editing {

// True when some row of the tree has no SortPoz (a row added since the last renumbering).
bool hasEmptySortPoz(store::Store &store, const QString &treeTable);

// Numbers the siblings of every parent 0, 1, 2 … in their display order (rows without SortPoz
// first, then by SortPoz, then by Child). Returns each row's new SortPoz by Child.
QHash<int, int> renumberSortPoz(store::Store &store, const QString &treeTable);

// A parent's children in their new order; they hold SortPoz 0, 1, 2 … in it.
struct SiblingOrder {
    int parent = -1;
    QVector<int> children;
};

// The start of a drag: what the press on a row prepares.
struct DragStart {
    int sourceSortPoz = 0;         // DragSourcePos
    QHash<int, int> renumbered;    // new SortPoz by Child when the whole tree had to be renumbered
};

// A press on a row in drag mode: the whole tree is renumbered first when any SortPoz is empty;
// the work table TempSort is filled with the row's siblings (Child, SortPozOld) in their order.
DragStart beginSiblingDrag(store::Store &store, const QString &treeTable, int sourceChild);

// The end of a drag of a row onto another one: the row takes the place of the target among its
// siblings and those in between move one place towards the row's old place. A target of another
// parent stands for the sibling at its SortPoz. Nothing changes (nullopt) when the row is dropped
// onto itself or onto no place among its siblings. The siblings' new places go through TempSort.
std::optional<SiblingOrder> dropSibling(store::Store &store, const QString &treeTable, int sourceChild, int targetChild);

// Puts a row right before a sibling; nullopt when it is there already. Throws StoreError when the
// target is no sibling of the row.
std::optional<SiblingOrder> moveSiblingBefore(store::Store &store, const QString &treeTable, int child, int beforeChild);

} // namespace ecat::editing
