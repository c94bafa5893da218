#pragma once

#include <QString>
#include <optional>

namespace ecat::workbook {

// The text a spreadsheet program shows for a number under a number format code such as
// "00000", "#,##0.00 \"р.\"", "0.0%" or "[$€-407]#,##0.00;[Red]-#,##0.00", with "." and "," as
// the decimal and thousands separators. nullopt for what is not rendered here (fractions,
// scientific notation, conditions, scaling by thousands): callers then show the shortest form.
std::optional<QString> formatNumber(double value, const QString &code);

} // namespace ecat::workbook
