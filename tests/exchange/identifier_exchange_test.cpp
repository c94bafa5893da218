/*
 * Tests the FNN and LKN exchange between workbooks and the small catalog by calling the exchange
 * functions directly. The fixture builds a fresh catalog for each test. Its helpers fill an import
 * or export request with the tree table, the catalog name and a fixed clock, so journal headings
 * and dates can be compared word for word. Import tests cover every sheet format, value checks,
 * unknown items, the end of data at an empty first column, journal appending and all-or-nothing
 * writing. Export tests cover the written grid, the journal layout and a round trip back through
 * import.
 */
#include "exchange/exchange_error.h"
#include "exchange/identifier_exchange.h"
#include "exchange_fixtures.h"
#include "workbook/cell_values.h"
#include "workbook/workbook.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <iostream>

using namespace ecat;
using exchange::Identifier;
using test::SheetFormat;
using test::SheetRows;

namespace {

// A missing or unreadable file reads as an empty string, for which journalLines yields an empty
// list.
QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QStringList journalLines(const QString &path)
{
    // A final newline leaves one empty last element, and only that one is dropped. So "a\nb\n"
    // gives a and b, while an intended empty line just before the end survives.
    QStringList lines = readText(path).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// One fixed moment serves as both now and today, so journal headings and the export date line are
// predictable.
const QDateTime kNow(QDate(2026, 12, 13), QTime(9, 5, 7));

class IdentifierExchangeTest : public ::testing::Test {
protected:
    test::SmallCatalog catalog;
    QString file(const QString &name) const { return catalog.workspace.file(name); }

    // Imports into the fixture catalog with the fixed clock and returns the counts and the journal
    // path.
    exchange::ImportResult import(Identifier kind, const QString &path)
    {
        exchange::IdentifierImport request;
        request.kind = kind;
        request.treeTable = catalog.tables.tree;
        request.catalogName = catalog.name;
        request.workbookPath = path;
        request.now = kNow;
        return exchange::importIdentifiers(catalog.store, request);
    }
    exchange::ExportResult exportTo(Identifier kind, const QString &path, bool newLog, QStringList *told = nullptr)
    {
        exchange::IdentifierExport request;
        request.kind = kind;
        request.treeTable = catalog.tables.tree;
        request.workbookPath = path;
        request.newLog = newLog;
        request.today = kNow.date();
        // Messages for the user are collected only when a list is given; otherwise they are
        // dropped.
        request.tell = [told](const QString &text) {
            if (told)
                told->append(text);
        };
        return exchange::exportIdentifiers(catalog.store, request);
    }
};

TEST(IdentifierValidity, FnnAndLknValues)
{
    // The cases pin down the value rules. Surrounding spaces are ignored. 12 or 14 characters or
    // any letter fail an FNN, but a 13-character value with an inner space passes. An LKN needs
    // six characters, so 12345 and 1234567 fail while +12345 passes. An empty string is neither.
    const struct {
        const char *value;
        bool fnn;
        bool lkn;
    } cases[] = {
        {"1075876598542", true, false},   {" 1075876598542 ", true, false}, {"107587659854", false, false},
        {"107587659854A", false, false},  {"107587 598542", true, false},   {"10758765985421", false, false},
        {"ABCDEF6598542", false, false},  {"123456", false, true},          {" 123456 ", false, true},
        {"12345", false, false},          {"1234567", false, false},        {"12a456", false, false},
        {"", false, false},               {"+12345", false, true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(exchange::isValidFnn(QString::fromUtf8(c.value)), c.fnn) << c.value;
        EXPECT_EQ(exchange::isValidLkn(QString::fromUtf8(c.value)), c.lkn) << c.value;
    }
}

// Valid rows are written, invalid ones and unknown items are logged, the data ends at the first
// empty column A, an empty designation matches "_"; the same in every readable format.
TEST_F(IdentifierExchangeTest, FnnImportOfEveryFormat)
{
    // Traced through the import: rows 2, 3 and 7 are stored, giving updated 3. Row 4, with 12
    // digits, and row 6, with a letter, are invalid. Винт is unknown. Row 8 has an empty column A,
    // so neither it nor row 9 is read, which is why Болт keeps 1075876598542.
    const SheetRows rows = {
        {QStringLiteral("Description"), QStringLiteral("Designation"), QStringLiteral("FNN")},
        {QStringLiteral("Болт"), QStringLiteral("М8"), 1075876598542.0},
        {QStringLiteral("Гайка"), QVariant(), QStringLiteral("2000000000002")},
        {QStringLiteral("Шайба"), QStringLiteral("Ш-1"), QStringLiteral("107587659854")},
        {QStringLiteral("Винт"), QStringLiteral("В-5"), QStringLiteral("3000000000003")},
        {QStringLiteral("Шайба"), QStringLiteral("Ш-1"), QStringLiteral("10758765985A2")},
        {QStringLiteral("Шайба"), QStringLiteral("Ш-1"), QStringLiteral("4000000000004")},
        {QVariant(), QStringLiteral("после конца"), QStringLiteral("5000000000005")},
        {QStringLiteral("Болт"), QStringLiteral("М8"), QStringLiteral("9999999999999")},
    };
    for (SheetFormat format : test::allSheetFormats()) {
        SCOPED_TRACE(test::extensionOf(format).toStdString());
        // Each format gets its own catalog and workspace, so values written for one format cannot
        // satisfy the checks of the next.
        test::SmallCatalog fresh;
        const QString path = fresh.workspace.file(QStringLiteral("in.") + test::extensionOf(format));
        // writeSheet returns false only for xls without LibreOffice Calc, and that case is skipped
        // rather than failed.
        if (!test::writeSheet(path, format, rows)) {
            std::cerr << "the xls case needs LibreOffice Calc (libreoffice-calc-nogui); skipped\n";
            continue;
        }
        exchange::IdentifierImport request;
        request.kind = Identifier::Fnn;
        request.treeTable = fresh.tables.tree;
        request.catalogName = fresh.name;
        request.workbookPath = path;
        request.now = kNow;
        const exchange::ImportResult result = exchange::importIdentifiers(fresh.store, request);
        // Row 2 was a number cell, yet it is stored as the plain 13-digit text.
        EXPECT_EQ(fresh.fnnOf(QStringLiteral("Болт#М8")), QStringLiteral("1075876598542"));
        // The empty designation cell matches the key Гайка#_.
        EXPECT_EQ(fresh.fnnOf(QStringLiteral("Гайка#_")), QStringLiteral("2000000000002"));
        // Шайба has other values but no "ФНН" row: the row is made for it.
        EXPECT_EQ(fresh.fnnOf(QStringLiteral("Шайба#Ш-1")), QStringLiteral("4000000000004"));
        EXPECT_EQ(result.updated, 3);
        EXPECT_EQ(result.invalid, 2);
        EXPECT_EQ(result.unknown, 1);
        EXPECT_EQ(result.journalPath, fresh.workspace.file(QStringLiteral("ImportFNN.txt")));
        // The journal starts with an empty line and the heading, then lists the problems in sheet
        // order with fields separated by three spaces. Stored rows are not listed.
        EXPECT_EQ(journalLines(result.journalPath),
                  (QStringList{QString(),
                               QStringLiteral("Отчёт об импорте ФНН в каталог 'Малый каталог'  от 13.12.2026 09:05:07"),
                               QStringLiteral("Шайба   107587659854   Некорректное значение ФНН. Пример: 1075876598542"),
                               QStringLiteral("Винт   Изделие не найдено"),
                               QStringLiteral("Шайба   10758765985A2   Некорректное значение ФНН. Пример: 1075876598542")}));
    }
}

// A match is counted only where a value was stored: an item of the tree without any value row
// gets its ФНН row; an item that only another catalog holds is not found here.
TEST_F(IdentifierExchangeTest, FnnImportMakesTheMissingRowOfTreeItemsOnly)
{
    // Двигатель loses all its value rows but stays in the tree, while Чужой gets a value row but
    // has no tree row in this catalog.
    catalog.store.exec(QStringLiteral("DELETE FROM Parts WHERE FNNP = 'Двигатель#Д-1'"));
    catalog.store.exec(QStringLiteral("INSERT INTO Parts (FNNP, Har, Znach) VALUES ('Чужой#Ч-1', 1, '5')"));
    const QString path = file(QStringLiteral("fnn.xlsx"));
    ASSERT_TRUE(test::writeSheet(path, SheetFormat::Xlsx,
                                 {{QStringLiteral("Description"), QStringLiteral("Designation"), QStringLiteral("FNN")},
                                  {QStringLiteral("Двигатель"), QStringLiteral("Д-1"), QStringLiteral("1111111111111")},
                                  {QStringLiteral("Чужой"), QStringLiteral("Ч-1"), QStringLiteral("2222222222222")},
                                  {QStringLiteral("Гайка"), QVariant(), QStringLiteral("3333333333333")}}));
    const exchange::ImportResult result = import(Identifier::Fnn, path);
    // Двигатель and Гайка count as updated. Чужой is unknown despite its Parts row, because items
    // are matched against the tree.
    EXPECT_EQ(result.updated, 2);
    EXPECT_EQ(result.unknown, 1);
    EXPECT_EQ(catalog.fnnOf(QStringLiteral("Двигатель#Д-1")), QStringLiteral("1111111111111"));
    // The new row carries the value in both Znach and ZnachEn.
    EXPECT_EQ(catalog.store.scalar(QStringLiteral("SELECT ZnachEn FROM Parts WHERE FNNP = 'Двигатель#Д-1' AND Har = 2")).toString(),
              QStringLiteral("1111111111111"));
    EXPECT_EQ(catalog.fnnOf(QStringLiteral("Гайка#_")), QStringLiteral("3333333333333"));
    EXPECT_EQ(catalog.store.scalar(QStringLiteral("SELECT COUNT(*) FROM Parts WHERE FNNP = 'Чужой#Ч-1' AND Har = 2")).toInt(), 0);
    // Гайка already had an FNN row, so it is updated in place rather than duplicated.
    EXPECT_EQ(catalog.store.scalar(QStringLiteral("SELECT COUNT(*) FROM Parts WHERE Har = 2 AND FNNP = 'Гайка#_'")).toInt(), 1);
    EXPECT_EQ(journalLines(result.journalPath).last(), QStringLiteral("Чужой   Изделие не найдено"));
}

TEST_F(IdentifierExchangeTest, LknImportWritesEveryTreeRowOfTheItem)
{
    const QString path = file(QStringLiteral("lkn.xlsx"));
    // These header texts differ from the FNN sheet, and row 1 is skipped whatever it holds.
    test::writeSheet(path, SheetFormat::Xlsx,
                     {{QStringLiteral("Name"), QStringLiteral("Number"), QStringLiteral("LKN")},
                      {QStringLiteral("Шайба"), QStringLiteral("Ш-1"), 654321.0},
                      {QStringLiteral("Гайка"), QVariant(), QStringLiteral("12345")},
                      {QStringLiteral("Гайка"), QVariant(), QStringLiteral("1234567")},
                      {QStringLiteral("Гайка"), QVariant(), QStringLiteral("12a456")},
                      {QStringLiteral("Болт"), QStringLiteral("М8"), QStringLiteral("222222")},
                      {QStringLiteral("Пружина"), QStringLiteral("П-1"), QStringLiteral("333333")}});
    const exchange::ImportResult result = import(Identifier::Lkn, path);
    // Шайба has two tree rows and both get the value. The number cell 654321.0 is stored as
    // 654321.
    EXPECT_EQ(catalog.lknOf(QStringLiteral("Шайба#Ш-1")), (QStringList{QStringLiteral("654321"), QStringLiteral("654321")}));
    EXPECT_EQ(catalog.lknOf(QStringLiteral("Болт#М8")), QStringList{QStringLiteral("222222")});
    // All three Гайка values are invalid (five characters, seven characters, a letter), so its LKN
    // stays NULL and reads as an empty string.
    EXPECT_EQ(catalog.lknOf(QStringLiteral("Гайка#_")), QStringList{QString()});
    EXPECT_EQ(result.invalid, 3);
    EXPECT_EQ(result.unknown, 1);
    const QStringList lines = journalLines(file(QStringLiteral("ImportLKN.txt")));
    // The six lines are the empty line, the heading, the three invalid Гайка values and the
    // unknown Пружина.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[1], QStringLiteral("Отчёт об импорте ЛКН в каталог 'Малый каталог'  от 13.12.2026 09:05:07"));
    EXPECT_EQ(lines[2], QStringLiteral("Гайка   12345   Некорректное значение ЛКН."));
    EXPECT_EQ(lines[5], QStringLiteral("Пружина   Изделие не найдено"));
}

TEST_F(IdentifierExchangeTest, EmptyRowTwoImportsNothingAndLogsOnlyTheHeading)
{
    const QString path = file(QStringLiteral("empty.ods"));
    // Row 2 has an empty column A, so the data ends before the valid Болт row.
    test::writeSheet(path, SheetFormat::Ods,
                     {{QStringLiteral("Description"), QStringLiteral("Designation"), QStringLiteral("FNN")},
                      {QVariant(), QStringLiteral("М8"), QStringLiteral("1075876598542")},
                      {QStringLiteral("Болт"), QStringLiteral("М8"), QStringLiteral("1075876598542")}});
    const QStringList before = catalog.snapshot();
    const exchange::ImportResult result = import(Identifier::Fnn, path);
    EXPECT_EQ(result.updated + result.invalid + result.unknown, 0);
    EXPECT_EQ(catalog.snapshot(), before);
    // The journal is still written, holding only its empty line and heading.
    EXPECT_EQ(journalLines(result.journalPath).size(), 2);
    // A second run appends to the journal.
    import(Identifier::Fnn, path);
    // The second run adds another empty line and heading after the first two.
    EXPECT_EQ(journalLines(result.journalPath).size(), 4);
}

// A statement failing at row 4 leaves every table as it was and names the row.
TEST_F(IdentifierExchangeTest, FailureMidwayLeavesEveryTableAsItWas)
{
    // The trigger aborts only the update that writes the third data value, sheet row 4, after rows
    // 2 and 3 were written by the same import. For FNN it sits on Parts; for LKN it sits on the
    // tree table, the table that kind writes.
    for (Identifier kind : {Identifier::Fnn, Identifier::Lkn}) {
        const bool fnn = kind == Identifier::Fnn;
        catalog.store.exec(fnn ? QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON Parts WHEN NEW.Znach = '6666666666666' "
                                                "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END")
                               : QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON %1 WHEN NEW.LKN = '666666' "
                                                "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END")
                                     .arg(catalog.tables.tree));
        const QString path = file(fnn ? QStringLiteral("fail-fnn.xlsx") : QStringLiteral("fail-lkn.xlsx"));
        test::writeSheet(path, SheetFormat::Xlsx,
                         {{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")},
                          {QStringLiteral("Болт"), QStringLiteral("М8"), fnn ? QStringLiteral("7777777777777") : QStringLiteral("777777")},
                          {QStringLiteral("Гайка"), QVariant(), fnn ? QStringLiteral("8888888888888") : QStringLiteral("888888")},
                          {QStringLiteral("Болт"), QStringLiteral("М8"), fnn ? QStringLiteral("6666666666666") : QStringLiteral("666666")},
                          {QStringLiteral("Гайка"), QVariant(), fnn ? QStringLiteral("9999999999999") : QStringLiteral("999999")}});
        const QStringList before = catalog.snapshot();
        try {
            import(kind, path);
            ADD_FAILURE() << "the import went through";
        } catch (const exchange::ExchangeError &error) {
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("Ошибка при записи в таблицу\nСтрока 4:"))) << error.message().toStdString();
        }
        // Rows 2 and 3, written before the failure, are gone as well.
        EXPECT_EQ(catalog.snapshot(), before);
        // The journal exists, and its last line names the failing row.
        const QStringList lines = journalLines(file(exchange::importJournalName(kind)));
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines.last().contains(QStringLiteral("в строке 4"))) << lines.last().toStdString();
        // Both kinds name their trigger refuse, so it is dropped before the next pass creates its
        // own.
        catalog.store.exec(QStringLiteral("DROP TRIGGER refuse"));
    }
}

