/*
 * Builds the paper catalog's content by walking the tree's display order: each node with children
 * or with an illustration becomes a group, with a line for itself and one per child. Illustrations
 * and characteristic values are read first, one query each, into hashes keyed by item key. A
 * per-depth list of group indices links each group to its nearest enclosing group.
 */
#include "publishing/paper_catalog_data.h"

#include "browser/tree_data.h"
#include "publishing/paper_catalog_texts.h"
#include "store/store.h"

#include <QHash>
#include <QSqlQuery>

namespace ecat::publishing {

namespace {

struct Illustration {
    int number = 0;
    QString name;
    QString storedPath;
};

// The first illustration with a stored path of each item key.
QHash<QString, Illustration> illustrationsByKey(store::Store &store, const schema::CatalogTables &tables)
{
    // The query drops links whose stored path is blank or null and sorts by NmRis, so the first
    // one kept per key below is the lowest-numbered picture.
    QSqlQuery query = store.exec(QStringLiteral("SELECT l.FNNRDL, l.NmRis, l.NameRis, r.PathRis FROM %1 l "
                                                "JOIN RisLink r ON r.NmRis = l.NmRis "
                                                "WHERE TRIM(COALESCE(r.PathRis, '')) <> '' ORDER BY l.NmRis")
                                     .arg(schema::quotedCatalogTable(tables.pictureLinks)));
    QHash<QString, Illustration> found;
    while (query.next()) {
        const QString key = query.value(0).toString();
        if (!found.contains(key))
            found.insert(key, {query.value(1).toInt(), query.value(2).toString().trimmed(), query.value(3).toString()});
    }
    return found;
}

// The chosen characteristics' values by item key, in column order.
QHash<QString, QStringList> valuesByKey(store::Store &store, const QVector<PaperCharacteristic> &columns)
{
    QHash<QString, QStringList> values;
    // With no columns chosen, no query is run and every item gets the empty noValues list.
    if (columns.isEmpty())
        return values;
    QHash<int, int> columnOfCode;
    QStringList names;
    store::Params params;
    // Each code is bound as its own parameter :h0, :h1…; with codes 12 and 5, a Parts row with Har
    // 5 lands in slot 1.
    for (int i = 0; i < columns.size(); ++i) {
        columnOfCode.insert(columns[i].code, i);
        names << QStringLiteral(":h%1").arg(i);
        params.insert(QStringLiteral("h%1").arg(i), columns[i].code);
    }
    QSqlQuery query = store.exec(QStringLiteral("SELECT FNNP, Har, Znach FROM Parts WHERE Har IN (%1)").arg(names.join(QLatin1Char(','))),
                                 params);
    while (query.next()) {
        QStringList &list = values[query.value(0).toString()];
        // A key seen for the first time gets one empty string per column, so characteristics with
        // no row stay empty.
        if (list.isEmpty())
            list = QStringList(QList<QString>(columns.size()));
        list[columnOfCode.value(query.value(1).toInt())] = query.value(2).toString();
    }
    return values;
}

QString labelled(const browser::TreeRow &row)
{
    // Trimmed again so that a missing part leaves no stray space: an empty pozT and "Блок" give
    // "Блок".
    return QString(row.pozT.trimmed() + QLatin1Char(' ') + row.nameSys.trimmed()).trimmed();
}

} // namespace

QString printedDesignation(const QString &designation)
{
    return designation.contains(QLatin1Char('_')) ? QString() : designation;
}

BookData loadBook(store::Store &store, const schema::CatalogTables &tables, const QVector<PaperCharacteristic> &columns)
{
    BookData book;
    book.columns = columns;
    const browser::TreeData tree = browser::TreeData::load(store, schema::checkedCatalogTableName(tables.tree));
    const QHash<QString, Illustration> illustrations = illustrationsByKey(store, tables);
    const QHash<QString, QStringList> values = valuesByKey(store, columns);
    const QStringList noValues = QStringList(QList<QString>(columns.size()));

    const auto lineOf = [&](const browser::TreeRow &row) {
        BookLine line;
        line.child = row.child;
        line.name = labelled(row);
        line.designation = printedDesignation(row.obozn);
        line.quantity = row.kol;
        line.values = values.value(row.fnn, noValues);
        return line;
    };

    // The group that encloses each depth on the way down the display order.
    QVector<int> groupAtDepth;
    for (const browser::TreeData::Visit &visit : tree.displayOrder()) {
        const browser::TreeRow &row = tree.rows()[visit.row];
        // Truncating to the visit's depth keeps only its ancestors' entries, so last() is the
        // nearest enclosing group.
        groupAtDepth.resize(visit.depth);
        const bool children = tree.hasChildren(visit.row);
        const auto illustration = illustrations.constFind(row.fnn);
        const bool illustrated = illustration != illustrations.constEnd();
        if (!children && !illustrated) {
            // A plain item is not a group but still takes its depth slot, inheriting the enclosing
            // group.
            groupAtDepth.append(groupAtDepth.isEmpty() ? -1 : groupAtDepth.last());
            continue;
        }
        BookGroup group;
        group.child = row.child;
        group.depth = visit.depth;
        group.parentGroup = groupAtDepth.isEmpty() ? -1 : groupAtDepth.last();
        group.heading = labelled(row);
        if (illustrated) {
            // Names that begin with the word already ("Рис. 6. Блок") are not prefixed twice.
            group.caption = illustration->name.startsWith(kFigurePrefix.trimmed())
                                ? illustration->name
                                : QString(kFigurePrefix + illustration->name);
            group.storedPath = illustration->storedPath;
            group.pictureNumber = illustration->number;
        }
        // A node without children reaches this point only when it is illustrated, so such a group
        // shows the picture and no table.
        group.pictureOnly = !children;
        if (children) {
            // The node's own line comes first, then its children's lines in childrenOf order.
            group.lines << lineOf(row);
            for (int c : tree.childrenOf(row.child))
                group.lines << lineOf(tree.rows()[c]);
        }
        // Recorded before the append, so this index is what deeper nodes see as their parentGroup.
        groupAtDepth.append(int(book.groups.size()));
        book.groups << group;
    }
    return book;
}

} // namespace ecat::publishing
