/*
 * Tests the price logic directly on the store of a SmallCatalog. Its prices table starts with
 * three key columns and the type Оптовая in Price1 with DataAct1, and its items are keyed
 * name#designation, with _ for an empty designation. Price types are PriceN/DataActN column pairs
 * registered by name in the shared NamePrice table. Import reads a workbook sheet into one pair
 * and writes a journal; export writes one pair to a workbook and a journal. Paste copies rounded
 * prices into Parts, and the current-price functions list and edit the Parts rows.
 */
#include "catalog/catalog_lifecycle.h"
#include "exchange/exchange_error.h"
#include "exchange_fixtures.h"
#include "prices/current_prices.h"
#include "prices/price_error.h"
#include "prices/price_exchange.h"
#include "prices/price_types.h"
#include "workbook/cell_values.h"
#include "workbook/workbook.h"

#include <QFile>
#include <gtest/gtest.h>
#include <iostream>

using namespace ecat;
using test::SheetFormat;
using test::SheetRows;

namespace {

// Reads a journal as UTF-8 lines and drops the empty piece after the final newline once, so a
// journal ending in a blank line keeps one empty string at the end; a missing file gives an empty
// list.
QStringList journalLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// One fixed moment for every request, so the journal headings compare as exact text.
const QDateTime kNow(QDate(2026, 12, 13), QTime(9, 5, 7));

class PriceLogicTest : public ::testing::Test {
protected:
    test::SmallCatalog catalog;
    QString file(const QString &name) const { return catalog.workspace.file(name); }
    // Renders each type as name=price/date, so the whole list compares in one assertion.
    QStringList typeNames()
    {
        QStringList names;
        for (const prices::PriceType &type : prices::priceTypes(catalog.store, catalog.tables.prices))
            names << type.name + QLatin1Char('=') + type.priceColumn + QLatin1Char('/') + type.dateColumn;
        return names;
    }
    // Imports into the given type, Оптовая by default, at the fixed moment.
    prices::PriceImportResult importFrom(const QString &path, const QString &type = QStringLiteral("Оптовая"))
    {
        prices::PriceImport request;
        request.priceTable = catalog.tables.prices;
        request.typeName = type;
        request.workbookPath = path;
        request.now = kNow;
        return prices::importPrices(catalog.store, request);
    }
};

TEST(PriceColumns, NextPairIsNumberedFromTheLastColumn)
{
    const QStringList base = {QStringLiteral("FNNPr"), QStringLiteral("NameSysPr"), QStringLiteral("OboznPr")};
    const struct {
        QStringList extra;
        const char *price;
    } cases[] = {
        {{}, "Price1"},
        {{QStringLiteral("Price1"), QStringLiteral("DataAct1")}, "Price2"},
        {{QStringLiteral("Price1"), QStringLiteral("DataAct1"), QStringLiteral("Price3"), QStringLiteral("DataAct3")}, "Price4"},
        {{QStringLiteral("Price12"), QStringLiteral("DataAct12")}, "Price13"},
    };
    // The number follows the highest one present, not the first gap, and compares as a number:
    // after 1 and 3 comes 4, after 12 comes 13.
    for (const auto &c : cases)
        EXPECT_EQ(prices::nextPriceColumns(base + c.extra).first, QString::fromUtf8(c.price));
    // A column that is neither a key column nor part of a price pair stops the numbering with
    // PriceError.
    EXPECT_THROW(prices::nextPriceColumns(base + QStringList{QStringLiteral("Other")}), prices::PriceError);
    EXPECT_EQ(prices::dateColumnOf(QStringLiteral("Price17")), QStringLiteral("DataAct17"));
}

// After types 1 and 3 remain the next is 4; deleting two types drops both pairs.
TEST_F(PriceLogicTest, AddingAndDeletingTypes)
{
    // Trace: Розничная takes Price2 and Дилерская Price3; once Розничная is deleted the highest
    // number left is 3, so Новая gets Price4.
    prices::addPriceType(catalog.store, catalog.tables.prices, QStringLiteral("Розничная"));
    prices::addPriceType(catalog.store, catalog.tables.prices, QStringLiteral("Дилерская"));
    prices::deletePriceTypes(catalog.store, catalog.tables.prices, {QStringLiteral("Розничная")});
    EXPECT_EQ(prices::addPriceType(catalog.store, catalog.tables.prices, QStringLiteral("Новая")).priceColumn, QStringLiteral("Price4"));
    EXPECT_EQ(typeNames(), (QStringList{QStringLiteral("Оптовая=Price1/DataAct1"), QStringLiteral("Дилерская=Price3/DataAct3"),
                                        QStringLiteral("Новая=Price4/DataAct4")}));

    prices::deletePriceTypes(catalog.store, catalog.tables.prices, {QStringLiteral("Дилерская"), QStringLiteral("Новая")});
    // mid(3) skips the three key columns; both deleted pairs are gone after one call.
    EXPECT_EQ(catalog.store.columnNames(catalog.tables.prices).mid(3), (QStringList{QStringLiteral("Price1"), QStringLiteral("DataAct1")}));
    EXPECT_EQ(catalog.store.scalar(QStringLiteral("SELECT COUNT(*) FROM NamePrice WHERE NmPrc IN ('Дилерская', 'Новая')")).toInt(), 0);

    // A name the table lacks changes nothing, also of the names before it.
    const QStringList before = catalog.snapshot();
    // Оптовая comes first in the list yet survives, because the unknown name makes the whole call
    // fail before anything changes.
    try {
        prices::deletePriceTypes(catalog.store, catalog.tables.prices, {QStringLiteral("Оптовая"), QStringLiteral("Нет такой")});
        ADD_FAILURE() << "an unknown type was deleted";
    } catch (const prices::PriceError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Запись не найдена"));
    }
    EXPECT_EQ(catalog.snapshot(), before);
}

// NamePrice is shared by every catalog and keyed by column name: the first type of a bare table
// is Price1 only while no catalog has a type of that number, and each catalog lists and finds
// exactly its own types.
TEST_F(PriceLogicTest, TypesOfTwoCatalogsNeverShareAColumnName)
{
    // A second catalog in the same store, sharing its NamePrice table.
    const schema::CatalogTables fresh = catalog::createCatalog(catalog.store, QStringLiteral("Пустой"), QStringLiteral("Empty"));
    // With NamePrice empty and Price1 dropped from the small catalog, no catalog uses number 1, so
    // the fresh one may take it.
    catalog.store.exec(QStringLiteral("DELETE FROM NamePrice"));
    catalog.store.dropColumns(catalog.tables.prices, {QStringLiteral("Price1"), QStringLiteral("DataAct1")});
    EXPECT_EQ(prices::addPriceType(catalog.store, fresh.prices, QStringLiteral("Первая")).priceColumn, QStringLiteral("Price1"));

    // The bare table has no price columns, yet Price1 is registered for the fresh catalog, so its
    // first type gets Price2.
    const schema::CatalogTables bare = catalog::createCatalog(catalog.store, QStringLiteral("Голый"), QStringLiteral("Bare"));
    const prices::PriceType own = prices::addPriceType(catalog.store, bare.prices, QStringLiteral("Своя"));
    EXPECT_EQ(own.priceColumn, QStringLiteral("Price2"));
    EXPECT_EQ(catalog.store.columnNames(bare.prices).mid(3), (QStringList{QStringLiteral("Price2"), QStringLiteral("DataAct2")}));
    // Listing and lookup see only the bare catalog's own pair; the fresh catalog's Первая is not
    // found through it.
    EXPECT_EQ(prices::priceTypes(catalog.store, bare.prices), QList<prices::PriceType>{own});
    EXPECT_EQ(prices::findPriceType(catalog.store, bare.prices, QStringLiteral("Своя")), own);
    EXPECT_THROW(prices::findPriceType(catalog.store, bare.prices, QStringLiteral("Первая")), prices::PriceError);

    // A column pair another catalog has without a registered name is not handed out either.
    catalog.store.addColumns(catalog.tables.prices, {{QStringLiteral("Price7"), store::FieldType::Numeric},
                                                     {QStringLiteral("DataAct7"), store::FieldType::Date}});
    // Price7 exists in another table with no NamePrice row; numbering still counts it, so Price8
    // follows.
    EXPECT_EQ(prices::addPriceType(catalog.store, fresh.prices, QStringLiteral("Вторая")).priceColumn, QStringLiteral("Price8"));
}

// NamePrice is shared: a type deleted in one catalog keeps its name while a variant still has it.
TEST_F(PriceLogicTest, DeletingKeepsTheNameAnotherCatalogStillUses)
{
    const auto entry = catalog::findCatalog(catalog.store, catalog.tables.tree);
    // The variant is made from the small catalog's entry and carries the type Оптовая.
    const schema::CatalogTables variant = catalog::createVariant(catalog.store, *entry, QStringLiteral("Вариант"), QStringLiteral("Variant"));
    prices::deletePriceTypes(catalog.store, variant.prices, {QStringLiteral("Оптовая")});
    // The variant loses its pair, while the original still lists Оптовая, so the shared name stays
    // registered.
    EXPECT_EQ(catalog.store.columnNames(variant.prices).size(), 3);
    EXPECT_EQ(typeNames(), QStringList{QStringLiteral("Оптовая=Price1/DataAct1")});
}

TEST_F(PriceLogicTest, ImportOfEveryFormat)
{
    // Row 1 is the heading. Болт rounds 12.34567 to four places. Гайка has no designation, a comma
    // decimal and a text date, and Шайба has neither price nor date. Винт is no catalog item. The
    // row without a name ends the import, so Двигатель after it is never read.
    const SheetRows rows = {
        {QStringLiteral("Name"), QStringLiteral("Number"), QStringLiteral("Price"), QStringLiteral("Date")},
        {QStringLiteral("Болт"), QStringLiteral("М8"), 12.34567, QDate(2026, 11, 30)},
        {QStringLiteral("Гайка"), QVariant(), QStringLiteral("7,5"), QStringLiteral("01.02.2026")},
        {QStringLiteral("Шайба"), QStringLiteral("Ш-1"), QVariant(), QVariant()},
        {QStringLiteral("Винт"), QStringLiteral("В-5"), 3.0, QVariant()},
        {QVariant(), QVariant(), 1.0, QVariant()},
        {QStringLiteral("Двигатель"), QStringLiteral("Д-1"), 99.0, QVariant()},
    };
    for (SheetFormat format : test::allSheetFormats()) {
        SCOPED_TRACE(test::extensionOf(format).toStdString());
        // Each format gets its own catalog, so a format that wrote nothing cannot pass on values
        // left by an earlier one.
        test::SmallCatalog fresh;
        const QString path = fresh.workspace.file(QStringLiteral("prices.") + test::extensionOf(format));
        // A sheet that cannot be written on this machine skips that format instead of failing the
        // test.
        if (!test::writeSheet(path, format, rows)) {
            std::cerr << "the xls case needs LibreOffice Calc (libreoffice-calc-nogui); skipped\n";
            continue;
        }
        prices::PriceImport request;
        request.priceTable = fresh.tables.prices;
        request.typeName = QStringLiteral("Оптовая");
        request.workbookPath = path;
        request.now = kNow;
        const prices::PriceImportResult result = prices::importPrices(fresh.store, request);
        // Three items are updated (Болт, Гайка, Шайба) and one is unknown (Винт); the nameless row
        // counts in neither.
        EXPECT_EQ(result.updated, 3);
        EXPECT_EQ(result.unknown, 1);
        EXPECT_DOUBLE_EQ(fresh.priceCell(QStringLiteral("Болт#М8"), QStringLiteral("Price1")).toDouble(), 12.3457);
        EXPECT_EQ(fresh.priceCell(QStringLiteral("Болт#М8"), QStringLiteral("DataAct1")).toString(), QStringLiteral("2026-11-30"));
        EXPECT_DOUBLE_EQ(fresh.priceCell(QStringLiteral("Гайка#_"), QStringLiteral("Price1")).toDouble(), 7.5);
        EXPECT_EQ(fresh.priceCell(QStringLiteral("Гайка#_"), QStringLiteral("DataAct1")).toString(), QStringLiteral("2026-02-01"));
        // An empty price cell writes 0 and an empty date cell writes null.
        EXPECT_DOUBLE_EQ(fresh.priceCell(QStringLiteral("Шайба#Ш-1"), QStringLiteral("Price1")).toDouble(), 0.0);
        EXPECT_TRUE(fresh.priceCell(QStringLiteral("Шайба#Ш-1"), QStringLiteral("DataAct1")).isNull());
        EXPECT_TRUE(fresh.priceCell(QStringLiteral("Двигатель#Д-1"), QStringLiteral("Price1")).isNull()); // after the end
        // The journal opens with an empty line and a heading naming the type and the moment, then
        // lists each unknown item.
        EXPECT_EQ(journalLines(result.journalPath),
                  (QStringList{QString(), QStringLiteral("Отчёт об импорте данных по 'Оптовая'  за 13.12.2026 09:05:07"),
                               QStringLiteral("Винт   Изделие не найдено")}));
    }
}

TEST_F(PriceLogicTest, RowTwoEmptyImportsNothing)
{
    const QString path = file(QStringLiteral("empty.xlsx"));
    // Row 2 has a number and a price but no name, which already counts as the end of the data.
    test::writeSheet(path, SheetFormat::Xlsx, {{QStringLiteral("Name")}, {QVariant(), QStringLiteral("М8"), 5.0}});
    const QStringList before = catalog.snapshot();
    const prices::PriceImportResult result = importFrom(path);
    EXPECT_EQ(result.updated + result.unknown, 0);
    EXPECT_EQ(catalog.snapshot(), before);
    // Only the empty line and the heading are written.
    EXPECT_EQ(journalLines(result.journalPath).size(), 2);
}

// A price that is no number at row 4, or a failing statement, leaves every table as it was.
TEST_F(PriceLogicTest, FailureMidwayLeavesEveryTableAsItWas)
{
    // Each case spoils row 4 (Шайба) in another way: a price in words, an impossible date, or a
    // trigger that aborts any update to a price of 666. Rows 2 and 3 are written first, so an
    // unchanged snapshot proves they were rolled back.
    const struct {
        QVariant price;
        QVariant date;
        const char *trigger;
    } cases[] = {
        {QStringLiteral("двенадцать"), QVariant(), nullptr},
        {5.0, QStringLiteral("32.13.2026"), nullptr},
        {666.0, QVariant(), "CREATE TRIGGER refuse BEFORE UPDATE ON %1 WHEN NEW.Price1 = 666 BEGIN SELECT RAISE(ABORT, 'no'); END"},
    };
    for (const auto &c : cases) {
        // The trigger stays on the table once created; it belongs to the last case, so the earlier
        // cases never meet it.
        if (c.trigger)
            catalog.store.exec(QString::fromUtf8(c.trigger).arg(catalog.tables.prices));
        const QString path = file(QStringLiteral("fail.xlsx"));
        test::writeSheet(path, SheetFormat::Xlsx,
                         {{QStringLiteral("Name")},
                          {QStringLiteral("Болт"), QStringLiteral("М8"), 1.0, QDate(2026, 1, 1)},
                          {QStringLiteral("Гайка"), QVariant(), 2.0},
                          {QStringLiteral("Шайба"), QStringLiteral("Ш-1"), c.price, c.date},
                          {QStringLiteral("Двигатель"), QStringLiteral("Д-1"), 4.0}});
        const QStringList before = catalog.snapshot();
        try {
            importFrom(path);
            ADD_FAILURE() << "the import went through";
        } catch (const prices::PriceError &error) {
            // The message names the table and then the sheet row, counted with the heading as row
            // 1.
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("Ошибка при записи в таблицу цен\nСтрока 4:")))
                << error.message().toStdString();
        }
        EXPECT_EQ(catalog.snapshot(), before);
        // The journal is still written, and its last line names the failing row.
        EXPECT_TRUE(journalLines(file(QStringLiteral("ImportPrc.txt"))).last().contains(QStringLiteral("в строке 4")));
    }
}

