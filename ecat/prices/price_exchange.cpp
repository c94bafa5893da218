/*
 * Moves one price type's prices between a catalog's price table and an .xlsx workbook, and copies
 * them into the current-price rows of Parts. Each command first resolves the type with
 * findPriceType, so an unknown name throws before any workbook is opened or any row changes.
 * Import reads rows from row 2 until column 1 is empty and updates the price and date columns by
 * the key "name#designation" inside one transaction. The first unreadable or failing row writes
 * the journal and throws PriceError, leaving the transaction uncommitted. Export selects the table
 * in key order and writes a heading plus one workbook row and one journal line per item. Paste
 * compares the type's prices with the characteristic-1 values in Parts and rewrites only the ones
 * that differ, as whole numbers.
 */
#include "prices/price_exchange.h"

#include "exchange/exchange_error.h"
#include "exchange/exchange_sheet.h"
#include "exchange/journal.h"
#include "prices/price_error.h"
#include "store/catalog_schema.h"
#include "store/store.h"
#include "store/store_error.h"
#include "workbook/cell_values.h"
#include "workbook/workbook_error.h"
#include "workbook/xlsx_writer.h"

#include <cmath>

namespace ecat::prices {

namespace {

QString writeFailedText()
{
    return QStringLiteral("Ошибка при записи в таблицу цен");
}

QString typeDeletedText(const QString &name)
{
    return QStringLiteral("Вид цены '%1' удалён другой программой, пока шёл импорт. Таблица цен не изменена.").arg(name);
}

} // namespace

QString roundedPriceText(double price)
{
    // The cast to qint64 keeps the text free of decimals or an exponent; for example 2.5 gives "2"
    // and 3.5 gives "4".
    return QString::number(static_cast<qint64>(std::nearbyint(price))); // the default rounding is half to even
}

QString priceText(double price)
{
    return workbook::numberText(price);
}

PriceImportResult importPrices(store::Store &store, const PriceImport &request)
{
    const QString table = schema::checkedCatalogTableName(request.priceTable);
    const PriceType type = findPriceType(store, table, request.typeName);
    const exchange::ExchangeSheet sheet = exchange::ExchangeSheet::open(request.workbookPath);

    PriceImportResult result;
    exchange::Journal journal(exchange::journalBeside(request.workbookPath, QStringLiteral("ImportPrc.txt")));
    result.journalPath = journal.path();
    journal.line(QString());
    journal.line(QStringLiteral("Отчёт об импорте данных по '") + type.name + QStringLiteral("'") + QStringLiteral("  за ")
                 + exchange::journalDateTime(request.now));

    // A blank name in column 1 ends the import, even if rows follow it; names in rows 2 to 4 give
    // end 5 and total 3.
    int end = 2;
    while (!sheet.text(end, 1).isEmpty())
        ++end;
    const int total = end - 2;
    // Built once with quoted identifiers; the price, date and key are bound anew for each row.
    const QString update = QStringLiteral("UPDATE %1 SET %2 = :price, %3 = :date WHERE FNNPr = :key")
                               .arg(store::quoteIdentifier(table), store::quoteIdentifier(type.priceColumn),
                                    store::quoteIdentifier(type.dateColumn));
    // Everything from the column check to the commit runs inside it, so any throw below leaves
    // every updated row uncommitted.
    store::Transaction transaction(store);
    // The workbook was read without the lock: another program may have deleted the type meanwhile.
    if (!store.columnNames(table).contains(type.priceColumn, Qt::CaseInsensitive)) {
        // The journal is written before the throw, so the report exists even though the table is
        // unchanged.
        journal.line(typeDeletedText(type.name));
        journal.write(false);
        throw PriceError(typeDeletedText(type.name));
    }
    for (int row = 2; row < end; ++row) {
        // Progress is reported every 500 rows as (rows done, total): row 2 reports 0 and row 502
        // reports 500.
        if (request.progress && (row - 2) % 500 == 0)
            request.progress(row - 2, total);
        const QString name = sheet.text(row, 1);
        QString designation = sheet.text(row, 2);
        // The table's keys hold "_" for an item without a designation, so the key becomes
        // "Bolt#_"; export turns "_" back into an empty cell.
        if (designation.isEmpty())
            designation = QStringLiteral("_");
        // "A#1" with "X" would reach the item "A" with "1#X": such a row names no item.
        if (name.contains(QLatin1Char('#')) || designation.contains(QLatin1Char('#'))) {
            journal.line(QStringLiteral("%1   %2").arg(name, exchange::padLeft(QStringLiteral("Знак \"#\" в наименовании или обозначении недопустим."), 10)));
            ++result.unknown;
            continue;
        }
        QString problem;
        bool ok = true;
        // The same flag serves both cells; a bad price is the reported problem even when the date
        // is bad too.
        double price = exchange::cellNumber(sheet.cell(row, 3), &ok);
        if (!ok)
            problem = QStringLiteral("цена \"%1\" не число").arg(sheet.text(row, 3));
        // When no date is returned, NULL is bound below and the row's date column is cleared.
        const std::optional<QDate> date = exchange::cellDate(sheet.cell(row, 4), &ok);
        if (!ok && problem.isEmpty())
            problem = QStringLiteral("дата \"%1\" не прочитана").arg(sheet.text(row, 4));
        int affected = 0;
        if (problem.isEmpty()) {
            // For example 12.345678 is stored as 12.3457.
            price = std::round(price * 10000.0) / 10000.0; // a currency amount: four decimals
            try {
                affected = store.exec(update, {{QStringLiteral("price"), QVariant(price)},
                                               {QStringLiteral("date"), date ? QVariant(date->toString(Qt::ISODate)) : QVariant()},
                                               {QStringLiteral("key"), QVariant(name + QLatin1Char('#') + designation)}})
                               .numRowsAffected();
            } catch (const store::StoreError &error) {
                // Only the store message's first line is kept, so it fits the one-line journal
                // entry and the user message.
                problem = error.message().section(QLatin1Char('\n'), 0, 0);
            }
        }
        // One bad row aborts the whole import, not just that row.
        if (!problem.isEmpty()) {
            journal.line(QStringLiteral("%1 в строке %2: %3. Импорт не выполнен, таблица цен не изменена.")
                             .arg(writeFailedText())
                             .arg(row)
                             .arg(problem));
            journal.write(false);
            throw PriceError(QStringLiteral("%1\nСтрока %2: %3. Таблица цен не изменена.").arg(writeFailedText()).arg(row).arg(problem));
        }
        // Zero affected rows means the table has no such key; the row is journaled as unknown and
        // the import goes on. Several matching rows still count as one update.
        if (affected > 0) {
            ++result.updated;
        } else {
            journal.line(QStringLiteral("%1   %2").arg(name, exchange::padLeft(QStringLiteral("Изделие не найдено"), 10)));
            ++result.unknown;
        }
    }
    if (request.progress)
        request.progress(total, total);
    // The journal is written before the commit, so it also exists when the commit itself throws.
    journal.write(false);
    transaction.commit();
    return result;
}

PriceExportResult exportPrices(store::Store &store, const PriceExport &request)
{
    const QString table = schema::checkedCatalogTableName(request.priceTable);
    exchange::requireXlsxName(request.workbookPath);
    const PriceType type = findPriceType(store, table, request.typeName);

    PriceExportResult result;
    exchange::Journal journal(exchange::journalBeside(request.workbookPath, QStringLiteral("ExportPrc.txt")));
    result.journalPath = journal.path();
    // Whether to replace or extend an existing journal is settled before any line is added.
    const bool replace = exchange::exportJournalReplaces(journal.path(), request.newLog, request.tell);
    journal.line(QStringLiteral("Дата экспорта: ") + exchange::journalDate(request.today));
    journal.line(QStringLiteral("Экспортированная цена: ") + type.priceColumn + QStringLiteral(" (") + type.name
                 + QStringLiteral(")"));

    // Counted before the select and used only for progress.
    const int total = store.rowCount(table);
    QSqlQuery query = store.exec(QStringLiteral("SELECT NameSysPr, OboznPr, %2, %3 FROM %1 ORDER BY FNNPr")
                                     .arg(store::quoteIdentifier(table), store::quoteIdentifier(type.priceColumn),
                                          store::quoteIdentifier(type.dateColumn)));
    try {
        workbook::XlsxWriter writer(request.workbookPath);
        // The heading takes row 0 and the items follow from row 1.
        const int sheet = writer.addSheet(QStringLiteral("Sheet1"));
        const QStringList heading = {QStringLiteral("Name"), QStringLiteral("Number"), QStringLiteral("Price"), QStringLiteral("Date")};
        for (int column = 0; column < heading.size(); ++column)
            writer.writeText(sheet, 0, column, heading[column]);
        int row = 1;
        while (query.next()) {
            if (request.progress && (row - 1) % 500 == 0)
                request.progress(row - 1, total);
            const QString name = query.value(0).toString();
            QString number = query.value(1).toString();
            // Reverses the import's mapping of an empty designation to "_", so re-importing the
            // file reaches the same keys.
            if (number == QLatin1String("_"))
                number.clear();
            // A NULL price is written as 0 in the workbook and the journal.
            const double price = query.value(2).isNull() ? 0.0 : query.value(2).toDouble();
            // Only the first ten characters are parsed as an ISO date, so a stored date-time also
            // reads; a NULL or unreadable date leaves the cell blank.
            const QDate date = QDate::fromString(query.value(3).toString().left(10), Qt::ISODate);
            writer.writeText(sheet, row, 0, name);
            writer.writeText(sheet, row, 1, number);
            writer.writeNumber(sheet, row, 2, price);
            if (date.isValid())
                writer.writeDate(sheet, row, 3, date);
            journal.line(exchange::exportLine(name, number, priceText(price)));
            ++row;
        }
        journal.line(QString());
        writer.save();
        result.rows = row - 1;
    } catch (const workbook::WorkbookError &error) {
        throw exchange::ExchangeError(error.message());
    }
    // Reached only after the workbook was saved.
    journal.write(replace);
    if (request.progress)
        request.progress(total, total);
    return result;
}

int pastePrices(store::Store &store, const QString &priceTable, const QString &typeName, bool english)
{
    const QString table = schema::checkedCatalogTableName(priceTable);
    const PriceType type = findPriceType(store, table, typeName);
    const QString valueColumn = english ? QStringLiteral("ZnachEn") : QStringLiteral("Znach");
    store::Transaction transaction(store);
    // Only Parts rows of characteristic 1 with a non-NULL price of this type are read; items
    // without such a Parts row are not given one.
    QSqlQuery query = store.exec(QStringLiteral("SELECT p.FNNP, p.%3, t.%2 FROM Parts p JOIN %1 t ON p.FNNP = t.FNNPr "
                                                "WHERE p.Har = 1 AND t.%2 IS NOT NULL")
                                     .arg(store::quoteIdentifier(table), store::quoteIdentifier(type.priceColumn), valueColumn));
    // All changes are collected before any update runs, so the select is read to its end first.
    QList<std::pair<QString, QString>> changes;
    while (query.next()) {
        const double price = query.value(2).toDouble();
        // The stored text is compared with the price's shortest text: "100" against a price of 120
        // differs and queues "120".
        if (query.value(1).toString() != priceText(price))
            changes.append({query.value(0).toString(), roundedPriceText(price)});
    }
    for (const auto &[key, value] : changes) {
        // The unary plus keeps the planner on the item-key index, not on every price value.
        store.exec(QStringLiteral("UPDATE Parts SET %1 = :value WHERE FNNP = :key AND +Har = 1").arg(valueColumn),
                   {{QStringLiteral("value"), value}, {QStringLiteral("key"), key}});
    }
    transaction.commit();
    // The count of queued keys, not of rows the updates touched.
    return int(changes.size());
}

} // namespace ecat::prices