TEST_F(IdentifierExchangeTest, UnreadableWorkbookWritesNothing)
{
    // Bytes that are not a workbook, saved under an xlsx name.
    catalog.workspace.write(QStringLiteral("broken.xlsx"), QByteArray("PK\x03\x04 this is no workbook"));
    const QStringList before = catalog.snapshot();
    try {
        import(Identifier::Fnn, file(QStringLiteral("broken.xlsx")));
        ADD_FAILURE() << "a broken workbook was read";
    } catch (const exchange::ExchangeError &error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("Ошибка при открытии файла Excel")));
    }
    EXPECT_EQ(catalog.snapshot(), before);
    // Opening fails before the journal is started, so no journal file is left.
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("ImportFNN.txt"))));
}

TEST_F(IdentifierExchangeTest, WithoutTheFnnCharacteristicNothingHappens)
{
    catalog.store.exec(QStringLiteral("UPDATE Har SET NameHar = 'фнн' WHERE HHar = 2")); // the match is case-sensitive
    const QString path = file(QStringLiteral("fnn.xlsx"));
    test::writeSheet(path, SheetFormat::Xlsx, {{QStringLiteral("A")}, {QStringLiteral("Болт"), QStringLiteral("М8"), QStringLiteral("1075876598542")}});
    const QStringList before = catalog.snapshot();
    // Import and export must both refuse with the same text.
    for (bool importing : {true, false}) {
        try {
            if (importing)
                import(Identifier::Fnn, path);
            else
                exportTo(Identifier::Fnn, file(QStringLiteral("out.xlsx")), true);
            ADD_FAILURE() << "ran without the characteristic";
        } catch (const exchange::ExchangeError &error) {
            EXPECT_EQ(error.message(), exchange::noFnnCharacteristicText());
        }
    }
    EXPECT_EQ(catalog.snapshot(), before);
    // Neither the workbook nor either journal may be created.
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("out.xlsx"))));
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("ImportFNN.txt"))));
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("ExportFNN.txt"))));
}

