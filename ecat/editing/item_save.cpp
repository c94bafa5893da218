/*
 * Saves the item editor's fields into a tree row and carries a key change to every table that
 * refers to the item by key. saveItem checks the name and key, confirms the row still exists and
 * asks for a merge when the new key is taken. It then writes the row and calls
 * renameItemEverywhere. After that it gives a changed LKN to every occurrence and, when asked,
 * calls propagateSubLevel. Each helper opens its own store::Transaction, and saveItem calls them
 * inside its own.
 */
#include "editing/item_save.h"

#include "editing/item_key.h"
#include "editing/item_merge.h"
#include "store/store.h"
#include "store/store_error.h"

#include <QSqlQuery>

namespace ecat::editing {

QString noNameMessage()
{
    return QStringLiteral("Необходимо ввести наименование!\rДанные сохранены не будут! ");
}

void renameItemEverywhere(store::Store &store, const schema::CatalogTables &tables, const QString &oldKey,
                          const QString &name, const QString &designation)
{
    const QString newKey = itemKey(name, designation);
    // A blank old key belongs to a row never saved, so no other row refers to it yet.
    if (oldKey.trimmed().isEmpty() || oldKey == newKey)
        return;
    const QString tree = schema::quotedCatalogTable(tables.tree);
    const QString prices = schema::quotedCatalogTable(tables.prices);
    const QString links = schema::quotedCatalogTable(tables.pictureLinks);
    const QString positions = schema::quotedCatalogTable(tables.positions);
    const store::Params keys{{QStringLiteral("old"), oldKey}, {QStringLiteral("new"), newKey}};
    store::Params named = keys;
    named.insert(QStringLiteral("name"), name);
    // Tree and price rows get the designation in stored form, "_" for a blank one, so that it
    // matches the key.
    named.insert(QStringLiteral("designation"), storedDesignation(designation));

    store::Transaction transaction(store);
    // Duplicates are dropped first, so each UPDATE below can move every row from the old key to
    // the new one.
    dropWhatTheOtherItemHas(store, tables, oldKey, newKey);
    store.exec(QStringLiteral("UPDATE Parts SET FNNP = :new WHERE FNNP = :old"), keys);
    // Every tree row with the old key takes the new name, designation and key, not only the edited
    // row.
    store.exec(QStringLiteral("UPDATE %1 SET NameSys = :name, Obozn = :designation, FNN = :new WHERE FNN = :old").arg(tree),
               named);
    store.exec(QStringLiteral("UPDATE %1 SET NameSysPr = :name, OboznPr = :designation, FNNPr = :new WHERE FNNPr = :old")
                   .arg(prices),
               named);
    store.exec(QStringLiteral("UPDATE %1 SET FNNRDL = :new WHERE FNNRDL = :old").arg(links), keys);
    store.exec(QStringLiteral("UPDATE %1 SET FNNL = :new WHERE FNNL = :old").arg(positions), keys);
    // Zakaz and Parts are fixed table names, not taken from the catalog's tables.
    store.exec(QStringLiteral("UPDATE Zakaz SET FNNZ = :new WHERE FNNZ = :old"), keys);
    transaction.commit();
}

QVector<int> propagateSubLevel(store::Store &store, const QString &treeTable, int child)
{
    const QString tree = schema::quotedCatalogTable(treeTable);
    store::Transaction transaction(store);
    // MAX(Child) is read before any insert. New rows are numbered after it, so the later SELECT of
    // Child > top picks exactly the rows inserted here.
    const QVariant top = store.scalar(QStringLiteral("SELECT MAX(Child) FROM %1").arg(tree));
    // The parent's key; a top-level row or a parent never saved has no other occurrence.
    const QVariant parentKey = store.scalar(
        QStringLiteral("SELECT p.FNN FROM %1 p JOIN %1 c ON c.Parent = p.Child WHERE c.Child = :child").arg(tree),
        {{QStringLiteral("child"), child}});
    if (!parentKey.isValid() || parentKey.toString().trimmed().isEmpty())
        return {};
    // Joins every occurrence o of the parent key with the one source row n; o.Child <> n.Parent
    // skips the parent the row already sits under. ROW_NUMBER numbers the copies top+1, top+2, …
    // in o.Child order. Example: top 40, with the parent key at Child 7 (the row's own parent), 12
    // and 30, gives copy 41 under 12 and 42 under 30. NULL fields of the source become '' or 0 in
    // the copies.
    store.exec(QStringLiteral("INSERT INTO %1 (Child, Parent, NameSys, Obozn, NameSysEn, OboznEn, FNN, Kol, GZak, LKN) "
                              "SELECT :top + ROW_NUMBER() OVER (ORDER BY o.Child), o.Child, "
                              "COALESCE(n.NameSys, ''), COALESCE(n.Obozn, ''), COALESCE(n.NameSysEn, ''), "
                              "COALESCE(n.OboznEn, ''), COALESCE(n.FNN, ''), COALESCE(n.Kol, ''), "
                              "COALESCE(n.GZak, 0), COALESCE(n.LKN, '') "
                              "FROM %1 o, %1 n WHERE n.Child = :child AND o.FNN = :parentKey AND o.Child <> n.Parent")
                   .arg(tree),
               {{QStringLiteral("top"), top.toLongLong()},
                {QStringLiteral("child"), child},
                {QStringLiteral("parentKey"), parentKey}});
    QVector<int> added;
    QSqlQuery q = store.exec(QStringLiteral("SELECT Child FROM %1 WHERE Child > :top ORDER BY Child").arg(tree),
                             {{QStringLiteral("top"), top.toLongLong()}});
    while (q.next())
        added << q.value(0).toInt();
    transaction.commit();
    return added;
}

SaveResult saveItem(store::Store &store, const schema::CatalogTables &tables, const ItemRecord &recorded,
                    const ItemFields &typed, bool subLevel, bool merge)
{
    // The name and key are checked before the transaction opens, so a refused save touches
    // nothing.
    if (typed.name.trimmed().isEmpty())
        throw ItemRefused(noNameMessage());
    if (const QString problem = schema::itemKeyProblem(typed.name, typed.designation); !problem.isEmpty())
        throw ItemRefused(problem);
    const QString tree = schema::quotedCatalogTable(tables.tree);
    SaveResult result;
    result.fnn = itemKey(typed.name, typed.designation);

    store::Transaction transaction(store);
    loadItem(store, tables, recorded.child); // refuses a row that is gone before anything is written
    // A row never saved has no old key and so gets no merge question. With merge true the check is
    // skipped, and renameItemEverywhere joins the two items.
    if (!merge && !recorded.fnn.trimmed().isEmpty() && keyOfAnotherItem(store, tables, recorded.fnn, result.fnn))
        throw ItemMergeNeeded(mergeQuestion());
    // Name and designation, which make the key, are written unfitted.
    store.exec(QStringLiteral("UPDATE %1 SET Obozn = :designation, FNN = :key, PozT = :group, NameSys = :name, "
                              "NameSysEn = :nameEn, OboznEn = :designationEn, Kol = :quantity, LKN = :lkn "
                              "WHERE Child = :child")
                   .arg(tree),
               {{QStringLiteral("designation"), storedDesignation(typed.designation)},
                {QStringLiteral("key"), result.fnn},
                // Texts outside the key are cut to their fields.
                {QStringLiteral("group"), schema::fittedText(typed.group, 100)},
                {QStringLiteral("name"), typed.name},
                {QStringLiteral("nameEn"), schema::fittedText(typed.nameEn)},
                {QStringLiteral("designationEn"), schema::fittedText(typed.designationEn)},
                {QStringLiteral("quantity"), schema::fittedText(typed.quantity)},
                {QStringLiteral("lkn"), schema::fittedText(typed.lkn, 6)},
                {QStringLiteral("child"), recorded.child}});
    // Uses the same test as renameItemEverywhere: a non-blank old key that differs from the new
    // one.
    result.renamed = !recorded.fnn.trimmed().isEmpty() && recorded.fnn != result.fnn;
    // Runs after the row's own update, so the edited row already carries the new key and the tree
    // UPDATE there changes only the other occurrences.
    renameItemEverywhere(store, tables, recorded.fnn, typed.name, typed.designation);
    // Compared trimmed, as in fieldsDiffer. The LKN goes to every row with the new key, which
    // after the rename includes the rows that had the old key.
    if (recorded.fields.lkn.trimmed() != typed.lkn.trimmed())
        store.exec(QStringLiteral("UPDATE %1 SET LKN = :lkn WHERE FNN = :key").arg(tree),
                   {{QStringLiteral("lkn"), schema::fittedText(typed.lkn, 6)}, {QStringLiteral("key"), result.fnn}});
    // Runs last, so the copies take the saved fields and the new key from the row.
    if (subLevel)
        result.addedChildren = propagateSubLevel(store, tables.tree, recorded.child);
    transaction.commit();
    return result;
}

} // namespace ecat::editing
