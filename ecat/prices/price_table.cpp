/*
 * Reads and edits a catalog's price table for the price-type grid. readPriceTable selects the
 * columns in the order the store reports them, so every row's values line up with
 * contents.columns. writePriceCell tells a price column from a date column by position alone: from
 * the fourth column on, columns alternate price, date.
 */
#include "prices/price_table.h"

#include "prices/price_error.h"
#include "store/catalog_schema.h"
#include "store/store.h"

#include <QDate>

namespace ecat::prices {

PriceTableContents readPriceTable(store::Store &store, const QString &priceTable)
{
    const QString table = schema::checkedCatalogTableName(priceTable);
    PriceTableContents contents;
    contents.columns = store.columnNames(table);
    QStringList quoted;
    for (const QString &column : contents.columns)
        quoted << store::quoteIdentifier(column);
    QSqlQuery query = store.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY FNNPr").arg(quoted.join(QStringLiteral(", ")),
                                                                                       store::quoteIdentifier(table)));
    while (query.next()) {
        QVariantList row;
        for (int i = 0; i < contents.columns.size(); ++i)
            row << query.value(i);
        contents.rows << row;
    }
    return contents;
}

void writePriceCell(store::Store &store, const QString &priceTable, const QString &key, const QString &column,
                    const QVariant &value)
{
    const QString table = schema::checkedCatalogTableName(priceTable);
    const QStringList columns = store.columnNames(table);
    const int index = int(columns.indexOf(column));
    // Covers the key, name and designation columns, and -1 for a column name not found (the lookup
    // is case-sensitive).
    if (index < 3)
        throw PriceError(QStringLiteral("Столбец %1 не является столбцом цены или даты").arg(column));
    // Index 3 is a price, 4 a date, 5 a price, and so on.
    const bool priceColumn = (index - 3) % 2 == 0;
    QVariant stored;
    const QString text = value.toString().trimmed();
    // Blank or whitespace-only text leaves stored invalid, which writes NULL.
    if (!text.isEmpty()) {
        if (priceColumn) {
            bool ok = false;
            // A decimal comma is accepted: "12,5" is stored as 12.5.
            const double number = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
            if (!ok)
                throw PriceError(QStringLiteral("\"%1\" не является числом").arg(text));
            stored = number;
        } else {
            // A QDate value is taken as it is; text is tried as day.month.year and then as an ISO
            // date.
            QDate date = value.typeId() == QMetaType::QDate ? value.toDate() : QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
            if (!date.isValid())
                date = QDate::fromString(text, Qt::ISODate);
            if (!date.isValid())
                throw PriceError(QStringLiteral("\"%1\" не является датой").arg(text));
            // Stored as ISO text, which the export reads back from its first ten characters.
            stored = date.toString(Qt::ISODate);
        }
    }
    // The column is named with the store's own spelling from columns, not with the caller's text.
    store.exec(QStringLiteral("UPDATE %1 SET %2 = :value WHERE FNNPr = :key")
                   .arg(store::quoteIdentifier(table), store::quoteIdentifier(columns[index])),
               {{QStringLiteral("value"), stored}, {QStringLiteral("key"), key}});
}

} // namespace ecat::prices
