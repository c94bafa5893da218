/*
 * Builds the item key from name and designation, with "_" for a blank designation: "Bolt" and " "
 * give "Bolt#_".
 */
#include "editing/item_key.h"

namespace ecat::editing {

QString storedDesignation(const QString &designation)
{
    return designation.trimmed().isEmpty() ? kNoDesignation : designation;
}

QString itemKey(const QString &name, const QString &designation)
{
    return name + QLatin1Char('#') + storedDesignation(designation);
}

} // namespace ecat::editing
