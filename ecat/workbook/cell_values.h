#pragma once

#include "workbook/cell.h"

#include <QString>

namespace ecat::workbook {

// What a number format makes of a number. Elapsed formats ([h]:mm:ss) show a duration: the
// number stays a number, shown as hours, minutes and seconds.
enum class FormatClass { Number, Date, DateTime, Time, Elapsed };

// The class of a built-in number format (xlsx and xls share the numbering).
FormatClass builtinFormatClass(int id);
// The class of a format code such as "dd.mm.yyyy", "h:mm" or "#,##0.00".
FormatClass formatCodeClass(const QString &code);

// A cell's number format: its class and, for showing numbers, its code.
struct NumberFormat {
    FormatClass kind = FormatClass::Number;
    QString code; // empty for General
};
NumberFormat builtinFormat(int id);
NumberFormat customFormat(const QString &code);

// The shortest text that reads back as the same double.
QString numberText(double value);

// Cells made from values read from a file.
Cell numberCell(int row, int column, double value, FormatClass format, bool date1904);
// The same with the text of a number shown through its format ("00123" under "00000").
Cell numberCell(int row, int column, double value, const NumberFormat &format, bool date1904);
Cell textCell(int row, int column, const QString &text);
Cell booleanCell(int row, int column, bool value);
Cell errorCell(int row, int column, const QString &text);
// A date or date-time given as a moment (ods, ISO dates of xlsx).
Cell momentCell(int row, int column, const QDateTime &moment, bool withTime);

// A cell as plain text: numbers in their shortest exact form, dates as ISO dates, date-times
// as "yyyy-MM-dd HH:mm:ss", everything else as shown.
QString plainText(const Cell &cell);

// The text of an xls/xlsx error code (0x07 → "#DIV/0!").
QString errorCodeText(int code);

// "A1"-style column letters → column index from 0; -1 when malformed.
int columnFromLetters(QStringView letters);

} // namespace ecat::workbook
