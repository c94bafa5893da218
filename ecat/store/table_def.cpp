/*
 * Maps field definitions to the column types written into CREATE TABLE, and names indexes uniquely
 * per database by prefixing the table.
 */
#include "store/table_def.h"

namespace ecat::store {

QString sqlTypeOf(const FieldDef &field)
{
    switch (field.type) {
    case FieldType::Integer: return QStringLiteral("INTEGER");
    // A size of zero or less falls back to 255, so a text field without a size becomes
    // VARCHAR(255).
    case FieldType::Text: return QStringLiteral("VARCHAR(%1)").arg(field.size > 0 ? field.size : 255);
    case FieldType::Boolean: return QStringLiteral("BOOLEAN");
    case FieldType::Float: return QStringLiteral("REAL");
    case FieldType::Date: return QStringLiteral("DATE");
    case FieldType::Memo: return QStringLiteral("TEXT");
    case FieldType::Numeric: return QStringLiteral("NUMERIC");
    }
    // Reached only for a value outside the listed enumerators.
    return QStringLiteral("TEXT");
}

QString physicalIndexName(const QString &table, const QString &logicalName)
{
    // For example, table Parts and logical name Key give Parts_Key.
    return table + QLatin1Char('_') + logicalName;
}

} // namespace ecat::store
