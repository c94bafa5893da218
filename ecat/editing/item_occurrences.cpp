#include "editing/item_occurrences.h"

#include "store/catalog_schema.h"
#include "store/store.h"

#include <QSqlQuery>

namespace ecat::editing {

QVector<browser::TreeRow> occurrenceRows(store::Store &store, const QString &treeTable, const QString &itemKey)
{
    const QString tree = store::quoteIdentifier(schema::checkedCatalogTableName(treeTable));
    QSqlQuery q = store.exec(QStringLiteral("SELECT Child, Parent, NameSys, Obozn, FNN, Kol, GZak, KZak, PozT, PozTEn, "
                                            "NameSysEn, OboznEn, SortPoz, LKN FROM %1 WHERE FNN = :key ORDER BY Child")
                                 .arg(tree),
                             {{QStringLiteral("key"), itemKey}});
    QVector<browser::TreeRow> rows;
    while (q.next()) {
        browser::TreeRow r;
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
    return rows;
}

} // namespace ecat::editing
