/*
 * Detects when a new item key already belongs to another item. Before a rename onto that key, it
 * deletes the renamed item's rows that would duplicate the other item's. saveItem asks
 * keyOfAnotherItem first, and renameItemEverywhere runs dropWhatTheOtherItemHas before it moves
 * any key.
 */
#include "editing/item_merge.h"

#include "store/store.h"

namespace ecat::editing {

QString mergeQuestion()
{
    return QStringLiteral("Изделие с таким наименованием и обозначением уже есть. Объединить?");
}

bool keyOfAnotherItem(store::Store &store, const schema::CatalogTables &tables, const QString &oldKey,
                      const QString &newKey)
{
    // An unchanged or blank new key is never another item's, so no question is asked.
    if (oldKey == newKey || newKey.trimmed().isEmpty())
        return false;
    return store
        .scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE FNN = :key) "
                               "OR EXISTS (SELECT 1 FROM Parts WHERE FNNP = :key) "
                               "OR EXISTS (SELECT 1 FROM %2 WHERE FNNPr = :key)")
                    .arg(schema::quotedCatalogTable(tables.tree), schema::quotedCatalogTable(tables.prices)),
                {{QStringLiteral("key"), newKey}})
        .toBool();
}

void dropWhatTheOtherItemHas(store::Store &store, const schema::CatalogTables &tables, const QString &oldKey,
                             const QString &newKey)
{
    if (oldKey == newKey)
        return;
    const store::Params keys{{QStringLiteral("old"), oldKey}, {QStringLiteral("new"), newKey}};
    store::Transaction transaction(store);
    // Only characteristics that the new key also has are deleted; the old item's other values
    // survive and are moved later. Example: the old item has Har 1 and 2 and the new one has 2, so
    // the old row for 2 goes.
    store.exec(QStringLiteral("DELETE FROM Parts WHERE FNNP = :old AND Har IN (SELECT Har FROM Parts WHERE FNNP = :new)"),
               keys);
    const QString prices = schema::quotedCatalogTable(tables.prices);
    // The old price row goes whenever the new key has any price row, so the merged item keeps the
    // other item's price rows.
    store.exec(QStringLiteral("DELETE FROM %1 WHERE FNNPr = :old AND EXISTS (SELECT 1 FROM %1 WHERE FNNPr = :new)").arg(prices),
               keys);
    transaction.commit();
}

} // namespace ecat::editing
