#pragma once

#include "exchange/journal.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <functional>
#include <optional>

namespace ecat::store {
class Store;
}

// The FNN (value of the characteristic "ФНН") and the LKN (the tree's LKN field) exchanged with
// workbooks: columns name, designation, value from row 2; journals of every run.
namespace ecat::exchange {

enum class Identifier { Fnn, Lkn };

// Whole-number text as the run-time conversion reads it: blanks before, an optional sign, digits,
// within 32 bits.
bool isWholeNumber(const QString &text);
// Trimmed, 13 characters whose first 6 and last 7 (each trimmed) are whole numbers.
bool isValidFnn(const QString &value);
// Trimmed, 6 characters that are one whole number.
bool isValidLkn(const QString &value);

// The code (HHar) of the characteristic named exactly "ФНН"; nothing when the dictionary has none.
std::optional<int> fnnCharacteristic(store::Store &store);
// Thrown through ExchangeError when there is no "ФНН": nothing is read or written.
QString noFnnCharacteristicText();

// Done rows so far and all rows, for a progress indication.
using Progress = std::function<void(int done, int total)>;

struct IdentifierImport {
    Identifier kind = Identifier::Fnn;
    QString treeTable;    // the open catalog's tree table
    QString catalogName;  // its ModifM, for the journal heading
    QString workbookPath;
    QDateTime now = QDateTime::currentDateTime();
    Progress progress;
};

struct ImportResult {
    int updated = 0;  // valid rows of known items
    int invalid = 0;
    int unknown = 0;
    QString journalPath;
};

// Reads the workbook and applies every valid row in one transaction, writing the journal
// "ImportFNN.txt" / "ImportLKN.txt" beside the workbook (appended). A workbook that cannot be
// read writes nothing. A failing statement rolls every row back, writes the journal with a line
// naming the row and throws ExchangeError naming it.
ImportResult importIdentifiers(store::Store &store, const IdentifierImport &request);

struct IdentifierExport {
    Identifier kind = Identifier::Fnn;
    QString treeTable;
    QString workbookPath; // an .xlsx file
    bool newLog = false;  // the answer to "Создать новый журнал экспорта?"
    QDate today = QDate::currentDate();
    TellUser tell;        // "Файл не существует. Будет создан новый."
    Progress progress;
};

struct ExportResult {
    int rows = 0;
    QString journalPath;
};

// Writes the items that have a value to a new workbook (rows numbered densely from 2) and the
// journal "ExportFNN.txt" / "ExportLKN.txt" beside it.
ExportResult exportIdentifiers(store::Store &store, const IdentifierExport &request);

// The LKN of every tree row by Child, for showing an import's result in place.
QHash<int, QString> lknByChild(store::Store &store, const QString &treeTable);

QString importJournalName(Identifier kind);
QString exportJournalName(Identifier kind);

} // namespace ecat::exchange
