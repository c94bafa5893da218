#include "browser/tree_data.h"

#include "store/catalog_schema.h"
#include "store/row_reader.h"
#include "store/store.h"

#include <QSqlQuery>
#include <algorithm>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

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

std::optional<int> wholeNumber(const store::RowReader &reader, int column)
{
    if (reader.type(column) != store::RowReader::Type::Integer)
        return wholeNumber(reader.value(column));
    const qint64 number = reader.integer(column);
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(number);
}

// Child and Parent of a row, or nothing when either is not a whole number (a null Parent is -1).
std::optional<std::pair<int, int>> placeOf(const store::RowReader &reader)
{
    const std::optional<int> child = wholeNumber(reader, 0);
    const std::optional<int> parent = reader.isNull(1) ? std::optional<int>(-1) : wholeNumber(reader, 1);
    if (!child || !parent)
        return std::nullopt;
    return std::pair{*child, *parent};
}

// The rows of a table, to reserve them up front: growing a vector of 100,000 rows moved them
// over and over.
qsizetype rowCountOf(store::Store &store, const QString &quotedTable)
{
    store::RowReader count(store, QStringLiteral("SELECT COUNT(*) FROM %1").arg(quotedTable));
    return count.next() ? qsizetype(count.integer(0)) : 0;
}

// Texts that repeat from row to row (names of standard parts, quantities, codes) decoded once:
// a small table of the last text per slot, found by a hash of the bytes and checked whole, so
// that a repeated text shares its string instead of taking a new one.
class RepeatedTexts {
public:
    QString text(const store::RowReader &reader, int column)
    {
        const QByteArrayView bytes = reader.textBytes(column);
        if (bytes.isEmpty() || bytes.size() > kLongest)
            return reader.text(column);
        quint32 hash = 2166136261u;
        for (const char c : bytes)
            hash = (hash ^ quint8(c)) * 16777619u;
        Entry &entry = m_entries[hash % kEntries];
        if (entry.bytes != bytes) {
            entry.bytes = bytes.toByteArray();
            entry.text = reader.text(column);
        }
        return entry.text;
    }

private:
    static constexpr int kEntries = 1021;
    static constexpr int kLongest = 120;
    struct Entry {
        QByteArray bytes;
        QString text;
    };
    std::vector<Entry> m_entries = std::vector<Entry>(kEntries);
};

// Every row reachable from the roots of linked rows, depth first in display order; childOf gives
// a row's Child.
template <typename ChildOf>
QVector<TreeData::Visit> walk(const TreeData &links, int count, const ChildOf &childOf)
{
    QVector<TreeData::Visit> order;
    order.reserve(count);
    std::vector<char> seen(count, 0);
    // Explicit stack: a deep or cyclic tree must not exhaust the call stack.
    QVector<TreeData::Visit> stack;
    const QVector<int> &roots = links.childrenOf(-1);
    for (auto it = roots.crbegin(); it != roots.crend(); ++it)
        stack.append({*it, 0});
    while (!stack.isEmpty()) {
        const TreeData::Visit v = stack.takeLast();
        if (seen[v.row])
            continue;
        seen[v.row] = 1;
        order.append(v);
        const QVector<int> &kids = links.childrenOf(childOf(v.row));
        for (auto it = kids.crbegin(); it != kids.crend(); ++it)
            if (!seen[*it] && childOf(*it) != -1)
                stack.append({*it, v.depth + 1});
    }
    return order;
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
    const QString table = schema::quotedCatalogTable(treeTable);
    // SQLite's own calls: a variant per value through Qt SQL cost more than reading the table.
    store::RowReader q(store, QStringLiteral("SELECT %1 FROM %2").arg(treeRowColumns(), table));
    QVector<TreeRow> rows;
    rows.reserve(rowCountOf(store, table));
    int withoutNumber = 0;
    RepeatedTexts repeated[6];
    while (q.next()) {
        const auto place = placeOf(q);
        if (!place) {
            ++withoutNumber;
            continue;
        }
        TreeRow &r = rows.emplace_back();
        r.child = place->first;
        r.parent = place->second;
        // Designations and item keys are mostly each a row's own; the rest repeat.
        r.nameSys = repeated[0].text(q, 2);
        r.obozn = q.text(3);
        r.fnn = q.text(4);
        r.kol = repeated[1].text(q, 5);
        r.gzak = q.boolean(6);
        r.kzak = q.value(7);
        r.pozT = repeated[2].text(q, 8);
        r.pozTEn = repeated[3].text(q, 9);
        r.nameSysEn = repeated[4].text(q, 10);
        r.oboznEn = q.text(11);
        r.sortPoz = q.value(12);
        r.lkn = repeated[5].text(q, 13);
    }
    TreeData data = fromRows(std::move(rows));
    data.m_withoutNumber = withoutNumber;
    return data;
}

TreePlaces TreePlaces::load(store::Store &store, const QString &treeTable, const QString &columns,
                            const std::function<void(const store::RowReader &, int)> &take)
{
    const QString table = schema::quotedCatalogTable(treeTable);
    store::RowReader q(store, QStringLiteral("SELECT Child, Parent, SortPoz, %1 FROM %2").arg(columns, table));
    TreePlaces tree;
    tree.m_places.reserve(size_t(rowCountOf(store, table)));
    int withoutNumber = 0;
    while (q.next()) {
        const auto place = placeOf(q);
        if (!place) {
            ++withoutNumber;
            continue;
        }
        const bool withoutSortPoz = q.isNull(2);
        tree.m_places.push_back({place->first, place->second, withoutSortPoz, withoutSortPoz ? 0 : q.value(2).toInt()});
        take(q, int(tree.m_places.size()) - 1);
    }
    tree.m_links.link(tree.m_places, false);
    tree.m_links.m_withoutNumber = withoutNumber;
    return tree;
}

