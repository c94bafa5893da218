#pragma once

#include "resources/ui_text.h"

#include <QString>

namespace ecat::store {
class StoreError;
}

namespace ecat::catalog {

// The text of a store failure for the user: a read-only catalog, a full disk, a missing row and
// any refusal with an English form in the interface's language, any other failure as the store
// gave it.
QString storeErrorText(const store::StoreError &error, resources::UiLanguage language);

QString readOnlyCatalogText(resources::UiLanguage language);
QString diskFullText(resources::UiLanguage language);
QString missingRowText(int child, const QString &table, resources::UiLanguage language);

} // namespace ecat::catalog
