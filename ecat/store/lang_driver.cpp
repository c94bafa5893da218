/*
 * Checks the arguments of a language-driver change and then stops. The table file must carry a DB
 * or DBF extension, in any letter case, and its base name must name a table of the store.
 */
#include "store/lang_driver.h"

#include "store/store.h"
#include "store/store_error.h"

#include <QFileInfo>

namespace ecat::store {

void ChangeLangDriver(Store &store, const QString &databaseName, const QString &tableFileName,
                      const QString &languageDriver)
{
    // The database name takes no part in the check.
    Q_UNUSED(databaseName);
    if (tableFileName.isEmpty() || languageDriver.isEmpty())
        throw StoreError(QStringLiteral("Unknown TableName or LDName"));
    const QString extension = QFileInfo(tableFileName).suffix().toUpper();
    if (extension != QLatin1String("DB") && extension != QLatin1String("DBF"))
        throw StoreError(QStringLiteral("Unknown table type"));
    // completeBaseName drops only the last extension, so "Tree001.DB" is looked up as "Tree001".
    const QString table = QFileInfo(tableFileName).completeBaseName();
    if (!store.tableExists(table))
        throw MissingTable(table);
}

} // namespace ecat::store
