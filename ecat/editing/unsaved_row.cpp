/*
 * Deletes a row that was never given a name, together with its whole branch of descendants. It
 * first checks, inside the transaction, that the row still exists and has a blank NameSys. It then
 * removes the picture links of the branch and afterwards the tree rows themselves.
 */
#include "editing/unsaved_row.h"

#include "store/catalog_schema.h"
#include "store/store.h"

namespace ecat::editing {

bool removeNeverSavedRow(store::Store &store, const QString &treeTable, const QString &pictureLinkTable, int child)
{
    const QString tree = schema::quotedCatalogTable(treeTable);
    const QString links = schema::quotedCatalogTable(pictureLinkTable);
    store::Transaction transaction(store);
    const QVariant name = store.scalar(QStringLiteral("SELECT COALESCE(NameSys, '') FROM %1 WHERE Child = :child").arg(tree),
                                       {{QStringLiteral("child"), child}});
    // An invalid scalar means no row has that Child. A name made only of spaces counts as blank,
    // so "  " is removed while "A" is kept.
    if (!name.isValid() || !name.toString().trimmed().isEmpty())
        return false;
    // The recursive CTE gathers the row and every row whose chain of Parents leads to it. UNION,
    // rather than UNION ALL, drops Childs already seen.
    const QString branch = QStringLiteral("WITH RECURSIVE branch(Child) AS (SELECT :child UNION "
                                          "SELECT t.Child FROM %1 t JOIN branch b ON t.Parent = b.Child) ")
                               .arg(tree);
    // The links go first because the branch is found through the tree's Parent column. After the
    // tree rows are deleted, the CTE would find only the start row.
    store.exec(branch + QStringLiteral("DELETE FROM %1 WHERE ChildD IN (SELECT Child FROM branch)").arg(links),
               {{QStringLiteral("child"), child}});
    store.exec(branch + QStringLiteral("DELETE FROM %1 WHERE Child IN (SELECT Child FROM branch)").arg(tree),
               {{QStringLiteral("child"), child}});
    transaction.commit();
    return true;
}

} // namespace ecat::editing
