/*
 * Moves ФНН and ЛКН identifiers between a catalog and an xlsx workbook. An import reads the first
 * sheet from row 2 until column A is empty. Each row's value is checked and written inside one
 * transaction: ФНН values go into Parts under the characteristic "ФНН", ЛКН values into the tree
 * table's LKN column. Rejected and unknown rows go into a journal beside the workbook, which is
 * written before the commit. An export reads the distinct values, writes a heading and three
 * columns to a new sheet and logs each row to its own journal.
 */
#include "exchange/identifier_exchange.h"

#include "exchange/exchange_error.h"
#include "exchange/exchange_sheet.h"
#include "store/catalog_schema.h"
#include "store/store.h"
#include "store/store_error.h"
#include "workbook/workbook_error.h"
#include "workbook/xlsx_writer.h"

#include <QHash>
#include <QRegularExpression>

namespace ecat::exchange {

namespace {

const QString kFnnName = QStringLiteral("ФНН");

// Both import and export of ФНН stop here when the dictionary lacks the characteristic.
int requireFnnCharacteristic(store::Store &store)
{
    const std::optional<int> code = fnnCharacteristic(store);
    if (!code)
        throw ExchangeError(noFnnCharacteristicText());
    return *code;
}

// The first row from 2 whose column A is empty ends the data.
int dataEnd(const ExchangeSheet &sheet)
{
    // With data in rows 2 to 4 and row 5 empty, this returns 5, and the import sees 3 rows.
    int row = 2;
    while (!sheet.text(row, 1).isEmpty())
        ++row;
    return row;
}

} // namespace

bool isWholeNumber(const QString &text)
{
    // The pattern allows leading whitespace and a sign but no trailing whitespace. toInt then
    // rejects numbers too big for int, such as "9999999999".
    static const QRegularExpression pattern(QStringLiteral("^\\s*[+-]?[0-9]+$"));
    if (!pattern.match(text).hasMatch())
        return false;
    bool ok = false;
    text.trimmed().toInt(&ok);
    return ok;
}

bool isValidFnn(const QString &value)
{
    const QString trimmed = value.trimmed();
    // Exactly 13 characters, split into 6 and 7 digits that must each fit an int: "1075876598542"
    // gives "107587" and "6598542".
    return trimmed.size() == 13 && isWholeNumber(trimmed.left(6).trimmed()) && isWholeNumber(trimmed.mid(6).trimmed());
}

bool isValidLkn(const QString &value)
{
    const QString trimmed = value.trimmed();
    return trimmed.size() == 6 && isWholeNumber(trimmed);
}

std::optional<int> fnnCharacteristic(store::Store &store)
{
    // Exact and case-sensitive, whatever the database's collation.
    QSqlQuery query = store.exec(QStringLiteral("SELECT HHar, NameHar FROM Har WHERE NameHar = :name"),
                                 {{QStringLiteral("name"), kFnnName}});
    // The SQL compare may ignore case, so each name is checked again exactly; the first exact
    // match gives the code.
    while (query.next()) {
        if (query.value(1).toString() == kFnnName)
            return query.value(0).toInt();
    }
    return std::nullopt;
}

QString noFnnCharacteristicText()
{
    return QStringLiteral("В справочнике характеристик нет характеристики \"ФНН\". Ничего не изменено.");
}

QHash<int, QString> lknByChild(store::Store &store, const QString &treeTable)
{
    QHash<int, QString> values;
    QSqlQuery query = store.exec(QStringLiteral("SELECT Child, LKN FROM %1")
                                     .arg(schema::quotedCatalogTable(treeTable)));
    while (query.next())
        values.insert(query.value(0).toInt(), query.value(1).toString());
    return values;
}

QString importJournalName(Identifier kind)
{
    return kind == Identifier::Fnn ? QStringLiteral("ImportFNN.txt") : QStringLiteral("ImportLKN.txt");
}

QString exportJournalName(Identifier kind)
{
    return kind == Identifier::Fnn ? QStringLiteral("ExportFNN.txt") : QStringLiteral("ExportLKN.txt");
}

namespace {
const QString kKeySeparatorText = QStringLiteral("Знак \"#\" в наименовании или обозначении недопустим.");
}

ImportResult importIdentifiers(store::Store &store, const IdentifierImport &request)
{
    const bool fnn = request.kind == Identifier::Fnn;
    // The table name, the characteristic and the sheet are all checked before the journal exists,
    // so these failures leave no journal.
    const QString tree = schema::checkedCatalogTableName(request.treeTable);
    const int code = fnn ? requireFnnCharacteristic(store) : 0;
    const ExchangeSheet sheet = ExchangeSheet::open(request.workbookPath);

    ImportResult result;
    Journal journal(journalBeside(request.workbookPath, importJournalName(request.kind)));
    result.journalPath = journal.path();
    journal.line(QString());
    journal.line((fnn ? QStringLiteral("Отчёт об импорте ФНН в каталог '") : QStringLiteral("Отчёт об импорте ЛКН в каталог '"))
                 + request.catalogName + QStringLiteral("'") + QStringLiteral("  от ") + journalDateTime(request.now));
    const QString invalidText = fnn ? QStringLiteral("Некорректное значение ФНН. Пример: 1075876598542")
                                    : QStringLiteral("Некорректное значение ЛКН.");
    const int end = dataEnd(sheet);
    // The number of data rows, used for progress.
    const int total = end - 2;

    // Every write of the loop is committed only at the end.
    store::Transaction transaction(store);
    // Rows of the tree by item key, read once: each row is then updated by its primary key.
    // For FNN they tell which items of this catalog may be given a value row they lack.
    QHash<QString, QList<int>> treeRows;
    {
        // Tree rows are grouped by their FNN column, the "name#designation" key, into lists of
        // Child numbers.
        QSqlQuery rows = store.exec(QStringLiteral("SELECT Child, FNN FROM %1").arg(store::quoteIdentifier(tree)));
        while (rows.next())
            treeRows[rows.value(1).toString()].append(rows.value(0).toInt());
    }
    // The unary plus keeps the planner on the item-key index: the index on (Har, Znach) would walk
    // every value of the characteristic for each row.
    const QString update = fnn ? QStringLiteral("UPDATE Parts SET Znach = :value, ZnachEn = :valueEn WHERE FNNP = :key AND +Har = :har")
                               : QStringLiteral("UPDATE %1 SET LKN = :value WHERE Child = :child").arg(store::quoteIdentifier(tree));
    for (int row = 2; row < end; ++row) {
        // Progress is reported every 500 rows (0, 500, 1000, …) and once more at the end.
        if (request.progress && (row - 2) % 500 == 0)
            request.progress(row - 2, total);
        const QString name = sheet.text(row, 1);
        QString designation = sheet.text(row, 2);
        // An empty designation is stored as "_"; the export turns it back into an empty cell.
        if (designation.isEmpty())
            designation = QStringLiteral("_");
        const QString value = sheet.text(row, 3);
        // "A#1" with "X" would reach the item "A" with "1#X": such a row names no item.
        if (name.contains(QLatin1Char('#')) || designation.contains(QLatin1Char('#'))) {
            journal.line(QStringLiteral("%1   %2   %3").arg(name, value, padLeft(kKeySeparatorText, 10)));
            ++result.invalid;
            continue;
        }
        if (!(fnn ? isValidFnn(value) : isValidLkn(value))) {
            journal.line(QStringLiteral("%1   %2   %3").arg(name, value, padLeft(invalidText, 10)));
            ++result.invalid;
            continue;
        }
        // For example, name "A" with designation "X" gives the key "A#X".
        const QString key = name + QLatin1Char('#') + designation;
        bool known = false;
        try {
            if (fnn) {
                const store::Params values = {{QStringLiteral("value"), value}, {QStringLiteral("valueEn"), value},
                                                {QStringLiteral("key"), key}, {QStringLiteral("har"), code}};
                // A row counts as known when the update changed at least one Parts row.
                known = store.exec(update, values).numRowsAffected() > 0;
                // An item of this tree without a ФНН row gets one; an item only other
                // catalogs hold is not touched and counts as not found.
                if (!known && treeRows.contains(key)) {
                    store.exec(QStringLiteral("INSERT INTO Parts (FNNP, Har, Znach, ZnachEn) VALUES (:key, :har, :value, :valueEn)"),
                               values);
                    known = true;
                }
            } else {
                // Every tree row with this key gets the value; no row means the item is unknown.
                const QList<int> children = treeRows.value(key);
                for (int child : children)
                    store.exec(update, {{QStringLiteral("value"), value}, {QStringLiteral("child"), child}});
                known = !children.isEmpty();
            }
        } catch (const store::StoreError &error) {
            // Only the first line of the store's message reaches the journal and the user.
            const QString reason = error.message().section(QLatin1Char('\n'), 0, 0);
            journal.line(QStringLiteral("Ошибка при записи в таблицу в строке %1: %2. Импорт не выполнен, данные не изменены.")
                             .arg(row)
                             .arg(reason));
            // The journal is written even for a failed run; the transaction is never committed.
            journal.write(false);
            throw ExchangeError(QStringLiteral("Ошибка при записи в таблицу\nСтрока %1: %2. Данные не изменены.").arg(row).arg(reason));
        }
        if (known) {
            ++result.updated;
        } else {
            journal.line(QStringLiteral("%1   %2").arg(name, padLeft(QStringLiteral("Изделие не найдено"), 10)));
            ++result.unknown;
        }
    }
    // The last call reports the whole run as done.
    if (request.progress)
        request.progress(total, total);
    // The journal first: a run whose journal cannot be written changes nothing.
    journal.write(false);
    transaction.commit();
    return result;
}

ExportResult exportIdentifiers(store::Store &store, const IdentifierExport &request)
{
    const bool fnn = request.kind == Identifier::Fnn;
    requireXlsxName(request.workbookPath);
    const int code = fnn ? requireFnnCharacteristic(store) : 0;
    // Only ЛКН reads the tree table, so only it needs a checked name.
    const QString tree = fnn ? QString() : schema::checkedCatalogTableName(request.treeTable);

    ExportResult result;
    Journal journal(journalBeside(request.workbookPath, exportJournalName(request.kind)));
    result.journalPath = journal.path();
    // Whether the journal is replaced or appended is decided before anything is written.
    const bool replace = exportJournalReplaces(journal.path(), request.newLog, request.tell);
    journal.line(QStringLiteral("Дата экспорта: ") + journalDate(request.today));

    // The rows come out distinct and sorted, so equal rows appear once and in order.
    QSqlQuery query = fnn ? store.exec(QStringLiteral("SELECT DISTINCT FNNP, Znach FROM Parts WHERE Har = :har "
                                                      "ORDER BY FNNP, Znach"),
                                       {{QStringLiteral("har"), code}})
                          : store.exec(QStringLiteral("SELECT DISTINCT NameSys, Obozn, LKN FROM %1 ORDER BY NameSys, Obozn, LKN")
                                           .arg(store::quoteIdentifier(tree)));
    try {
        workbook::XlsxWriter writer(request.workbookPath);
        // Row 0 holds the heading; data starts at row 1.
        const int sheet = writer.addSheet(QStringLiteral("Sheet1"));
        const QStringList heading = fnn ? QStringList{QStringLiteral("Description"), QStringLiteral("Designation"), QStringLiteral("FNN")}
                                        : QStringList{QStringLiteral("Name"), QStringLiteral("Number"), QStringLiteral("LKN")};
        for (int column = 0; column < 3; ++column)
            writer.writeText(sheet, 0, column, heading[column]);
        int row = 1;
        while (query.next()) {
            QString name, designation, value;
            if (fnn) {
                const QString key = query.value(0).toString();
                value = query.value(1).toString();
                // The key is split at the first '#'. A key without '#' is taken whole as the name,
                // with an empty designation.
                const qsizetype hash = key.indexOf(QLatin1Char('#'));
                name = hash < 0 ? key : key.left(hash);
                designation = hash < 0 ? QString() : key.mid(hash + 1);
            } else {
                name = query.value(0).toString();
                designation = query.value(1).toString();
                value = query.value(2).toString();
            }
            // Empty values are skipped and take no row.
            if (value.isEmpty())
                continue;
            if (designation == QLatin1String("_"))
                designation.clear();
            writer.writeText(sheet, row, 0, name);
            writer.writeText(sheet, row, 1, designation);
            writer.writeText(sheet, row, 2, value);
            journal.line(exportLine(name, designation, value));
            ++row;
            // Progress is reported every 500 rows written, with a total of 0 since the count is
            // not known in advance.
            if (request.progress && row % 500 == 0)
                request.progress(row - 1, 0);
        }
        journal.line(QString());
        writer.save();
        // Data rows written, without the heading.
        result.rows = row - 1;
    } catch (const workbook::WorkbookError &error) {
        // On a writer error the journal is not written.
        throw ExchangeError(error.message());
    }
    // The journal is written only after the workbook has been saved.
    journal.write(replace);
    return result;
}

} // namespace ecat::exchange
