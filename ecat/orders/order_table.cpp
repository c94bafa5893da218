/*
 * Builds the all-text table that an order document is printed from. fillOrderLines first rewrites
 * the Zakaz table with the ordered items. buildOrderTable then reads Zakaz and puts the
 * column-title row first, then the header rows marked with kTitleRowMark, then one row per
 * distinct item key. Each item row carries the summed quantity, the chosen characteristic values
 * and, in English, texts from the tree. OrderTable addresses cells by field name, and reads or
 * writes outside its fields or rows are ignored.
 */
#include "orders/order_table.h"

#include "store/catalog_schema.h"
#include "store/store.h"

#include <QHash>
#include <QSqlQuery>

namespace ecat::orders {

QString OrderTable::value(int row, const QString &field) const
{
    const int column = fieldIndex(field);
    // An unknown field or a row out of range gives an empty string rather than an error, so a
    // caller may ask for OboznEn in a Russian table.
    if (column < 0 || row < 0 || row >= rows.size())
        return {};
    return rows[row].value(column);
}

void OrderTable::setValue(int row, const QString &field, const QString &value)
{
    const int column = fieldIndex(field);
    // Writes to an unknown field or row are dropped without notice.
    if (column >= 0 && row >= 0 && row < rows.size())
        rows[row][column] = value;
}

bool OrderTable::isTitleRow(int row) const
{
    return value(row, QStringLiteral("FNNP")) == kTitleRowMark;
}

int OrderTable::appendRow()
{
    // Each row is made as wide as fields is now, so all fields must be set before the first row is
    // appended, as buildOrderTable does.
    rows.append(QStringList(fields.size(), QString()));
    return int(rows.size() - 1);
}

QString quantityText(double quantity)
{
    // 'g' with 15 significant digits leaves no trailing zeros: 5.0 prints "5", 1.235 prints
    // "1.235".
    return QString::number(quantity, 'g', 15);
}

void fillOrderLines(store::Store &store, const QVector<OrderItem> &items)
{
    // The old lines are deleted and the new ones inserted in one transaction, committed only after
    // every insert has run; items not marked as ordered are skipped.
    store::Transaction transaction(store);
    store.exec(QStringLiteral("DELETE FROM Zakaz"));
    for (const OrderItem &item : items)
        if (item.ordered)
            store.exec(QStringLiteral("INSERT INTO Zakaz (FNNZ, Zak) VALUES (:key, :quantity)"),
                       {{QStringLiteral("key"), item.fnn}, {QStringLiteral("quantity"), item.quantity}});
    transaction.commit();
}

namespace {

using ValueKey = QPair<QString, int>;

// The first value of each chosen characteristic of each ordered item.
QHash<ValueKey, QString> characteristicValues(store::Store &store, bool english)
{
    // Only characteristics with Sost = 1 and only items present in Zakaz are read, from ZnachEn in
    // English and Znach otherwise.
    QSqlQuery query = store.exec(QStringLiteral("SELECT p.FNNP, p.Har, p.%1 FROM Parts p JOIN Har h ON h.HHar = p.Har "
                                                "WHERE h.Sost = 1 AND p.FNNP IN (SELECT FNNZ FROM Zakaz) ORDER BY p.rowid")
                                     .arg(english ? QStringLiteral("ZnachEn") : QStringLiteral("Znach")));
    QHash<ValueKey, QString> values;
    while (query.next()) {
        const ValueKey key{query.value(0).toString(), query.value(1).toInt()};
        // Rows come in rowid order, so when an item has several values for one characteristic the
        // earliest stored one is kept.
        if (!values.contains(key))
            values.insert(key, query.value(2).toString());
    }
    return values;
}

struct EnglishTexts {
    QString name;
    QString designation;
};

QHash<QString, EnglishTexts> englishTexts(store::Store &store, const QString &treeTable)
{
    const QString tree = schema::quotedCatalogTable(treeTable);
    QSqlQuery query = store.exec(QStringLiteral("SELECT FNN, NameSysEn, OboznEn FROM %1 "
                                                "WHERE FNN IN (SELECT FNNZ FROM Zakaz) ORDER BY Parent, Child")
                                     .arg(tree));
    QHash<QString, EnglishTexts> texts;
    // Rows come in Parent, Child order and only the first row of each FNN is kept, so an item
    // listed in several places takes its English texts from its first place.
    while (query.next())
        if (!texts.contains(query.value(0).toString()))
            texts.insert(query.value(0).toString(), {query.value(1).toString(), query.value(2).toString()});
    return texts;
}

} // namespace

OrderTable buildOrderTable(store::Store &store, const QString &treeTable, const QVector<ChosenCharacteristic> &columns,
                           const QVector<HeaderLine> &header, const QString &orderTitle, bool english)
{
    OrderTable table;
    // The field list is fixed before any row is added: three base fields, two English ones when
    // asked, then one Kol<code> per chosen characteristic, e.g. Kol7.
    table.fields = {QStringLiteral("FNNP"), QStringLiteral("Obozn"), QStringLiteral("Zak")};
    if (english)
        table.fields << QStringLiteral("OboznEn") << QStringLiteral("NameSysEn");
    for (const ChosenCharacteristic &column : columns)
        table.fields << QStringLiteral("Kol") + QString::number(column.code);

    // The title row holds the order title in Zak and, in each Kol field, the characteristic's name
    // in the document's language.
    const int title = table.appendRow();
    table.setValue(title, QStringLiteral("FNNP"), kTitleRowMark);
    table.setValue(title, QStringLiteral("Zak"), orderTitle);
    for (const ChosenCharacteristic &column : columns)
        table.setValue(title, QStringLiteral("Kol") + QString::number(column.code), english ? column.nameEn : column.name);

    for (const HeaderLine &line : header) {
        const int row = table.appendRow();
        // Each header line becomes a marked row with its name in Obozn and its text in Zak.
        table.setValue(row, QStringLiteral("FNNP"), kTitleRowMark);
        table.setValue(row, QStringLiteral("Obozn"), line.name);
        table.setValue(row, QStringLiteral("Zak"), line.text);
    }

    const QHash<ValueKey, QString> values = characteristicValues(store, english);
    const QHash<QString, EnglishTexts> inEnglish = english ? englishTexts(store, treeTable) : QHash<QString, EnglishTexts>();
    // Lines of one item that differ only in their English texts are one order line: their
    // quantities add up (SUM stays null when no line has a quantity).
    QSqlQuery lines = store.exec(QStringLiteral("SELECT FNNZ, SUM(Zak) FROM Zakaz GROUP BY FNNZ ORDER BY FNNZ"));
    while (lines.next()) {
        const QString key = lines.value(0).toString();
        const int row = table.appendRow();
        // The Zakaz key is split into the name and designation printed in FNNP and Obozn.
        const ItemKeyParts parts = splitItemKey(key);
        table.setValue(row, QStringLiteral("FNNP"), parts.name);
        table.setValue(row, QStringLiteral("Obozn"), parts.designation);
        // A null sum leaves Zak empty; two lines of 2 and 3.5 for one key give "5.5".
        table.setValue(row, QStringLiteral("Zak"), lines.value(1).isNull() ? QString() : quantityText(lines.value(1).toDouble()));
        if (english) {
            // A key with no tree row gives empty English texts.
            const EnglishTexts texts = inEnglish.value(key);
            table.setValue(row, QStringLiteral("OboznEn"), texts.designation);
            table.setValue(row, QStringLiteral("NameSysEn"), texts.name);
        }
        for (const ChosenCharacteristic &column : columns)
            table.setValue(row, QStringLiteral("Kol") + QString::number(column.code), values.value({key, column.code}));
    }
    return table;
}

} // namespace ecat::orders
