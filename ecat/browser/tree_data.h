#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <vector>

class QSqlQuery;

namespace ecat::store {
class RowReader;
class Store;
}

namespace ecat::browser {

// One row of a catalog's tree table, as the browser shows it.
struct TreeRow {
    int child = 0;
    int parent = -1;
    QString nameSys;
    QString obozn;
    QString fnn;
    QString kol;
    bool gzak = false;
    QVariant kzak; // float or null
    QString pozT;
    QString pozTEn;
    QString nameSysEn;
    QString oboznEn;
    QVariant sortPoz; // integer or null
    QString lkn;
};

// The tree table's columns that a TreeRow holds, in the order readTreeRow expects them.
QString treeRowColumns();
// A row of a query that selected treeRowColumns(); a null Parent reads as -1 (a top-level row).
TreeRow readTreeRow(const QSqlQuery &query);

// What linking a tree reads of a row: its Child, its Parent and its SortPoz.
struct TreePlace {
    int child = 0;
    int parent = -1;
    bool withoutSortPoz = true;
    int sortPoz = 0;
};

// The whole tree of a catalog, loaded by one query and linked in memory: children of -1 are
// the roots, siblings in ascending SortPoz (rows without one first, then by Child). Only rows
// reachable from the roots are linked, each once, so every walk over the tree ends: rows in a
// cycle of Parent links, rows under a missing parent and repeated Child numbers are left out
// and counted, and so are rows whose Child or Parent is empty or not a whole number.
class TreeData {
public:
    static TreeData load(store::Store &store, const QString &treeTable);
    static TreeData fromRows(QVector<TreeRow> rows);

    const QVector<TreeRow> &rows() const { return m_rows; }
    // Indexes into rows() of the children of a row (-1: the roots), in display order.
    const QVector<int> &childrenOf(int parentChild) const;
    // Index into rows() of the row with this Child, or -1.
    int indexOf(int child) const { return m_indexByChild.value(child, -1); }
    // Place of a row among its siblings in display order.
    int positionAmongSiblings(int row) const { return m_siblingPosition.value(row, 0); }
    // Index into rows() of a row's parent, or -1 for a top-level row.
    int parentIndexOf(int row) const { return m_rows[row].parent == -1 ? -1 : indexOf(m_rows[row].parent); }
    bool hasChildren(int row) const { return m_children.contains(m_rows[row].child) && m_rows[row].child != -1; }
    // Changes one row's order mark and quantity in memory (after the store has been updated).
    void setOrder(int row, bool marked, const QVariant &quantity);

    // Edits after the store has them. Row indexes stay valid for the life of the data: a removed
    // row keeps its slot in rows() but is no longer linked (indexOf gives -1), so model indexes,
    // which carry the row index, never come to name another row.

    // Where a new row would go among its parent's children.
    int insertPosition(const TreeRow &row) const;
    // Links a new row under its parent (which must be linked, or -1) at insertPosition; its
    // Child must not be linked yet. Returns its index into rows().
    int insertRow(TreeRow row);
    // Unlinks a linked row with its whole subtree; returns the Child numbers unlinked.
    QVector<int> removeSubtree(int child);
    // New values for a linked row; its Child and Parent stay. True when the sibling order may
    // have changed (SortPoz differs), so that the caller re-sorts the siblings.
    bool updateRow(const TreeRow &row);
    // The parent's children in the order of their SortPoz (the loading order).
    QVector<int> sortedChildren(int parentChild) const;
    // Puts the parent's children in this order: the listed rows first (rows that are not its
    // children are ignored), the rest after them as they were.
    void setChildOrder(int parentChild, const QVector<int> &rowsInOrder);
    // Gives a row a new SortPoz in memory without moving it.
    void setSortPoz(int row, const QVariant &sortPoz) { m_rows[row].sortPoz = sortPoz; }

    // Rows left out because no chain of parents leads from them to the top level.
    int unreachableRows() const { return m_unreachable; }
    // Rows left out because their Child or Parent is empty or not a whole number.
    int rowsWithoutNumber() const { return m_withoutNumber; }

    struct Visit { int row; int depth; };
    // Every row reachable from the roots, depth first in display order.
    QVector<Visit> displayOrder() const;

private:
    friend class TreePlaces;
    void renumberSiblings(int parentChild, int from = 0);
    // Links rows whose places these are (one a row, in the same order); without lookups, only
    // the children of each row and the rows left out are kept (enough for displayOrder).
    void link(const std::vector<TreePlace> &places, bool lookups);

    QVector<TreeRow> m_rows;
    QHash<int, int> m_indexByChild;
    QHash<int, QVector<int>> m_children;
    QVector<int> m_siblingPosition;
    int m_unreachable = 0;
    int m_withoutNumber = 0;
};

// The same tree with no texts in its rows, for a caller that keeps them its own way (a listing
// of a large tree, which must not hold a TreeRow a row): `columns` (a list of the tree table's
// columns) are read beside Child, Parent and SortPoz, from the reader's column 3 on, and `take`
// is given each row kept, with its index into places().
class TreePlaces {
public:
    static TreePlaces load(store::Store &store, const QString &treeTable, const QString &columns,
                           const std::function<void(const store::RowReader &, int)> &take);

    const std::vector<TreePlace> &places() const { return m_places; }
    // Every row reachable from the roots, depth first in display order, as TreeData gives it.
    QVector<TreeData::Visit> displayOrder() const;
    int unreachableRows() const { return m_links.m_unreachable; }
    int rowsWithoutNumber() const { return m_links.m_withoutNumber; }

private:
    std::vector<TreePlace> m_places;
    TreeData m_links; // its rows stay empty
};

// The lines that tell the user which rows of a tree were left out (none for a sound tree).
QStringList treeProblems(const TreeData &tree, bool english);
QStringList treeProblems(const TreePlaces &tree, bool english);

} // namespace ecat::browser