// Rows without a value are left out and the rest numbered densely from row 2; the journal has
// the date, the padded lines and an empty line; the values come back by an import.
TEST_F(IdentifierExchangeTest, ExportWritesValuedRowsAndReadsBack)
{
    // Гайка gets an LKN while Шайба has none, so only Болт and Гайка are exported.
    catalog.store.exec(QStringLiteral("UPDATE %1 SET LKN = '200002' WHERE FNN = 'Гайка#_'").arg(catalog.tables.tree));
    const QString out = file(QStringLiteral("lkn.xlsx"));
    QStringList told;
    const exchange::ExportResult result = exportTo(Identifier::Lkn, out, false, &told);
    // With newLog false and no journal yet, the export tells the user that a new one will be
    // created.
    EXPECT_EQ(told, QStringList{QStringLiteral("Файл не существует. Будет создан новый.")});
    EXPECT_EQ(result.rows, 2);
    const workbook::SheetGrid grid = workbook::Workbook::open(out).sheet(0);
    ASSERT_EQ(grid.rowCount(), 3);
    QStringList cells;
    for (const workbook::Cell &cell : grid.cells())
        cells << workbook::plainText(cell);
    // There are eight texts rather than nine, because Гайка's empty designation yields no cell.
    EXPECT_EQ(cells, (QStringList{QStringLiteral("Name"), QStringLiteral("Number"), QStringLiteral("LKN"), QStringLiteral("Болт"),
                                  QStringLiteral("М8"), QStringLiteral("100001"), QStringLiteral("Гайка"), QStringLiteral("200002")}));
    // Each row is right-aligned in fields of 10, 10 and 12 characters: 6 spaces plus Болт, 8 plus
    // М8, 6 plus 100001. An empty line closes the entry.
    EXPECT_EQ(journalLines(result.journalPath),
              (QStringList{QStringLiteral("Дата экспорта: 13.12.2026"), QStringLiteral("      Болт        М8      100001"),
                           QStringLiteral("     Гайка                200002"), QString()}));

    // With every LKN cleared, the import must restore both values from the exported workbook
    // alone.
    catalog.store.exec(QStringLiteral("UPDATE %1 SET LKN = NULL").arg(catalog.tables.tree));
    import(Identifier::Lkn, out);
    EXPECT_EQ(catalog.lknOf(QStringLiteral("Болт#М8")), QStringList{QStringLiteral("100001")});
    EXPECT_EQ(catalog.lknOf(QStringLiteral("Гайка#_")), QStringList{QStringLiteral("200002")});

    // No appends to the journal that is there now, Yes starts it anew.
    told.clear();
    exportTo(Identifier::Lkn, out, false, &told);
    EXPECT_TRUE(told.isEmpty());
    // Appending a second export adds four more lines (date, two rows, empty line) to the four
    // already there.
    EXPECT_EQ(journalLines(result.journalPath).size(), 8);
    exportTo(Identifier::Lkn, out, true, &told);
    // newLog true replaces the journal with this export's four lines.
    EXPECT_EQ(journalLines(result.journalPath).size(), 4);
}