TEST_F(PriceLogicTest, ImportRefusals)
{
    // Bytes that form no workbook, behind an .xls name.
    catalog.workspace.write(QStringLiteral("broken.xls"), QByteArray(600, '\x01'));
    EXPECT_THROW(importFrom(file(QStringLiteral("broken.xls"))), exchange::ExchangeError);
    // A workbook that cannot be opened leaves no journal.
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("ImportPrc.txt"))));
    try {
        // With an unknown type the same broken file gives not-found instead, so the type is
        // checked before the workbook is opened.
        importFrom(file(QStringLiteral("broken.xls")), QStringLiteral("Нет такой"));
        ADD_FAILURE();
    } catch (const prices::PriceError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Запись не найдена"));
    }
}

// Every row in key order; an item without a date leaves its date cell empty; the journal has its
// two heading lines, the padded rows and an empty line; the workbook reads back.
TEST_F(PriceLogicTest, ExportWritesEveryRowAndReadsBack)
{
    // Болт gets a price and a date, Гайка only a price; the other two have no price.
    catalog.store.exec(QStringLiteral("UPDATE %1 SET Price1 = 1234.5, DataAct1 = '2026-12-01' WHERE FNNPr = 'Болт#М8'").arg(catalog.tables.prices));
    catalog.store.exec(QStringLiteral("UPDATE %1 SET Price1 = 7 WHERE FNNPr = 'Гайка#_'").arg(catalog.tables.prices));
    prices::PriceExport request;
    request.priceTable = catalog.tables.prices;
    request.typeName = QStringLiteral("Оптовая");
    request.workbookPath = file(QStringLiteral("Price.xlsx"));
    request.newLog = true;
    request.today = kNow.date();
    const prices::PriceExportResult result = prices::exportPrices(catalog.store, request);
    // Four items, plus the heading row in the sheet.
    EXPECT_EQ(result.rows, 4);
    const workbook::SheetGrid grid = workbook::Workbook::open(request.workbookPath).sheet(0);
    ASSERT_EQ(grid.rowCount(), 5);
    EXPECT_EQ(grid.cell(0, 3)->text, QStringLiteral("Date"));
    // Key order: Болт, Гайка, Двигатель, Шайба.
    EXPECT_EQ(grid.cell(1, 0)->text, QStringLiteral("Болт"));
    EXPECT_EQ(grid.cell(1, 2)->number, 1234.5);
    EXPECT_EQ(grid.cell(1, 3)->dateTime.date(), QDate(2026, 12, 1));
    // Гайка's empty designation and missing date leave those cells absent; the _ of its key is not
    // written.
    EXPECT_EQ(grid.cell(2, 1), nullptr);
    EXPECT_EQ(grid.cell(2, 3), nullptr);
    // Двигатель had no price and exports 0.
    EXPECT_EQ(grid.cell(3, 2)->number, 0.0);
    // Rows are right-aligned in fields of 10, 10 and 12 characters: Болт gets 6 spaces before its
    // 4 letters, and 1234.5 gets 6 spaces before its 6 characters.
    EXPECT_EQ(journalLines(result.journalPath),
              (QStringList{QStringLiteral("Дата экспорта: 13.12.2026"), QStringLiteral("Экспортированная цена: Price1 (Оптовая)"),
                           QStringLiteral("      Болт        М8      1234.5"), QStringLiteral("     Гайка                     7"),
                           QStringLiteral(" Двигатель       Д-1           0"), QStringLiteral("     Шайба       Ш-1           0"), QString()}));

    // Clears the pair first, so the values checked below can only come from the workbook.
    catalog.store.exec(QStringLiteral("UPDATE %1 SET Price1 = NULL, DataAct1 = NULL").arg(catalog.tables.prices));
    // All four rows import, since the exported workbook has no nameless row before its end.
    EXPECT_EQ(importFrom(request.workbookPath).updated, 4);
    EXPECT_DOUBLE_EQ(catalog.priceCell(QStringLiteral("Болт#М8"), QStringLiteral("Price1")).toDouble(), 1234.5);
    EXPECT_EQ(catalog.priceCell(QStringLiteral("Болт#М8"), QStringLiteral("DataAct1")).toString(), QStringLiteral("2026-12-01"));
    // An absent date cell imports as null.
    EXPECT_TRUE(catalog.priceCell(QStringLiteral("Гайка#_"), QStringLiteral("DataAct1")).isNull());
}

