#pragma once

#include "app/ui_text.h"

#include <QString>

namespace ecat::store {
class StoreError;
}

namespace ecat::app {

// The text of a store failure for the user: a read-only catalog, a full disk, a missing row and
// any refusal with an English form in the interface's language, any other failure as the store
// gave it.
QString storeErrorText(const store::StoreError &error, UiLanguage language);

QString readOnlyCatalogText(UiLanguage language);
QString diskFullText(UiLanguage language);
QString missingRowText(int child, const QString &table, UiLanguage language);

} // namespace ecat::app
