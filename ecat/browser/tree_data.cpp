#include "browser/tree_data.h"

#include "store/catalog_schema.h"
#include "store/store.h"

#include <QSqlQuery>
#include <algorithm>
#include <limits>
#include <optional>

namespace ecat::browser {

namespace {

// A whole number as the tree stores it; a null, a text or a fraction is none.
std::optional<int> wholeNumber(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok);
    if (!ok || number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return std::nullopt;
    if (value.typeId() == QMetaType::Double && double(number) != value.toDouble())
        return std::nullopt;
    return int(number);
}

// Display order of siblings: rows without SortPoz first, then by SortPoz, then by Child.
bool displaysBefore(const TreeRow &a, const TreeRow &b)
{
    const bool aNull = a.sortPoz.isNull();
    const bool bNull = b.sortPoz.isNull();
    if (aNull != bNull)
        return aNull;
    if (!aNull) {
        const int sa = a.sortPoz.toInt();
        const int sb = b.sortPoz.toInt();
        if (sa != sb)
            return sa < sb;
    }
    return a.child < b.child;
}

} // namespace

QString treeRowColumns()
{
    return QStringLiteral("Child, Parent, NameSys, Obozn, FNN, Kol, GZak, KZak, PozT, PozTEn, NameSysEn, OboznEn, SortPoz, LKN");
}

TreeRow readTreeRow(const QSqlQuery &q)
{
    TreeRow r;
    r.child = q.value(0).toInt();
    r.parent = q.value(1).isNull() ? -1 : q.value(1).toInt();
    r.nameSys = q.value(2).toString();
    r.obozn = q.value(3).toString();
    r.fnn = q.value(4).toString();
    r.kol = q.value(5).toString();
    r.gzak = q.value(6).toBool();
    r.kzak = q.value(7);
    r.pozT = q.value(8).toString();
    r.pozTEn = q.value(9).toString();
    r.nameSysEn = q.value(10).toString();
    r.oboznEn = q.value(11).toString();
    r.sortPoz = q.value(12);
    r.lkn = q.value(13).toString();
    return r;
}

TreeData TreeData::load(store::Store &store, const QString &treeTable)
{
    const QString table = store::quoteIdentifier(schema::checkedCatalogTableName(treeTable));
    QSqlQuery q = store.exec(QStringLiteral("SELECT %1 FROM %2").arg(treeRowColumns())
                                 .arg(table));
    QVector<TreeRow> rows;
    int withoutNumber = 0;
    while (q.next()) {
        const std::optional<int> child = wholeNumber(q.value(0));
        const std::optional<int> parent = q.value(1).isNull() ? std::optional<int>(-1) : wholeNumber(q.value(1));
        if (!child || !parent) {
            ++withoutNumber;
            continue;
        }
        TreeRow r = readTreeRow(q);
        r.child = *child;
        r.parent = *parent;
        rows.append(std::move(r));
    }
    TreeData data = fromRows(std::move(rows));
    data.m_withoutNumber = withoutNumber;
    return data;
}

TreeData TreeData::fromRows(QVector<TreeRow> rows)
{
    TreeData data;
    data.m_rows = std::move(rows);
    const QVector<TreeRow> &all = data.m_rows;

    // Rows by their parent's number; the first row of each Child number is the one linked.
    QHash<int, QVector<int>> byParent;
    QHash<int, int> firstOfNumber;
    byParent.reserve(all.size());
    firstOfNumber.reserve(all.size());
    for (int i = 0; i < all.size(); ++i) {
        byParent[all[i].parent].append(i);
        if (!firstOfNumber.contains(all[i].child))
            firstOfNumber.insert(all[i].child, i);
    }

    // Linked breadth first from the top level: each row once, never through a repeated number.
    data.m_indexByChild.reserve(all.size());
    QVector<int> queue = byParent.value(-1);
    for (qsizetype at = 0; at < queue.size(); ++at) {
        const int row = queue[at];
        const int number = all[row].child;
        if (number == -1 || firstOfNumber.value(number) != row || data.m_indexByChild.contains(number))
            continue;
        data.m_indexByChild.insert(number, row);
        data.m_children[all[row].parent].append(row);
        queue += byParent.value(number);
    }
    data.m_unreachable = int(all.size() - data.m_indexByChild.size());

    const auto &r = data.m_rows;
    for (auto it = data.m_children.begin(); it != data.m_children.end(); ++it) {
        std::sort(it->begin(), it->end(), [&r](int a, int b) { return displaysBefore(r[a], r[b]); });
    }
    data.m_siblingPosition.resize(all.size());
    for (auto it = data.m_children.cbegin(); it != data.m_children.cend(); ++it)
        for (int i = 0; i < it->size(); ++i)
            data.m_siblingPosition[(*it)[i]] = i;
    return data;
}

void TreeData::setOrder(int row, bool marked, const QVariant &quantity)
{
    m_rows[row].gzak = marked;
    m_rows[row].kzak = quantity;
}

int TreeData::insertPosition(const TreeRow &row) const
{
    const QVector<int> &siblings = childrenOf(row.parent);
    const auto at = std::upper_bound(siblings.cbegin(), siblings.cend(), row,
                                     [this](const TreeRow &r, int sibling) { return displaysBefore(r, m_rows[sibling]); });
    return int(at - siblings.cbegin());
}

int TreeData::insertRow(TreeRow row)
{
    const int position = insertPosition(row);
    const int index = int(m_rows.size());
    const int parentChild = row.parent;
    m_indexByChild.insert(row.child, index);
    m_rows.append(std::move(row));
    m_siblingPosition.append(position);
    m_children[parentChild].insert(position, index);
    renumberSiblings(parentChild, position + 1);
    return index;
}

QVector<int> TreeData::removeSubtree(int child)
{
    QVector<int> removed;
    const int top = indexOf(child);
    if (top < 0)
        return removed;
    const int parentChild = m_rows[top].parent;
    const int position = m_siblingPosition[top];
    auto siblings = m_children.find(parentChild);
    siblings->removeAt(position);
    if (siblings->isEmpty())
        m_children.erase(siblings);
    else
        renumberSiblings(parentChild, position);

    // Breadth first over the linked children; every row is linked once, so this ends.
    removed.append(child);
    for (qsizetype at = 0; at < removed.size(); ++at) {
        const int number = removed[at];
        m_indexByChild.remove(number);
        const auto kids = m_children.constFind(number);
        if (kids == m_children.cend())
            continue;
        for (int row : *kids)
            removed.append(m_rows[row].child);
        m_children.erase(kids);
    }
    return removed;
}

bool TreeData::updateRow(const TreeRow &row)
{
    const int index = indexOf(row.child);
    if (index < 0)
        return false;
    TreeRow &target = m_rows[index];
    const bool moved = target.sortPoz != row.sortPoz;
    const int parentChild = target.parent;
    target = row;
    target.parent = parentChild;
    return moved;
}

QVector<int> TreeData::sortedChildren(int parentChild) const
{
    QVector<int> rows = childrenOf(parentChild);
    std::stable_sort(rows.begin(), rows.end(), [this](int a, int b) { return displaysBefore(m_rows[a], m_rows[b]); });
    return rows;
}

void TreeData::setChildOrder(int parentChild, const QVector<int> &rowsInOrder)
{
    const auto it = m_children.find(parentChild);
    if (it == m_children.end())
        return;
    QVector<int> order;
    order.reserve(it->size());
    QVector<bool> taken(it->size(), false);
    for (int row : rowsInOrder) {
        if (row < 0 || row >= m_rows.size() || indexOf(m_rows[row].child) != row || m_rows[row].parent != parentChild)
            continue;
        const int position = m_siblingPosition[row];
        if (taken[position])
            continue;
        taken[position] = true;
        order.append(row);
    }
    for (int position = 0; position < it->size(); ++position)
        if (!taken[position])
            order.append((*it)[position]);
    *it = std::move(order);
    renumberSiblings(parentChild);
}

void TreeData::renumberSiblings(int parentChild, int from)
{
    const QVector<int> &siblings = childrenOf(parentChild);
    for (int i = from; i < siblings.size(); ++i)
        m_siblingPosition[siblings[i]] = i;
}

const QVector<int> &TreeData::childrenOf(int parentChild) const
{
    static const QVector<int> none;
    const auto it = m_children.constFind(parentChild);
    return it == m_children.cend() ? none : *it;
}

QVector<TreeData::Visit> TreeData::displayOrder() const
{
    QVector<Visit> order;
    order.reserve(m_rows.size());
    QVector<bool> seen(m_rows.size(), false);
    // Explicit stack: a deep or cyclic tree must not exhaust the call stack.
    QVector<Visit> stack;
    const QVector<int> &roots = childrenOf(-1);
    for (auto it = roots.crbegin(); it != roots.crend(); ++it)
        stack.append({*it, 0});
    while (!stack.isEmpty()) {
        const Visit v = stack.takeLast();
        if (seen[v.row])
            continue;
        seen[v.row] = true;
        order.append(v);
        const QVector<int> &kids = childrenOf(m_rows[v.row].child);
        for (auto it = kids.crbegin(); it != kids.crend(); ++it)
            if (!seen[*it] && m_rows[*it].child != -1)
                stack.append({*it, v.depth + 1});
    }
    return order;
}

QStringList treeProblems(const TreeData &tree, bool english)
{
    QStringList lines;
    if (tree.rowsWithoutNumber() > 0)
        lines << (english ? QStringLiteral("%1 rows have a Child or Parent that is empty or not a number")
                          : QStringLiteral("Строк дерева с пустым или нечисловым Child или Parent: %1"))
                         .arg(tree.rowsWithoutNumber());
    if (tree.unreachableRows() > 0)
        lines << (english ? QStringLiteral("%1 rows are not reachable from the top level")
                          : QStringLiteral("Строк дерева, недостижимых с верхнего уровня: %1"))
                         .arg(tree.unreachableRows());
    return lines;
}

} // namespace ecat::browser