TEST_F(IdentifierExchangeTest, FnnExportSplitsTheKeyAndRoundTrips)
{
    const QString out = file(QStringLiteral("fnn.xlsx"));
    const exchange::ExportResult result = exportTo(Identifier::Fnn, out, true);
    EXPECT_EQ(result.rows, 2);
    const workbook::SheetGrid grid = workbook::Workbook::open(out).sheet(0);
    // Sheet row 3 (index 2) holds Гайка#_. The key is split at #, and the _ designation becomes no
    // cell at all.
    ASSERT_NE(grid.cell(2, 0), nullptr);
    EXPECT_EQ(grid.cell(2, 0)->text, QStringLiteral("Гайка"));
    EXPECT_EQ(grid.cell(2, 1), nullptr);
    EXPECT_EQ(grid.cell(0, 0)->text, QStringLiteral("Description"));
    EXPECT_EQ(grid.cell(0, 2)->text, QStringLiteral("FNN"));
    // Blanking every FNN shows that the values come back from the workbook alone.
    catalog.store.exec(QStringLiteral("UPDATE Parts SET Znach = '', ZnachEn = '' WHERE Har = 2"));
    const exchange::ImportResult back = import(Identifier::Fnn, out);
    EXPECT_EQ(back.updated, 2);
    EXPECT_EQ(catalog.fnnOf(QStringLiteral("Гайка#_")), QStringLiteral("1000000000002"));
}

TEST_F(IdentifierExchangeTest, ExportRefusesOtherThanXlsx)
{
    // Only xlsx can be written, and no file may be left at the refused path.
    EXPECT_THROW(exportTo(Identifier::Lkn, file(QStringLiteral("out.xls")), true), exchange::ExchangeError);
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("out.xls"))));
}

} // namespace
