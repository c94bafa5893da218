/*
 * Turns values read from spreadsheet files into Cell values with display text. A number format is
 * given a class, either from its built-in id or by scanning the first section of its code.
 * numberCell uses that class to show a number as a plain number, an elapsed duration, a date, a
 * time or a date-time. Serial numbers become moments from the 1900 or 1904 epoch, and momentCell
 * does the reverse for moments given directly.
 */
#include "workbook/cell_values.h"

#include "workbook/number_format.h"

#include <QHash>
#include <charconv>
#include <cmath>

namespace ecat::workbook {

namespace {

constexpr qint64 msPerDay = 86400000;

QDate epoch(bool date1904)
{
    // The 1900 epoch is 30 December 1899 so that, with the shift in serialMoment, serial 1 lands
    // on 1 January 1900.
    return date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
}

// Whole days and milliseconds of a serial; the 1900 system counts a 29 February 1900 that never
// was, so its first 59 days sit one day later than the count says.
QDateTime serialMoment(qint64 ms, bool date1904)
{
    qint64 days = ms / msPerDay;
    const qint64 rest = ms % msPerDay;
    // Serial 1 gives 1899-12-31, shifted to 1900-01-01. Serial 59 gives 1900-02-28. Serial 61 is
    // not shifted and gives epoch + 61 days, 1900-03-01.
    if (!date1904 && days > 0 && days < 60)
        days += 1;
    return QDateTime(epoch(date1904).addDays(days), QTime::fromMSecsSinceStartOfDay(int(rest)), Qt::UTC);
}

} // namespace

FormatClass builtinFormatClass(int id)
{
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return FormatClass::Date;
    if (id == 22)
        return FormatClass::DateTime;
    if (id == 46)
        return FormatClass::Elapsed; // [h]:mm:ss
    if ((id >= 18 && id <= 21) || id == 45 || id == 47)
        return FormatClass::Time;
    return FormatClass::Number;
}

NumberFormat builtinFormat(int id)
{
    // The built-in codes that show numbers; the rest are dates, times, text or General.
    static const QHash<int, QString> codes = {
        {1, QStringLiteral("0")}, {2, QStringLiteral("0.00")}, {3, QStringLiteral("#,##0")}, {4, QStringLiteral("#,##0.00")},
        {9, QStringLiteral("0%")}, {10, QStringLiteral("0.00%")}, {37, QStringLiteral("#,##0 ;(#,##0)")},
        {38, QStringLiteral("#,##0 ;[Red](#,##0)")}, {39, QStringLiteral("#,##0.00;(#,##0.00)")},
        {40, QStringLiteral("#,##0.00;[Red](#,##0.00)")},
    };
    // Ids missing from the table get an empty code, which numberCell treats as General.
    return {builtinFormatClass(id), codes.value(id)};
}

NumberFormat customFormat(const QString &code)
{
    return {formatCodeClass(code), code};
}

FormatClass formatCodeClass(const QString &code)
{
    // This is checked first because the scan below would count the g of General as a date letter.
    if (code.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
        return FormatClass::Number;
    bool date = false, time = false, month = false, elapsed = false;
    const qsizetype n = code.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = code[i];
        if (c == QLatin1Char(';'))
            break; // the first section decides
        if (c == QLatin1Char('"')) {
            const qsizetype end = code.indexOf(QLatin1Char('"'), i + 1);
            if (end < 0)
                break;
            i = end;
            continue;
        }
        // The character after a backslash, underscore or asterisk is literal or padding, so it is
        // skipped without being classified.
        if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('[')) {
            const qsizetype end = code.indexOf(QLatin1Char(']'), i + 1);
            if (end < 0)
                break;
            // "[hh]" or "[ss]" count as elapsed. "[hm]" and "[Red]" do not, since every character
            // must repeat the first one.
            const QString inner = code.mid(i + 1, end - i - 1).toLower();
            // Elapsed hours, minutes or seconds ([h]:mm); colours, locales and conditions are not.
            if (!inner.isEmpty() && (inner.count(inner[0]) == inner.size())
                && (inner[0] == QLatin1Char('h') || inner[0] == QLatin1Char('m') || inner[0] == QLatin1Char('s')))
                elapsed = true;
            i = end;
            continue;
        }
        // AM/PM and A/P are matched before the letter switch, so the M of AM/PM is not taken as a
        // month.
        if (code.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
            time = true;
            i += 4;
            continue;
        }
        if (code.mid(i, 3).compare(QLatin1String("A/P"), Qt::CaseInsensitive) == 0) {
            time = true;
            i += 2;
            continue;
        }
        switch (c.toLower().unicode()) {
        case 'y': case 'd': case 'g': case 'b':
            date = true;
            break;
        case 'h': case 's':
            time = true;
            break;
        case 'm':
            month = true;
            break;
        default:
            break;
        }
    }
    if (elapsed)
        return FormatClass::Elapsed;
    // "m" is a month beside days and years and minutes beside hours and seconds.
    if (month && !time)
        date = true;
    // "dd.mm.yyyy" gives Date. "mm:ss" gives Time, because its m is minutes beside s. "yyyy-mm-dd
    // hh:mm" gives DateTime.
    if (date && time)
        return FormatClass::DateTime;
    if (date)
        return FormatClass::Date;
    if (time)
        return FormatClass::Time;
    return FormatClass::Number;
}

