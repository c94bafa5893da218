/*
 * Reads imports and checks exports for exchanges with workbooks. open() loads the first sheet of a
 * workbook into a grid and turns reader errors into ExchangeError. text() and cell() address the
 * grid from 1. cellDate and cellNumber accept typed values and text; for text that fails to parse
 * they set ok to false.
 */
#include "exchange/exchange_sheet.h"

#include "exchange/exchange_error.h"
#include "workbook/cell_values.h"
#include "workbook/workbook.h"

#include <QFileInfo>

namespace ecat::exchange {

QString workbookOpenFailedText()
{
    return QStringLiteral("Ошибка при открытии файла Excel");
}

ExchangeSheet ExchangeSheet::open(const QString &path)
{
    ExchangeSheet sheet;
    try {
        const workbook::Workbook book = workbook::Workbook::open(path);
        // A workbook without sheets fails with the same user text as an unreadable file.
        if (book.sheetCount() == 0)
            throw workbook::WorkbookError(QStringLiteral("%1: в книге нет листов").arg(path));
        sheet.m_grid = book.sheet(0);
    } catch (const workbook::WorkbookError &error) {
        // The fixed text comes first, then a newline and the reader's reason.
        throw ExchangeError(workbookOpenFailedText() + QStringLiteral("\n") + error.message());
    }
    return sheet;
}

QString ExchangeSheet::text(int row, int column) const
{
    const workbook::Cell *found = cell(row, column);
    return found ? workbook::plainText(*found) : QString();
}

void requireXlsxName(const QString &path)
{
    // The suffix compare ignores case: "a.XLSX" passes, while "a.xls" and a name without suffix
    // throw.
    if (QFileInfo(path).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) != 0)
        throw ExchangeError(QStringLiteral("Книга сохраняется только в формате xlsx: %1").arg(path));
}

std::optional<QDate> cellDate(const workbook::Cell *cell, bool *ok)
{
    *ok = true;
    // A blank cell is no error: ok stays true and no date is returned.
    if (!cell || cell->kind == workbook::CellKind::Empty)
        return std::nullopt;
    if (cell->kind == workbook::CellKind::Date || cell->kind == workbook::CellKind::DateTime)
        return cell->dateTime.date();
    // Text cells use their own text; other kinds go through plainText.
    const QString text = cell->kind == workbook::CellKind::Text ? cell->text.trimmed() : workbook::plainText(*cell).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // The formats are tried in order, and the first valid parse wins.
    for (const char *format : {"dd.MM.yyyy", "d.M.yyyy", "dd.MM.yy", "dd/MM/yyyy", "yyyy-MM-dd"}) {
        QDate date = QDate::fromString(text, QLatin1String(format));
        if (date.isValid()) {
            // A two-digit year parses into 1900–1999. Years below 1950 move a century: "01.02.49"
            // gives 2049 and "01.02.50" gives 1950.
            if (QLatin1String(format) == QLatin1String("dd.MM.yy") && date.year() < 1950)
                date = date.addYears(100);
            return date;
        }
    }
    *ok = false;
    return std::nullopt;
}

double cellNumber(const workbook::Cell *cell, bool *ok)
{
    *ok = true;
    if (!cell || cell->kind == workbook::CellKind::Empty)
        return 0;
    // A Boolean cell yields its stored number.
    if (cell->kind == workbook::CellKind::Number || cell->kind == workbook::CellKind::Boolean)
        return cell->number;
    QString text = cell->text.trimmed();
    if (text.isEmpty())
        return 0;
    // Group spaces and no-break spaces are dropped, and a comma becomes the decimal point: "1
    // 234,5" gives 1234.5.
    text.remove(QLatin1Char(' ')).remove(QChar(0x00A0)).replace(QLatin1Char(','), QLatin1Char('.'));
    const double value = text.toDouble(ok);
    // Unparsable text gives 0 with ok set to false.
    return *ok ? value : 0;
}

} // namespace ecat::exchange