// "No" writes the English values and leaves the Russian ones; prices are rounded half to even.
TEST_F(PriceLogicTest, PasteRoundsAndWritesOneLanguage)
{
    catalog.store.exec(QStringLiteral("UPDATE %1 SET Price1 = 2.5 WHERE FNNPr = 'Болт#М8'").arg(catalog.tables.prices));
    catalog.store.exec(QStringLiteral("UPDATE %1 SET Price1 = 3.5 WHERE FNNPr = 'Гайка#_'").arg(catalog.tables.prices));
    catalog.store.exec(QStringLiteral("UPDATE %1 SET Price1 = 100 WHERE FNNPr = 'Шайба#Ш-1'").arg(catalog.tables.prices));
    // 2.5 becomes 2 and 3.5 becomes 4, rounded half to even; the call returns 2.
    EXPECT_EQ(prices::pastePrices(catalog.store, catalog.tables.prices, QStringLiteral("Оптовая"), true), 2);
    const auto value = [this](const char *key, const char *column) {
        return catalog.store.scalar(QStringLiteral("SELECT %1 FROM Parts WHERE FNNP = :k AND Har = 1").arg(QLatin1String(column)),
                                    {{QStringLiteral("k"), QString::fromUtf8(key)}}).toString();
    };
    EXPECT_EQ(value("Болт#М8", "ZnachEn"), QStringLiteral("2"));
    EXPECT_EQ(value("Гайка#_", "ZnachEn"), QStringLiteral("4"));
    EXPECT_EQ(value("Шайба#Ш-1", "ZnachEn"), QStringLiteral("100"));
    // Двигатель has no Price1, so its ZnachEn keeps the 100 it had.
    EXPECT_EQ(value("Двигатель#Д-1", "ZnachEn"), QStringLiteral("100")); // no price of the type
    // With the last argument true, the Russian values of the pasted items stay at 100.
    for (const char *key : {"Болт#М8", "Гайка#_"})
        EXPECT_EQ(value(key, "Znach"), QStringLiteral("100"));
    // An empty type name is refused.
    EXPECT_THROW(prices::pastePrices(catalog.store, catalog.tables.prices, QString(), false), prices::PriceError);
}