QString numberText(double value)
{
    if (std::isnan(value) || std::isinf(value))
        return QStringLiteral("#NUM!");
    if (value == 0)
        return QStringLiteral("0"); // also -0
    // Whole numbers below 1e15 in magnitude are exact as qint64 and print bare, so 42.0 gives
    // "42". Other values use the shortest round-trip form, so 0.1 gives "0.1".
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

// A duration as an elapsed format shows it: whole hours (may pass 24), minutes, seconds.
QString elapsedText(double days)
{
    // Rounds to whole seconds first: 1.5 days is 129600 s, shown as "36:00:00". A tiny negative
    // value rounds to 0 s and shows "0:00:00" with no minus sign.
    const qint64 seconds = std::llround(std::fabs(days) * 86400.0);
    return QStringLiteral("%1%2:%3:%4")
        .arg(days < 0 && seconds > 0 ? QStringLiteral("-") : QString())
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

Cell numberCell(int row, int column, double value, FormatClass format, bool date1904)
{
    Cell cell;
    cell.row = row;
    cell.column = column;
    cell.number = value;
    // Elapsed values keep the Number kind and get duration text. The 1e9 bound keeps the seconds
    // count well inside qint64.
    if (format == FormatClass::Elapsed && std::isfinite(value) && std::fabs(value) < 1e9) {
        cell.kind = CellKind::Number;
        cell.text = elapsedText(value);
        return cell;
    }
    // Dates outside 0…9999-12-31 are shown as numbers.
    const bool dateLike = format != FormatClass::Number && std::isfinite(value) && value >= 0 && value < 2958466;
    if (!dateLike) {
        cell.kind = CellKind::Number;
        cell.text = numberText(value);
        return cell;
    }
    // dateTime keeps milliseconds, but the text is rounded to whole seconds first. So 0.49999999
    // shows "12:00:00" rather than "11:59:59".
    cell.dateTime = serialMoment(std::llround(value * double(msPerDay)), date1904);
    const QDateTime shown = serialMoment(std::llround(value * 86400.0) * 1000, date1904);
    if (format == FormatClass::Date) {
        cell.kind = CellKind::Date;
        cell.text = cell.dateTime.date().toString(Qt::ISODate);
    } else {
        cell.kind = CellKind::DateTime;
        // A time below 1 has no day part, so only the clock is shown. A time format on 1.25 shows
        // "1900-01-01 06:00:00".
        if (format == FormatClass::Time && value < 1)
            cell.text = shown.time().toString(QStringLiteral("HH:mm:ss"));
        else
            cell.text = shown.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    return cell;
}

Cell numberCell(int row, int column, double value, const NumberFormat &format, bool date1904)
{
    Cell cell = numberCell(row, column, value, format.kind, date1904);
    // Only plain number formats with a code go through formatNumber. When it gives no result, the
    // text from the first overload stays.
    if (format.kind == FormatClass::Number && !format.code.isEmpty()) {
        if (const std::optional<QString> shown = formatNumber(value, format.code))
            cell.text = *shown;
    }
    return cell;
}

Cell textCell(int row, int column, const QString &text)
{
    Cell cell;
    cell.row = row;
    cell.column = column;
    cell.kind = CellKind::Text;
    cell.text = text;
    return cell;
}

Cell booleanCell(int row, int column, bool value)
{
    Cell cell;
    cell.row = row;
    cell.column = column;
    cell.kind = CellKind::Boolean;
    cell.number = value ? 1 : 0;
    cell.text = value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    return cell;
}

Cell errorCell(int row, int column, const QString &text)
{
    Cell cell;
    cell.row = row;
    cell.column = column;
    cell.kind = CellKind::Error;
    cell.text = text;
    return cell;
}

Cell momentCell(int row, int column, const QDateTime &moment, bool withTime)
{
    Cell cell;
    cell.row = row;
    cell.column = column;
    cell.kind = withTime ? CellKind::DateTime : CellKind::Date;
    cell.dateTime = moment;
    // Always counts from the 1900 epoch; there is no date1904 choice here.
    const qint64 ms = epoch(false).startOfDay(Qt::UTC).msecsTo(moment);
    double serial = double(ms) / double(msPerDay);
    // This reverses the shift in serialMoment: 1900-01-01 is 2 days after the epoch and becomes
    // serial 1, while 1900-03-01 stays 61.
    if (serial >= 1 && serial < 61)
        serial -= 1;
    cell.number = serial;
    cell.text = withTime ? moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : moment.date().toString(Qt::ISODate);
    return cell;
}

QString plainText(const Cell &cell)
{
    // Number text is recomputed from the value, so formatted text such as "00123" or an elapsed
    // duration is dropped.
    return cell.kind == CellKind::Number ? numberText(cell.number) : cell.text;
}

QString errorCodeText(int code)
{
    switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    case 0x2A: return QStringLiteral("#N/A");
    case 0x2B: return QStringLiteral("#GETTING_DATA");
    default: return QStringLiteral("#ERROR!");
    }
}

int columnFromLetters(QStringView letters)
{
    if (letters.isEmpty() || letters.size() > 3)
        return -1;
    int column = 0;
    for (QChar c : letters) {
        const char16_t u = c.toUpper().unicode();
        if (u < 'A' || u > 'Z')
            return -1;
        // Letters count in base 26 with A as 1: "AA" gives 26·1+1 = 27. Subtracting one at the end
        // gives index 26.
        column = column * 26 + (u - 'A' + 1);
    }
    return column - 1;
}

} // namespace ecat::workbook
