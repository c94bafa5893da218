/*
 * Presents TreeData as a Qt item model. Each index carries an encoded index into the tree's rows
 * as its internal id, and its row number is that row's position among its siblings. index, parent
 * and rowCount translate between the two through childrenOf, parentIndexOf and
 * positionAmongSiblings, while isLinked keeps rows removed from the tree out of navigation. The
 * edit methods change the tree in place and emit insert, remove, data and layout signals; only
 * setTree resets. Display settings change only texts and colours and trigger a repaint.
 */
#include "browser/catalog_tree_model.h"

#include <QLocale>
#include <cmath>

namespace ecat::browser {

namespace {
// Internal ids are row indexes + 1 (so that 0 never names a row) times an odd constant. Views
// keep expanded rows in hashes keyed by the index, whose hash adds the internal id unmixed:
// ids of neighbouring rows would fill one long run of buckets, and collapsing a large tree
// took seconds.
constexpr quintptr kIdFactor = quintptr(0x9E3779B97F4A7C15ULL) | 1;
// For an odd number, the number is its own inverse in the low three bits. Six doublings reach well
// past 64 bits, and the static_assert checks the product.
constexpr quintptr inverseOf(quintptr odd)
{
    quintptr inverse = odd; // Newton's iteration doubles the correct low bits each step
    for (int i = 0; i < 6; ++i)
        inverse *= 2 - odd * inverse;
    return inverse;
}
constexpr quintptr kIdInverse = inverseOf(kIdFactor);
static_assert(kIdFactor * kIdInverse == 1);

// Example: row index 0 gives kIdFactor × 1, never 0. rowOf multiplies that by kIdInverse to get 1
// and subtracts 1 to give back 0. An invalid index gives −1.
quintptr idOf(int rowIndex) { return (quintptr(rowIndex) + 1) * kIdFactor; }
int rowOf(const QModelIndex &index) { return index.isValid() ? int(index.internalId() * kIdInverse) - 1 : -1; }
} // namespace

CatalogTreeModel::CatalogTreeModel(QObject *parent) : QAbstractItemModel(parent) {}

void CatalogTreeModel::setTree(TreeData tree)
{
    // A full reset, so views drop their expanded rows and current row; the edit methods below
    // avoid this.
    beginResetModel();
    m_tree = std::move(tree);
    endResetModel();
}

void CatalogTreeModel::setLanguage(resources::UiLanguage language)
{
    m_language = language;
    refreshAll();
}

void CatalogTreeModel::setNomenclator(bool on)
{
    m_nomenclator = on;
    refreshAll();
}

void CatalogTreeModel::setLknHighlight(bool on)
{
    m_lkn = on;
    refreshAll();
}

void CatalogTreeModel::setHeaders(const QStringList &headers)
{
    m_headers = headers;
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

void CatalogTreeModel::setOrder(int rowIndex, bool marked, const QVariant &quantity)
{
    // Row indexes outside rows() are ignored.
    if (rowIndex < 0 || rowIndex >= m_tree.rows().size())
        return;
    m_tree.setOrder(rowIndex, marked, quantity);
    // Only this row's cells are repainted. If the row has no place in the tree, indexOfChild is
    // invalid and nothing is emitted.
    const int child = m_tree.rows()[rowIndex].child;
    const QModelIndex first = indexOfChild(child, NameColumn);
    if (first.isValid())
        Q_EMIT dataChanged(first, indexOfChild(child, ColumnCount - 1));
}

void CatalogTreeModel::clearOrders()
{
    for (int row = 0; row < m_tree.rows().size(); ++row) {
        const TreeRow &r = m_tree.rows()[row];
        // Rows with a mark or a nonzero quantity are cleared; a null quantity counts as none.
        if (r.gzak || (!r.kzak.isNull() && r.kzak.toDouble() != 0))
            m_tree.setOrder(row, false, 0.0);
    }
    refreshAll();
}

void CatalogTreeModel::refreshAll()
{
    // Views repaint what they show; nothing they cache depends on these texts or colours.
    const int roots = rowCount();
    // An empty tree emits nothing.
    if (roots > 0)
        Q_EMIT dataChanged(index(0, 0), index(roots - 1, ColumnCount - 1));
}

QModelIndex CatalogTreeModel::insertTreeRow(const TreeRow &row)
{
    // An invalid index is returned when the Child is already present or the named parent is
    // missing; a parent of −1 makes a root.
    if (m_tree.indexOf(row.child) >= 0 || (row.parent != -1 && m_tree.indexOf(row.parent) < 0))
        return {};
    const QModelIndex parentIndex = row.parent == -1 ? QModelIndex() : indexOfChild(row.parent);
    // The position is taken before insertRow, so that beginInsertRows can tell views where the row
    // will appear.
    const int position = m_tree.insertPosition(row);
    beginInsertRows(parentIndex, position, position);
    m_tree.insertRow(row);
    endInsertRows();
    return indexOfChild(row.child);
}

void CatalogTreeModel::removeTreeRows(const QVector<int> &children)
{
    for (int child : children) {
        // Each child is looked up after the previous removals, so a child already taken with an
        // earlier subtree gives −1 and is skipped.
        const int row = m_tree.indexOf(child);
        if (row < 0)
            continue;
        const int parentChild = m_tree.rows()[row].parent;
        const QModelIndex parentIndex = parentChild == -1 ? QModelIndex() : indexOfChild(parentChild);
        // The position is read while the row is still in place, before removeSubtree runs.
        const int position = m_tree.positionAmongSiblings(row);
        beginRemoveRows(parentIndex, position, position);
        m_tree.removeSubtree(child);
        endRemoveRows();
    }
}

void CatalogTreeModel::updateTreeRows(const QVector<TreeRow> &rows)
{
    QVector<int> resort;
    for (const TreeRow &row : rows) {
        const int index = m_tree.indexOf(row.child);
        if (index < 0)
            continue;
        // Each parent is listed once, and its siblings are re-sorted only after all rows are
        // updated; dataChanged goes out first at each row's old place.
        if (m_tree.updateRow(row) && !resort.contains(m_tree.rows()[index].parent))
            resort.append(m_tree.rows()[index].parent);
        Q_EMIT dataChanged(indexOfChild(row.child, NameColumn), indexOfChild(row.child, ColumnCount - 1));
    }
    for (int parentChild : resort)
        reorderSiblings(parentChild, m_tree.sortedChildren(parentChild));
}

void CatalogTreeModel::setSiblingOrder(int parentChild, const QVector<int> &childrenInOrder)
{
    if (parentChild != -1 && m_tree.indexOf(parentChild) < 0)
        return;
    QVector<int> rows;
    rows.reserve(childrenInOrder.size());
    // Children not present in the tree are dropped from the order.
    for (int child : childrenInOrder)
        if (const int row = m_tree.indexOf(child); row >= 0)
            rows.append(row);
    reorderSiblings(parentChild, rows);
    const QVector<int> &ordered = m_tree.childrenOf(parentChild);
    // SortPoz is renumbered from the resulting order. For example, children shown as C, A, B get
    // 0, 1, 2, including those that followed unlisted.
    for (int i = 0; i < ordered.size(); ++i)
        m_tree.setSortPoz(ordered[i], i);
    if (!ordered.isEmpty()) {
        const QModelIndex parentIndex = parentChild == -1 ? QModelIndex() : indexOfChild(parentChild);
        Q_EMIT dataChanged(index(0, 0, parentIndex), index(int(ordered.size()) - 1, ColumnCount - 1, parentIndex));
    }
}

bool CatalogTreeModel::isLinked(int row) const
{
    // A row counts as linked only when looking up its own Child finds this same row; out-of-range
    // numbers, such as −1, are not linked.
    return row >= 0 && row < m_tree.rows().size() && m_tree.indexOf(m_tree.rows()[row].child) == row;
}

void CatalogTreeModel::setSortPositions(const QHash<int, int> &sortPozByChild)
{
    for (auto it = sortPozByChild.cbegin(); it != sortPozByChild.cend(); ++it) {
        const int row = m_tree.indexOf(it.key());
        if (row >= 0)
            m_tree.setSortPoz(row, it.value());
    }
    // A renumbering follows the order shown, so this finds nothing unless the store and the
    // tree had come apart.
    QVector<int> parents{-1};
    // The parents to check are every row that has children, in display order, plus −1 for the
    // roots; only those whose sorted order differs are moved.
    for (const TreeData::Visit &visit : m_tree.displayOrder())
        if (m_tree.hasChildren(visit.row))
            parents.append(m_tree.rows()[visit.row].child);
    for (int parentChild : parents)
        if (m_tree.sortedChildren(parentChild) != m_tree.childrenOf(parentChild))
            reorderSiblings(parentChild, m_tree.sortedChildren(parentChild));
}

void CatalogTreeModel::reorderSiblings(int parentChild, const QVector<int> &rowsInOrder)
{
    // Only the siblings' row numbers change; their internal ids (row indexes) and everything
    // under them stay, so only persistent indexes on the siblings themselves are moved.
    const QModelIndex parentIndex = parentChild == -1 ? QModelIndex() : indexOfChild(parentChild);
    // The hint names the parent so that views can limit the relayout; for the roots the list stays
    // empty.
    QList<QPersistentModelIndex> parents;
    if (parentIndex.isValid())
        parents.append(QPersistentModelIndex(parentIndex));
    Q_EMIT layoutAboutToBeChanged(parents, QAbstractItemModel::VerticalSortHint);
    QModelIndexList from;
    // Every persistent index, in any column, that sits on a linked child of this parent is
    // collected before the order changes.
    for (const QModelIndex &index : persistentIndexList()) {
        const int row = rowOf(index);
        if (isLinked(row) && m_tree.rows()[row].parent == parentChild)
            from.append(index);
    }
    m_tree.setChildOrder(parentChild, rowsInOrder);
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex &index : from) {
        const int row = rowOf(index);
        // Each index keeps its column and internal id and takes its new row number from the new
        // order.
        to.append(createIndex(m_tree.positionAmongSiblings(row), index.column(), idOf(row)));
    }
    changePersistentIndexList(from, to);
    Q_EMIT layoutChanged(parents, QAbstractItemModel::VerticalSortHint);
}

QModelIndex CatalogTreeModel::indexOfChild(int child, int column) const
{
    // An unknown Child gives an invalid index.
    const int row = m_tree.indexOf(child);
    if (row < 0)
        return {};
    return createIndex(m_tree.positionAmongSiblings(row), column, idOf(row));
}

int CatalogTreeModel::childAt(const QModelIndex &index) const
{
    const int row = rowOf(index);
    return row < 0 ? -1 : m_tree.rows()[row].child;
}

int CatalogTreeModel::rowIndexAt(const QModelIndex &index) const { return rowOf(index); }

QModelIndex CatalogTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column < 0 || column >= ColumnCount || row < 0)
        return {};
    // A parent index left over from a removed row has no children.
    if (parent.isValid() && !isLinked(rowOf(parent)))
        return {};
    const int parentChild = parent.isValid() ? m_tree.rows()[rowOf(parent)].child : -1;
    const QVector<int> &children = m_tree.childrenOf(parentChild);
    if (row >= children.size())
        return {};
    // The id encodes the row index itself, so it stays the same when siblings move.
    return createIndex(row, column, idOf(children[row]));
}

