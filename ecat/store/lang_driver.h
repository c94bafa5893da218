#pragma once

#include <QString>

namespace ecat::store {
class Store;

// Gives one table another language driver. Text is Unicode throughout this store, so after the
// argument checks there is nothing left to change; the checks and messages stay so that callers
// behave the same on every store.
void ChangeLangDriver(Store &store, const QString &databaseName, const QString &tableFileName,
                      const QString &languageDriver);

} // namespace ecat::store