TEST_F(PriceLogicTest, CurrentPricesRowsAndSaving)
{
    // Removing Гайка's Parts row with Har = 1 hides it from the current prices.
    catalog.store.exec(QStringLiteral("DELETE FROM Parts WHERE FNNP = 'Гайка#_' AND Har = 1"));
    QList<prices::CurrentPrice> rows = prices::currentPrices(catalog.store, catalog.tables.tree);
    ASSERT_EQ(rows.size(), 3); // Шайба appears once though it occurs twice
    // itemCount still counts four items, including the one without a row.
    EXPECT_EQ(prices::itemCount(catalog.store, catalog.tables.tree), 4);
    // Only the missing row is added.
    EXPECT_EQ(prices::addMissingPriceRows(catalog.store, catalog.tables.tree), 1);
    rows = prices::currentPrices(catalog.store, catalog.tables.tree);
    ASSERT_EQ(rows.size(), 4);
    // Rows come in key order, with Гайка second.
    EXPECT_EQ(rows[1].key, QStringLiteral("Гайка#_"));
    EXPECT_EQ(prices::nameOfKey(rows[1].key), QStringLiteral("Гайка"));
    EXPECT_EQ(prices::designationOfKey(rows[1].key), QString());
    // The designation is the text after the last #, and _ reads as empty.
    EXPECT_EQ(prices::designationOfKey(QStringLiteral("A#B#C")), QStringLiteral("C"));

    // Each entry gives a key, its value and its English value.
    prices::savePrices(catalog.store, {{QStringLiteral("Гайка#_"), QStringLiteral("5"), QStringLiteral("6")}});
    rows = prices::currentPrices(catalog.store, catalog.tables.tree);
    EXPECT_EQ(rows[1].value, QStringLiteral("5"));
    EXPECT_EQ(rows[1].valueEn, QStringLiteral("6"));
    // Clearing the type empties the value of every row.
    prices::clearPrices(catalog.store, catalog.tables.prices);
    for (const prices::CurrentPrice &row : prices::currentPrices(catalog.store, catalog.tables.tree))
        EXPECT_TRUE(row.value.isEmpty()) << row.key.toStdString();
}

} // namespace
