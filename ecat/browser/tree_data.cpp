#include "browser/tree_data.h"

#include "store/catalog_schema.h"
#include "store/store.h"

#include <QSqlQuery>
#include <algorithm>

namespace ecat::browser {

TreeData TreeData::load(store::Store &store, const QString &treeTable)
{
    const QString table = store::quoteIdentifier(schema::checkedCatalogTableName(treeTable));
    QSqlQuery q = store.exec(QStringLiteral("SELECT Child, Parent, NameSys, Obozn, FNN, Kol, GZak, KZak, PozT, PozTEn, "
                                            "NameSysEn, OboznEn, SortPoz, LKN FROM %1")
                                 .arg(table));
    QVector<TreeRow> rows;
    while (q.next()) {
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
        rows.append(std::move(r));
    }
    return fromRows(std::move(rows));
}

TreeData TreeData::fromRows(QVector<TreeRow> rows)
{
    TreeData data;
    data.m_rows = std::move(rows);
    data.m_indexByChild.reserve(data.m_rows.size());
    for (int i = 0; i < data.m_rows.size(); ++i) {
        data.m_indexByChild.insert(data.m_rows[i].child, i);
        data.m_children[data.m_rows[i].parent].append(i);
    }
    const auto &r = data.m_rows;
    for (auto it = data.m_children.begin(); it != data.m_children.end(); ++it) {
        std::sort(it->begin(), it->end(), [&r](int a, int b) {
            const bool aNull = r[a].sortPoz.isNull();
            const bool bNull = r[b].sortPoz.isNull();
            if (aNull != bNull)
                return aNull;
            if (!aNull) {
                const int sa = r[a].sortPoz.toInt();
                const int sb = r[b].sortPoz.toInt();
                if (sa != sb)
                    return sa < sb;
            }
            return r[a].child < r[b].child;
        });
    }
    data.m_siblingPosition.resize(data.m_rows.size());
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

} // namespace ecat::browser