QVector<TreeData::Visit> TreePlaces::displayOrder() const
{
    return walk(m_links, int(m_places.size()), [this](int row) { return m_places[row].child; });
}

TreeData TreeData::fromRows(QVector<TreeRow> rows)
{
    TreeData data;
    data.m_rows = std::move(rows);
    std::vector<TreePlace> places(data.m_rows.size());
    for (qsizetype i = 0; i < data.m_rows.size(); ++i) {
        const TreeRow &row = data.m_rows[i];
        const bool withoutSortPoz = row.sortPoz.isNull();
        places[i] = {row.child, row.parent, withoutSortPoz, withoutSortPoz ? 0 : row.sortPoz.toInt()};
    }
    data.link(places, true);
    return data;
}

void TreeData::link(const std::vector<TreePlace> &all, bool lookups)
{
    TreeData &data = *this;
    const int count = int(all.size());

    // Rows by their parent's number, in row order within one parent: sorted pairs, not a hash of
    // lists, since a large tree is loaded on every catalog opening.
    std::vector<std::pair<int, int>> byParent(count);
    for (int i = 0; i < count; ++i)
        byParent[i] = {all[i].parent, i};
    std::sort(byParent.begin(), byParent.end());

    // Where each parent's rows begin among them; a lookup in this small table stays in the cache
    // where a search of the pairs would not.
    QHash<int, int> rowsOfParent;
    for (int i = 0; i < count; ++i)
        if (i == 0 || byParent[i].first != byParent[i - 1].first)
            rowsOfParent.insert(byParent[i].first, i);

    // The first row of each Child number is the one linked. Rows in ascending Child, as a table
    // keyed by Child gives them, repeat no number.
    std::vector<char> first(count, 1);
    bool ascending = true;
    for (int i = 1; i < count && ascending; ++i)
        ascending = all[i - 1].child < all[i].child;
    if (!ascending) {
        QHash<int, int> firstOfNumber;
        firstOfNumber.reserve(count);
        for (int i = 0; i < count; ++i) {
            if (firstOfNumber.contains(all[i].child))
                first[i] = 0;
            else
                firstOfNumber.insert(all[i].child, i);
        }
    }

    // Linked breadth first from the top level, a parent's rows at a time: each row once, never
    // through a repeated number.
    std::vector<char> linked(count, 0);
    int linkedCount = 0;
    struct SortKey {
        bool withoutSortPoz;
        int sortPoz;
        int child;
        int row;
    };
    std::vector<SortKey> keyed;
    QVector<int> parents{-1};
    for (qsizetype at = 0; at < parents.size(); ++at) {
        const int parentNumber = parents[at];
        const auto group = rowsOfParent.constFind(parentNumber);
        if (group == rowsOfParent.cend())
            continue;
        QVector<int> kids;
        for (int i = *group; i < count && byParent[i].first == parentNumber; ++i) {
            const int row = byParent[i].second;
            const int number = all[row].child;
            if (number == -1 || !first[row] || linked[row])
                continue;
            linked[row] = 1;
            ++linkedCount;
            kids.append(row);
            parents.append(number);
        }
        if (kids.isEmpty())
            continue;
        if (kids.size() > 1) {
            // The order of displaysBefore, its keys read once a row rather than once a comparison.
            keyed.clear();
            for (int row : std::as_const(kids))
                keyed.push_back({all[row].withoutSortPoz, all[row].sortPoz, all[row].child, row});
            std::sort(keyed.begin(), keyed.end(), [](const SortKey &a, const SortKey &b) {
                if (a.withoutSortPoz != b.withoutSortPoz)
                    return a.withoutSortPoz;
                return a.sortPoz != b.sortPoz ? a.sortPoz < b.sortPoz : a.child < b.child;
            });
            for (qsizetype i = 0; i < kids.size(); ++i)
                kids[i] = keyed[i].row;
        }
        data.m_children.insert(parentNumber, std::move(kids));
    }
    data.m_unreachable = count - linkedCount;
    if (!lookups)
        return;
    data.m_indexByChild.reserve(linkedCount);
    for (int i = 0; i < count; ++i)
        if (linked[i])
            data.m_indexByChild.insert(all[i].child, i);

    data.m_siblingPosition.resize(count);
    for (auto it = data.m_children.cbegin(); it != data.m_children.cend(); ++it)
        for (int i = 0; i < it->size(); ++i)
            data.m_siblingPosition[(*it)[i]] = i;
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
    return walk(*this, int(m_rows.size()), [this](int row) { return m_rows[row].child; });
}

namespace {

QStringList problemLines(int withoutNumber, int unreachable, bool english)
{
    QStringList lines;
    if (withoutNumber > 0)
        lines << (english ? QStringLiteral("%1 rows have a Child or Parent that is empty or not a number")
                          : QStringLiteral("Строк дерева с пустым или нечисловым Child или Parent: %1"))
                         .arg(withoutNumber);
    if (unreachable > 0)
        lines << (english ? QStringLiteral("%1 rows are not reachable from the top level")
                          : QStringLiteral("Строк дерева, недостижимых с верхнего уровня: %1"))
                         .arg(unreachable);
    return lines;
}

} // namespace

QStringList treeProblems(const TreeData &tree, bool english)
{
    return problemLines(tree.rowsWithoutNumber(), tree.unreachableRows(), english);
}

QStringList treeProblems(const TreePlaces &tree, bool english)
{
    return problemLines(tree.rowsWithoutNumber(), tree.unreachableRows(), english);
}

} // namespace ecat::browser