QModelIndex CatalogTreeModel::parent(const QModelIndex &index) const
{
    const int row = rowOf(index);
    if (row < 0)
        return {};
    // A root's parent is the invalid index.
    const int parentRow = m_tree.parentIndexOf(row);
    if (parentRow < 0)
        return {};
    // Parents are always given in column 0.
    return createIndex(m_tree.positionAmongSiblings(parentRow), 0, idOf(parentRow));
}

int CatalogTreeModel::rowCount(const QModelIndex &parent) const
{
    // Only column 0 has children.
    if (parent.isValid() && parent.column() != 0)
        return 0;
    if (!parent.isValid())
        return int(m_tree.childrenOf(-1).size());
    const int row = rowOf(parent);
    return isLinked(row) && m_tree.hasChildren(row) ? int(m_tree.childrenOf(m_tree.rows()[row].child).size()) : 0;
}

int CatalogTreeModel::columnCount(const QModelIndex &) const { return ColumnCount; }

bool CatalogTreeModel::hasChildren(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return !m_tree.childrenOf(-1).isEmpty();
    return parent.column() == 0 && isLinked(rowOf(parent)) && m_tree.hasChildren(rowOf(parent));
}

QString CatalogTreeModel::nameText(const TreeRow &row) const
{
    const bool english = m_language == resources::UiLanguage::English;
    const QString name = english ? row.nameSysEn : row.nameSys;
    const QString designation = english ? row.oboznEn : row.obozn;
    // A designation of "_" or an empty one is left out. Example: name Pump with designation X-1
    // gives "Pump  X-1".
    if (m_nomenclator && designation != QLatin1String("_") && !designation.isEmpty())
        return name + QStringLiteral("  ") + designation;
    return name;
}

