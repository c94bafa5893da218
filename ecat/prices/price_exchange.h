#pragma once

#include "exchange/identifier_exchange.h"
#include "prices/price_types.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace ecat::store {
class Store;
}

// One price type exchanged with workbooks (name, designation, price, date from row 2), and
// pasted into the current prices.
namespace ecat::prices {

using exchange::Progress;
using exchange::TellUser;

struct PriceImport {
    QString priceTable;
    QString typeName;
    QString workbookPath;
    QDateTime now = QDateTime::currentDateTime();
    Progress progress;
};

struct PriceImportResult {
    int updated = 0;
    int unknown = 0;
    QString journalPath;
};

// Reads the workbook and writes each known item's price and date in one transaction; the journal
// "ImportPrc.txt" beside the workbook gets the heading and a line per unknown item. A row whose
// price or date cannot be read, or a failing statement, rolls every row back and throws
// PriceError "Ошибка при записи в таблицу цен" naming the row (the journal names it too).
// A file that is no readable workbook throws ExchangeError and writes no journal.
PriceImportResult importPrices(store::Store &store, const PriceImport &request);

struct PriceExport {
    QString priceTable;
    QString typeName;
    QString workbookPath; // an .xlsx file
    bool newLog = false;  // the answer to "Создать новый журнал экспорта?"
    QDate today = QDate::currentDate();
    TellUser tell;
    Progress progress;
};

struct PriceExportResult {
    int rows = 0;
    QString journalPath;
};

// Writes every row of the price table in key order (name, designation, price, date when set)
// to a new workbook and the journal "ExportPrc.txt" beside it.
PriceExportResult exportPrices(store::Store &store, const PriceExport &request);

// Copies a type's prices into the current prices (Russian or English values), each rounded to a
// whole number, halves to even; only values that differ are written. Returns how many.
int pastePrices(store::Store &store, const QString &priceTable, const QString &typeName, bool english);

// The text of a price as the paste writes it: rounded half to even, as a decimal integer.
QString roundedPriceText(double price);
// The shortest decimal text of a price, as the export journal shows it.
QString priceText(double price);

inline QString exportFinishedText() { return QStringLiteral("Экспорт закончен"); }
inline QString importFinishedText() { return QStringLiteral("Импорт закончен"); }
inline QString newJournalQuestion()
{
    return QStringLiteral("Создать новый журнал экспорта?\rЕсли выбрать \"Нет\" то информация будет дописана в существующий файл.");
}

} // namespace ecat::prices
