#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVariantList>

namespace ecat::store {

class Store;

// A statement prepared once and run for many rows (the bulk inserts of imports and samples).
// Throws StoreError when it cannot be prepared.
QSqlQuery prepareStatement(Store &store, const QString &sql);
// Runs it after binding `values` by position (none: the values bound before stand). Throws
// StoreError.
void runPrepared(QSqlQuery &query, const QVariantList &values = {});

} // namespace ecat::store
