/*
 * Supplies the user-facing texts for store failures in Russian or English. storeErrorText picks
 * the text by the failure's dynamic type, and the other functions give the fixed sentences it
 * uses.
 */
#include "catalog/store_messages.h"

#include "store/store_error.h"

namespace ecat::catalog {

QString readOnlyCatalogText(resources::UiLanguage language)
{
    return language == resources::UiLanguage::English
        ? QStringLiteral("The catalog is open read-only: changes cannot be saved.")
        : QStringLiteral("Каталог открыт только для чтения: изменения не сохраняются.");
}

QString diskFullText(resources::UiLanguage language)
{
    return language == resources::UiLanguage::English ? QStringLiteral("The disk is full: nothing was changed.")
                                           : QStringLiteral("Диск заполнен: данные не изменены.");
}

QString missingRowText(int child, const QString &table, resources::UiLanguage language)
{
    return language == resources::UiLanguage::English ? QStringLiteral("There is no row %1 in %2.").arg(child).arg(table)
                                           : QStringLiteral("Строки %1 нет в таблице %2.").arg(child).arg(table);
}

QString storeErrorText(const store::StoreError &error, resources::UiLanguage language)
{
    // The casts are tried in this order and the first match wins. A failure of none of these types
    // shows message() unchanged, in whatever language the store wrote it.
    if (const auto *missing = dynamic_cast<const store::MissingRow *>(&error))
        return missingRowText(missing->child(), missing->table(), language);
    if (const auto *localized = dynamic_cast<const store::LocalizedError *>(&error))
        return language == resources::UiLanguage::English ? localized->english() : localized->message();
    if (dynamic_cast<const store::ReadOnlyCatalog *>(&error))
        return readOnlyCatalogText(language);
    if (dynamic_cast<const store::DiskFull *>(&error))
        return diskFullText(language);
    return error.message();
}

} // namespace ecat::catalog
