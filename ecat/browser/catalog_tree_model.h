#pragma once

#include "resources/ui_text.h"
#include "browser/tree_data.h"

#include <QAbstractItemModel>
#include <QColor>
#include <functional>

namespace ecat::browser {

// The structure tree of the open catalog for the tree view: the name column, the order
// quantity and the order mark, with the colours and texts of the cell painting rules.
class CatalogTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Column { NameColumn = 0, QuantityColumn = 1, MarkColumn = 2, ColumnCount = 3 };
    enum Role { ChildRole = Qt::UserRole + 1, RowIndexRole, MarkedRole };

    static inline const QColor kMarkedColour{96, 141, 255};
    static inline const QColor kLknColour{250, 152, 207};

    explicit CatalogTreeModel(QObject *parent = nullptr);

    void setTree(TreeData tree);
    const TreeData &tree() const { return m_tree; }
    void setLanguage(resources::UiLanguage language);
    void setNomenclator(bool on);   // name + two spaces + designation
    void setLknHighlight(bool on);  // rows with an LKN code in their own colour
    void setHeaders(const QStringList &headers);

    // Shows a row's new order mark and quantity once the store has them; nothing is reloaded.
    void setOrder(int rowIndex, bool marked, const QVariant &quantity);
    // Shows every row without a mark or a quantity.
    void clearOrders();
    // Who stores a quantity typed into the quantity column; true when it was taken. Without
    // one the column cannot be edited.
    using QuantityEdit = std::function<bool(int rowIndex, const QString &text)>;
    void setQuantityEdit(QuantityEdit edit) { m_quantityEdit = std::move(edit); }

    // Edits shown in place once the store has them: rows inserted, removed, changed or put in a
    // new order, never a reset, so that views keep their expanded rows and current row.
    // A new row under its parent (a linked row, or -1) at its place among the siblings.
    QModelIndex insertTreeRow(const TreeRow &row);
    // These rows with their subtrees; numbers that are not shown (or are already gone with an
    // ancestor) are passed over.
    void removeTreeRows(const QVector<int> &children);
    // New values for shown rows, found by Child (Parent stays); siblings re-sorted when a
    // SortPoz changed.
    void updateTreeRows(const QVector<TreeRow> &rows);
    // The parent's children (-1: the roots) in this order, taking SortPoz 0, 1, 2… as a
    // reorder stores them; children not listed follow in their order.
    void setSiblingOrder(int parentChild, const QVector<int> &childrenInOrder);
    // New SortPoz values by Child after a renumbering of the whole tree; siblings whose order
    // they change are re-sorted.
    void setSortPositions(const QHash<int, int> &sortPozByChild);

    QModelIndex indexOfChild(int child, int column = NameColumn) const;
    int childAt(const QModelIndex &index) const;
    int rowIndexAt(const QModelIndex &index) const; // into tree().rows(), -1 for none

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The text of the name column for a row, as the painting rules make it.
    QString nameText(const TreeRow &row) const;
    // The quantity column's text: the shortest decimal, with a comma in the Russian interface;
    // empty for 0 and for none.
    QString quantityText(const TreeRow &row) const;

private:
    void refreshAll();
    // Moves the parent's children into a new order, keeping persistent indexes on their rows.
    void reorderSiblings(int parentChild, const QVector<int> &rowsInOrder);
    // A removed row keeps its index into rows() but no longer has a place in the tree.
    bool isLinked(int row) const;

    TreeData m_tree;
    resources::UiLanguage m_language = resources::UiLanguage::Russian;
    bool m_nomenclator = false;
    bool m_lkn = false;
    QStringList m_headers;
    QuantityEdit m_quantityEdit;
};

// The status line path of a row: names from the root down, each name of a node with children
// followed by "\" (A\B\C for a leaf C, A\B\C\ when C has children).
QString NodePath(const TreeData &tree, int rowIndex, resources::UiLanguage language = resources::UiLanguage::Russian);

} // namespace ecat::browser