QVariant CatalogTreeModel::data(const QModelIndex &index, int role) const
{
    const int rowIndex = rowOf(index);
    if (rowIndex < 0)
        return {};
    const TreeRow &row = m_tree.rows()[rowIndex];
    switch (role) {
    case Qt::DisplayRole:
        if (index.column() == NameColumn)
            return nameText(row);
        if (index.column() == QuantityColumn)
            return quantityText(row);
        return {};
    case Qt::EditRole:
        return index.column() == QuantityColumn ? QVariant(quantityText(row)) : QVariant();
    case Qt::TextAlignmentRole:
        return index.column() == QuantityColumn ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    case Qt::ToolTipRole:
        return index.column() == NameColumn ? QVariant(nameText(row)) : QVariant();
    case Qt::CheckStateRole:
        return index.column() == MarkColumn ? QVariant(row.gzak ? Qt::Checked : Qt::Unchecked) : QVariant();
    case Qt::BackgroundRole:
        // When turned on, the LKN colour wins over the marked colour.
        if (m_lkn && !row.lkn.isEmpty())
            return kLknColour;
        if (row.gzak)
            return kMarkedColour;
        return {};
    case ChildRole: return row.child;
    case RowIndexRole: return rowIndex;
    case MarkedRole: return row.gzak;
    default: return {};
    }
}

QString CatalogTreeModel::quantityText(const TreeRow &row) const
{
    const double value = row.kzak.toDouble();
    // Null, zero, infinite and NaN quantities show as empty. Example: 2.50 shows as 2.5, and as
    // 2,5 in Russian.
    if (row.kzak.isNull() || value == 0 || !std::isfinite(value))
        return {};
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (m_language == resources::UiLanguage::Russian)
        text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

bool CatalogTreeModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const int rowIndex = rowOf(index);
    // Only the quantity column in the edit role is accepted, and only with a handler set. setData
    // stores nothing itself and returns the handler's answer.
    if (rowIndex < 0 || index.column() != QuantityColumn || role != Qt::EditRole || !m_quantityEdit)
        return false;
    return m_quantityEdit(rowIndex, value.toString());
}

Qt::ItemFlags CatalogTreeModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractItemModel::flags(index);
    if (index.isValid() && index.column() == QuantityColumn && m_quantityEdit)
        flags |= Qt::ItemIsEditable;
    // Told for the rows without children as long as they have none, so that a view expanding
    // everything keeps an expanded state only for the rows that have something to show.
    const int row = rowOf(index);
    if (isLinked(row) && !m_tree.hasChildren(row))
        flags |= Qt::ItemNeverHasChildren;
    return flags;
}

QVariant CatalogTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Sections beyond the list of headers have no text.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_headers.size())
        return m_headers.at(section);
    return {};
}

QString NodePath(const TreeData &tree, int rowIndex, resources::UiLanguage language)
{
    QString path;
    // The walk is bounded by the number of rows, so it ends even if parent links form a cycle.
    int guard = int(tree.rows().size());
    for (int row = rowIndex; row >= 0 && guard-- > 0; row = tree.parentIndexOf(row)) {
        const TreeRow &r = tree.rows()[row];
        if (tree.hasChildren(row))
            path.prepend(QLatin1Char('\\'));
        // Names are prepended while climbing, so the starting row ends up last.
        path.prepend(language == resources::UiLanguage::English ? r.nameSysEn : r.nameSys);
    }
    return path;
}

} // namespace ecat::browser
