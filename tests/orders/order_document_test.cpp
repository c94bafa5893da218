/*
 * Tests the order pipeline piece by piece. It collects marked items from a catalog tree, checks
 * the user's choices into a plan, and builds the order table with its totals. It then lays out the
 * header and order reports, edits header lines, and exports to workbook and PDF. OrderFixture
 * creates a catalog in a temporary workspace with characteristic rows. Tests add tree rows and
 * Parts values, then call prepareOrderDocument or the lower-level functions, and inspect report
 * fields or the laid-out texts. Exports are checked through external tools: python3 with openpyxl
 * for workbooks, and pdfinfo for PDFs.
 */
#include "catalog/catalog_lifecycle.h"
#include "orders/order_check.h"
#include "orders/order_document.h"
#include "orders/order_forming.h"
#include "orders/order_header.h"
#include "orders/order_items.h"
#include "orders/order_table.h"
#include "report/report_export.h"
#include "report/report_layout.h"
#include "store/catalog_schema.h"
#include "store/store.h"
#include "temp_workspace.h"

#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QProcess>
#include <gtest/gtest.h>

using namespace ecat;
using namespace ecat::orders;

namespace {

// A catalog with characteristics Цена (1), ФНН (2), Масса (3) … and a few marked items.
class OrderFixture : public ::testing::Test {
protected:
    // Connects the store to the workspace, creates the "Заказы" catalog and keeps its tree table
    // name. The loop inserts characteristics with codes 2 to 9 (ФНН gets 2) and English names
    // en2…en9. Code 1 is not inserted by this loop.
    void SetUp() override
    {
        store.connect(workspace.dataFolder());
        tree = catalog::createCatalog(store, QStringLiteral("Заказы"), QStringLiteral("Orders")).tree;
        const QStringList names = {QStringLiteral("ФНН"), QStringLiteral("Масса"), QStringLiteral("Материал"),
                                   QStringLiteral("Цвет"), QStringLiteral("Длина"), QStringLiteral("Ширина"),
                                   QStringLiteral("Высота"), QStringLiteral("Покрытие")};
        for (int i = 0; i < names.size(); ++i)
            store.insertRow(QStringLiteral("Har"), {QStringLiteral("HHar"), QStringLiteral("NameHar"), QStringLiteral("NameHarEn")},
                            QVariantList{i + 2, names[i], QStringLiteral("en%1").arg(i + 2)});
    }

    // Inserts one tree row. Its FNN key is name#designation, with "_" standing for an empty
    // designation. For example, "Болт" with no designation gets the key "Болт#_", which is the key
    // addValue must use for it. GZak stores the mark as 1 or 0, and KZak stores the quantity as
    // given.
    void addRow(int child, int parent, const QString &name, const QString &designation, bool marked, QVariant quantity,
                const QString &nameEn = {}, const QString &designationEn = {})
    {
        store.insertRow(tree,
                        {QStringLiteral("Child"), QStringLiteral("Parent"), QStringLiteral("NameSys"), QStringLiteral("Obozn"),
                         QStringLiteral("FNN"), QStringLiteral("GZak"), QStringLiteral("KZak"), QStringLiteral("NameSysEn"),
                         QStringLiteral("OboznEn")},
                        QVariantList{child, parent, name, designation,
                         QString(name + QLatin1Char('#') + (designation.isEmpty() ? QStringLiteral("_") : designation)),
                         marked ? 1 : 0,
                         quantity, nameEn, designationEn});
    }

    // Adds a characteristic value for an item key. The English value is the Russian one with " en"
    // appended, which the English tests look for (for example "20 en").
    void addValue(const QString &fnn, int code, const QString &value)
    {
        store.insertRow(QStringLiteral("Parts"), {QStringLiteral("FNNP"), QStringLiteral("Har"), QStringLiteral("Znach"),
                                                  QStringLiteral("ZnachEn")},
                        QVariantList{fnn, code, value, QString(value + QStringLiteral(" en"))});
    }

    // Takes the items marked at the moment of the call, so rows must be added before this is
    // called. The request has the title checked with the text "Заявка".
    OrderRequest request(QSet<int> codes, bool english = false)
    {
        OrderRequest r;
        r.treeTable = tree;
        r.items = markedOrderItems(store, tree);
        r.characteristicCodes = std::move(codes);
        r.english = english;
        r.titleChecked = true;
        r.titleText = QStringLiteral("Заявка");
        return r;
    }

    // Answers every question yes, so warnings never stop the document.
    static bool yes(const QString &) { return true; }

    test::TempWorkspace workspace;
    store::Store store;
    QString tree;
};

// Flattens the texts of every page and band in layout order, so tests can look for a value
// wherever it was placed.
QStringList texts(const report::Document &document)
{
    QStringList all;
    for (const report::Page &page : document.pages)
        for (const report::PlacedBand &band : page.bands)
            for (const report::PlacedText &text : band.texts)
                all << text.text;
    return all;
}

// An exported workbook as openpyxl reads it: sheet names, print set-up and the cells by row and
// column (numbers as numbers); empty without openpyxl.
QJsonObject readWorkbook(const QString &path)
{
    // Cell keys are "row,column", 1-based as openpyxl counts them. Only non-empty cells are kept.
    // The print title rows, orientation and right footer text come back as strings, empty when
    // unset.
    static const char *script = R"(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
cells = {}
for row in ws.iter_rows():
    for c in row:
        if c.value is not None:
            cells["%d,%d" % (c.row, c.column)] = c.value
print(json.dumps({"sheets": wb.sheetnames, "titleRows": ws.print_title_rows or "",
                  "orientation": ws.page_setup.orientation or "", "footer": ws.oddFooter.right.text or "",
                  "cells": cells}, ensure_ascii=False))
)";
    // Tries the system path first and then PATH. The first run that exits normally with code 0 has
    // its stdout parsed as JSON.
    for (const QString &python : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        QProcess process;
        process.start(python, {QStringLiteral("-c"), QString::fromUtf8(script), path});
        if (process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
            return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    }
    // An empty object means neither interpreter could read the file; callers skip on that.
    return {};
}

} // namespace

namespace {

// The two "Болт" rows share the key "Болт#_", so the order has one line with 2 + 3 = 5. "Гайка" is
// unmarked and is left out.
TEST_F(OrderFixture, ItemUnderTwoParentsFormsOneLineWithTheQuantitiesAdded)
{
    addRow(0, -1, QStringLiteral("Мост"), QStringLiteral("М-1"), false, 0);
    addRow(1, -1, QStringLiteral("Рама"), QStringLiteral("Р-1"), false, 0);
    addRow(2, 0, QStringLiteral("Болт"), QString(), true, 2.0);
    addRow(3, 1, QStringLiteral("Болт"), QString(), true, 3.0);
    addRow(4, 1, QStringLiteral("Гайка"), QStringLiteral("Г-8"), false, 7.0);
    addValue(QStringLiteral("Болт#_"), 2, QStringLiteral("123-456"));

    const QVector<OrderItem> items = markedOrderItems(store, tree);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].quantity, 5.0);

    // Only characteristic 2 is requested, so the document shows its value "123-456" next to the
    // item.
    const std::optional<report::CompositeReport> document = prepareOrderDocument(store, request({2}), yes, [](const QString &) {});
    ASSERT_TRUE(document);
    // Preparing the document writes the order lines into Zakaz: one row for the merged item,
    // holding the summed quantity.
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT COUNT(*) FROM Zakaz")).toInt(), 1);
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT Zak FROM Zakaz")).toDouble(), 5.0);
    const QStringList shown = texts(report::layoutReport(*document));
    EXPECT_TRUE(shown.contains(QStringLiteral("Болт")));
    EXPECT_TRUE(shown.contains(QStringLiteral("5")));
    EXPECT_TRUE(shown.contains(QStringLiteral("123-456")));
    EXPECT_FALSE(shown.contains(QStringLiteral("Гайка")));
    // The editor's choice does not touch the tree's marks.
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE GZak = 1").arg(tree)).toInt(), 2);
}

// splitItemKey splits at the first '#'. A designation of "_", even with spaces around it, becomes
// empty. A key without '#' is taken whole as the designation. Any later '#' stays inside the
// designation.
TEST(OrderItemKey, SplitsAtTheFirstHash)
{
    struct Case { const char *key, *name, *designation; };
    const Case cases[] = {
        {"Болт#_", "Болт", ""}, {"Болт#М8", "Болт", "М8"}, {"Болт# _ ", "Болт", ""}, {"без решётки", "", "без решётки"},
        {"a#b#c", "a", "b#c"},
    };
    for (const Case &c : cases) {
        const ItemKeyParts parts = splitItemKey(QString::fromUtf8(c.key));
        EXPECT_EQ(parts.name, QString::fromUtf8(c.name)) << c.key;
        EXPECT_EQ(parts.designation, QString::fromUtf8(c.designation)) << c.key;
    }
}

// Each row feeds CheckOrder one set of choices. It checks whether a plan comes back, the last
// question or message shown, and the plan's orientation and print flags.
TEST(OrderCheck, RefusesAsksAndLaysOut)
{
    struct Case {
        const char *what;
        int characteristics;
        bool standard, title, header;
        QVector<double> quantities;
        bool answer;
        bool accepted;
        const char *said; // the message or the last question, empty for none
        bool portrait, printHeader, printOrder;
    };
    // Taken together, the rows show these rules. Nine columns are refused with the excess to
    // remove (9 − 8 = 1). Four to eight columns give landscape and up to three give portrait. No
    // column is refused unless the standard blank is chosen. When all quantities are zero, a yes
    // drops the order part. When some quantities are zero, the user is asked before going on. A
    // missing header is asked about, and a yes drops the header part.
    const Case cases[] = {
        {"nine columns", 9, false, true, false, {1}, true, false, "Выбрано слишком много характеристик. Уберите не меньше 1  характеристик.", false, false, false},
        {"eight columns: landscape", 8, false, true, false, {1}, true, true, "", false, true, true},
        {"four columns: landscape", 4, false, true, false, {1}, true, true, "", false, true, true},
        {"three columns: portrait", 3, false, true, false, {1}, true, true, "", true, true, true},
        {"no column", 0, false, true, false, {1}, true, false, "Не выбрано ни одной характеристики!", true, false, false},
        {"no column, standard blank", 0, true, false, false, {1}, true, true, "", true, false, true},
        {"header, every quantity 0, Yes", 1, false, false, true, {0, 0}, true, true, "Не заполнен ни один заказ!  Продолжить?", true, true, false},
        {"header, every quantity 0, No", 1, false, false, true, {0}, false, false, "Не заполнен ни один заказ!  Продолжить?", true, false, false},
        {"header, one quantity 0, No", 1, false, true, false, {0, 2}, false, false, "Не все заказы проставлены!  Продолжить?", true, false, false},
        {"nothing at all", 1, false, false, false, {0}, true, false, "Не выбрано ни одной характеристики и не заполнен ни один заказ!", true, false, false},
        {"no header, Yes", 1, false, false, false, {2}, true, true, "Для печати шапки не выбрана ни одна характеристика!  Продолжить?", true, false, true},
        {"no header, No", 1, false, false, false, {2}, false, false, "Для печати шапки не выбрана ни одна характеристика!  Продолжить?", true, false, false},
        {"no header, standard blank", 0, true, false, false, {2}, false, true, "", true, false, true},
    };
    for (const Case &c : cases) {
        OrderChoices choices;
        choices.checkedCharacteristics = c.characteristics;
        choices.standardBlank = c.standard;
        choices.titleChecked = c.title;
        choices.titleText = QStringLiteral("T");
        choices.headerHasPrintedLines = c.header;
        choices.quantities = c.quantities;
        QString said;
        // The second argument selects English messages. The first callback records a question and
        // returns the case's answer; the second records a plain message.
        const std::optional<OrderPlan> plan = CheckOrder(
            choices, false, [&](const QString &q) { said = q; return c.answer; }, [&](const QString &m) { said = m; });
        EXPECT_EQ(plan.has_value(), c.accepted) << c.what;
        EXPECT_EQ(said, QString::fromUtf8(c.said)) << c.what;
        if (plan) {
            EXPECT_EQ(plan->portrait, c.portrait) << c.what;
            EXPECT_EQ(plan->printHeader, c.printHeader) << c.what;
            EXPECT_EQ(plan->printOrder, c.printOrder) << c.what;
        }
    }
}

// Ten columns are two over the eight allowed, so the English message asks to unselect 2.
TEST(OrderCheck, EnglishMessage)
{
    OrderChoices choices;
    choices.checkedCharacteristics = 10;
    QString said;
    EXPECT_FALSE(CheckOrder(choices, true, [](const QString &) { return true; }, [&](const QString &m) { said = m; }));
    EXPECT_EQ(said, QStringLiteral("Сhoice of too much parameters. Unselect 2 parameters."));
}

// The standard blank ignores the requested codes and keeps only the ФНН characteristic. It numbers
// its rows from 1 and adds no total or filler rows.
TEST_F(OrderFixture, StandardBlankTakesOnlyTheKeyCharacteristicAndNumbersItsRows)
{
    for (int i = 0; i < 3; ++i) {
        addRow(i, -1, QStringLiteral("Деталь %1").arg(i), QStringLiteral("Д-%1").arg(i), true, i + 1.0);
        addValue(QStringLiteral("Деталь %1#Д-%1").arg(i), 2, QStringLiteral("ФНН-%1").arg(i));
        addValue(QStringLiteral("Деталь %1#Д-%1").arg(i), 1, QStringLiteral("10"));
    }
    OrderRequest r = request({1, 3, 4});
    r.standardBlank = true;
    r.titleChecked = false;
    const std::optional<report::CompositeReport> composite = prepareOrderDocument(store, r, yes, [](const QString &) {});
    ASSERT_TRUE(composite);
    ASSERT_EQ(composite->reports.size(), 1);
    EXPECT_EQ(composite->reports[0].page.orientation, report::Orientation::Landscape);
    // Preparing the blank records the characteristics it used in Har.Sost; only ФНН is left set.
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT GROUP_CONCAT(NameHar) FROM Har WHERE Sost = 1")).toString(), QStringLiteral("ФНН"));
    const report::Report &blank = composite->reports[0];
    ASSERT_EQ(blank.details.size(), 3); // no total, no filler rows
    for (int i = 0; i < 3; ++i) {
        const QVector<report::TextItem> &cells = blank.details[i].texts;
        // The blank's six cells are: row number, ФНН value, designation, name, unit (always empty
        // here) and quantity.
        ASSERT_EQ(cells.size(), 6);
        EXPECT_EQ(cells[0].text, QString::number(i + 1));
        EXPECT_EQ(cells[1].text, QStringLiteral("ФНН-%1").arg(i));
        EXPECT_EQ(cells[2].text, QStringLiteral("Д-%1").arg(i));
        EXPECT_EQ(cells[3].text, QStringLiteral("Деталь %1").arg(i));
        EXPECT_EQ(cells[4].text, QString()) << "the unit column stays empty";
        EXPECT_EQ(cells[5].text, QString::number(i + 1));
    }
    EXPECT_EQ(blank.pageHeader->texts[1].text, QStringLiteral("Федеральный номенклатурный номер"));
}

// The cost total is the sum of quantity times price: 3 × 100 + 2 × 2.5 = 300 + 5 = 305.00, printed
// with two decimals.
TEST_F(OrderFixture, CostTotalReadsPricesWithPointOrComma)
{
    addRow(0, -1, QStringLiteral("А"), QStringLiteral("1"), true, 3.0);
    addRow(1, -1, QStringLiteral("Б"), QStringLiteral("2"), true, 2.0);
    addValue(QStringLiteral("А#1"), 1, QStringLiteral("100"));
    addValue(QStringLiteral("Б#2"), 1, QStringLiteral("2.5"));
    // buildOrderTable reads the order lines, so fillOrderLines must write them first.
    fillOrderLines(store, markedOrderItems(store, tree));
    const OrderTable table = buildOrderTable(store, tree, {{1, QStringLiteral("Цена"), QStringLiteral("Price")}}, {}, {}, false);
    EXPECT_EQ(costText(table), QStringLiteral("305.00"));

    // withTotals appends six rows. The first, at index rows.size(), holds the total caption in
    // FNNP and the amount in Obozn. The last holds ".".
    const OrderTable totals = withTotals(table, false);
    ASSERT_EQ(totals.rows.size(), table.rows.size() + 6);
    EXPECT_EQ(totals.value(int(table.rows.size()), QStringLiteral("FNNP")), QStringLiteral("Итого общая стоимость:"));
    EXPECT_EQ(totals.value(int(table.rows.size()), QStringLiteral("Obozn")), QStringLiteral("305.00"));
    EXPECT_EQ(totals.value(int(totals.rows.size() - 1), QStringLiteral("FNNP")), QStringLiteral("."));

    struct Case { const char *text; double value; };
    // leadingNumber reads a number at the very start of the text, with a comma or a point as
    // decimal separator. Text before the digits gives 0. An exponent is not read, so "1e3" gives
    // 1.
    const Case numbers[] = {{"150,50", 150.5}, {"150.50", 150.5}, {"12 шт", 12}, {"руб. 5", 0}, {"", 0}, {"-3", -3},
                            {"7.", 7}, {",5", 0.5}, {"1e3", 1}};
    for (const Case &c : numbers)
        EXPECT_DOUBLE_EQ(leadingNumber(QString::fromUtf8(c.text)), c.value) << c.text;

    // Without a price column the total caption is still added, but its amount stays empty.
    const OrderTable noPrice = buildOrderTable(store, tree, {{2, QStringLiteral("ФНН"), {}}}, {}, {}, false);
    const OrderTable noPriceTotals = withTotals(noPrice, false);
    EXPECT_EQ(noPriceTotals.value(int(noPrice.rows.size()), QStringLiteral("FNNP")), QStringLiteral("Итого общая стоимость:"));
    EXPECT_EQ(noPriceTotals.value(int(noPrice.rows.size()), QStringLiteral("Obozn")), QString());
}

// Seventy printed header lines fill three pages of the header report. The order report follows,
// and its page numbers continue from there, so its first page is 4.
TEST_F(OrderFixture, OrderReportNumbersItsPagesAfterTheHeader)
{
    addRow(0, -1, QStringLiteral("Насос"), QStringLiteral("Н-1"), true, 1.0);
    // Enough header lines for three pages.
    for (int i = 0; i < 70; ++i) {
        HeaderLine line = addHeaderLine(store);
        line.name = QStringLiteral("Строка %1").arg(i);
        line.text = QStringLiteral("Текст");
        line.print = true;
        saveHeaderLine(store, line);
    }
    const std::optional<report::CompositeReport> composite = prepareOrderDocument(store, request({1, 2, 3, 4}), yes, [](const QString &) {});
    ASSERT_TRUE(composite);
    ASSERT_EQ(composite->reports.size(), 2);
    const report::Document document = report::layoutReport(*composite);
    int headerPages = 0;
    for (const report::Page &page : document.pages)
        headerPages += page.report == 0;
    ASSERT_EQ(headerPages, 3);
    const report::Page &firstOrderPage = document.pages[headerPages];
    EXPECT_EQ(firstOrderPage.number, 4);
    EXPECT_EQ(firstOrderPage.setup.orientation, report::Orientation::Landscape) << "four columns";
    // The header page takes its orientation from the column count too, landscape with four
    // columns.
    EXPECT_EQ(document.pages[0].setup.orientation, report::Orientation::Landscape);
    EXPECT_TRUE(texts(document).contains(QStringLiteral("4")));
}

// An English order shows the items' English names and designations, the English captions, the
// English value "20 en" and the total 2 × 20 = 40.00. The price caption is "Price" even though
// NameHarEn of code 1 is set to Cyrillic text. With one column the page is portrait.
TEST_F(OrderFixture, EnglishOrderTakesTheEnglishNamesAndCaptions)
{
    addRow(0, -1, QStringLiteral("Насос"), QStringLiteral("Н-1"), true, 2.0, QStringLiteral("Pump"), QStringLiteral("P-1"));
    addValue(QStringLiteral("Насос#Н-1"), 1, QStringLiteral("20"));
    store.exec(QStringLiteral("UPDATE Har SET NameHarEn = 'Цена' WHERE HHar = 1")); // shown as "Price"
    OrderRequest r = request({1}, true);
    const std::optional<report::CompositeReport> composite = prepareOrderDocument(store, r, yes, [](const QString &) {});
    ASSERT_TRUE(composite);
    const QStringList shown = texts(report::layoutReport(*composite));
    for (const char *expected : {"Pump", "P-1", "Description", "Designation", "Order", "Price", "20 en", "The sum total:",
                                 "40.00", "Page"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(expected))) << expected << " in " << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(composite->reports.last().page.orientation, report::Orientation::Portrait);
}

// moveHeaderLine(store, index, step) returns the line's new index, and a move past either end
// leaves the order unchanged. Trace: abc → a up stays at 0 → c down stays at 2 → a down gives bac
// at 1 → c (index 2) up gives bca at 1 → deleting the first line b leaves ca.
TEST_F(OrderFixture, HeaderLinesMoveWithinTheirEnds)
{
    for (const char *name : {"a", "b", "c"}) {
        HeaderLine line = addHeaderLine(store);
        line.name = QString::fromUtf8(name);
        saveHeaderLine(store, line);
    }
    auto order = [this] {
        QString s;
        for (const HeaderLine &line : headerLines(store))
            s += line.name;
        return s;
    };
    EXPECT_EQ(moveHeaderLine(store, 0, -1), 0);
    EXPECT_EQ(order(), QStringLiteral("abc"));
    EXPECT_EQ(moveHeaderLine(store, 2, +1), 2);
    EXPECT_EQ(order(), QStringLiteral("abc"));
    EXPECT_EQ(moveHeaderLine(store, 0, +1), 1);
    EXPECT_EQ(order(), QStringLiteral("bac"));
    EXPECT_EQ(moveHeaderLine(store, 2, -1), 1);
    EXPECT_EQ(order(), QStringLiteral("bca"));
    deleteHeaderLine(store, headerLines(store)[0].id);
    EXPECT_EQ(order(), QStringLiteral("ca"));
}

// The blank's number column is the "ФНН" characteristic, found by its code: in English the
// column's title is the English name, and the column used to print empty.
TEST_F(OrderFixture, StandardBlankPrintsTheFnnColumnInBothLanguages)
{
    addRow(0, -1, QStringLiteral("Деталь"), QStringLiteral("Д-1"), true, 2.0, QStringLiteral("Part"), QStringLiteral("P-1"));
    addValue(QStringLiteral("Деталь#Д-1"), 2, QStringLiteral("4610108116975"));
    // A standard blank is accepted with no requested codes; the same data is prepared once in each
    // language.
    for (const bool english : {false, true}) {
        OrderRequest r = request({}, english);
        r.standardBlank = true;
        r.titleChecked = false;
        const std::optional<report::CompositeReport> composite = prepareOrderDocument(store, r, yes, [](const QString &) {});
        ASSERT_TRUE(composite) << english;
        const report::Report &blank = composite->reports[0];
        ASSERT_EQ(blank.details.size(), 1);
        // In English, the number cell takes the value's English text from ZnachEn, hence the " en"
        // suffix.
        EXPECT_EQ(blank.details[0].texts[1].text, english ? QStringLiteral("4610108116975 en") : QStringLiteral("4610108116975"));
        EXPECT_EQ(blank.documentTitle, english ? QStringLiteral("Standard request form") : QStringLiteral("Стандартный бланк заявки"));
    }
}

// With four or more columns the page is landscape and a header line's name is 250 wide: its
// text starts past the name instead of under it, and stays on the page.
TEST_F(OrderFixture, HeaderLineTextStartsPastItsName)
{
    addRow(0, -1, QStringLiteral("Насос"), QStringLiteral("Н-1"), true, 1.0);
    HeaderLine line = addHeaderLine(store);
    line.name = QStringLiteral("Получатель");
    line.text = QStringLiteral("Склад № 3");
    line.print = true;
    saveHeaderLine(store, line);
    // One column gives a portrait page and four columns a landscape page. The header line's text
    // must start right of its name and end within the content width in both.
    for (const QSet<int> &codes : {QSet<int>{1}, QSet<int>{1, 2, 3, 4}}) {
        const std::optional<report::CompositeReport> composite = prepareOrderDocument(store, request(codes), yes, [](const QString &) {});
        ASSERT_TRUE(composite);
        const report::Report &header = composite->reports[0];
        ASSERT_EQ(header.details.size(), 1);
        const QVector<report::TextItem> &texts = header.details[0].texts;
        // texts[0] is the header line's name and texts[1] is its text.
        EXPECT_GT(texts[1].box.left(), texts[0].box.right()) << codes.size() << " columns";
        EXPECT_LE(texts[1].box.right(), header.page.contentWidth());
    }
}

// Prices, quantities and the total print in the document's notation, and carry their values.
TEST_F(OrderFixture, NumbersFollowTheDocumentsLanguage)
{
    addRow(0, -1, QStringLiteral("Фильтр"), QStringLiteral("Ф-1"), true, 1.5, QStringLiteral("Filter"), QStringLiteral("F-1"));
    // The Russian and English values use different decimal separators, to show which one each
    // language reads.
    store.insertRow(QStringLiteral("Parts"), {QStringLiteral("FNNP"), QStringLiteral("Har"), QStringLiteral("Znach"), QStringLiteral("ZnachEn")},
                    QVariantList{QStringLiteral("Фильтр#Ф-1"), 1, QStringLiteral("4,50"), QStringLiteral("4.50")});
    // Total 1.5 × 4.50 = 6.75, printed with a comma in Russian and a point in English.
    const struct { bool english; const char *quantity, *price, *total; } cases[] = {
        {false, "1,5", "4,50", "6,75"}, {true, "1.5", "4.50", "6.75"}};
    for (const auto &c : cases) {
        const std::optional<report::CompositeReport> composite = prepareOrderDocument(store, request({1}, c.english), yes, [](const QString &) {});
        ASSERT_TRUE(composite);
        const report::Report &order = composite->reports.last();
        EXPECT_EQ(order.documentTitle, c.english ? QStringLiteral("Order") : QStringLiteral("Заказ"));
        EXPECT_EQ(order.language, c.english ? QStringLiteral("en") : QStringLiteral("ru"));
        // In the order line, index 2 is the quantity and index 3 is the price. Each holds a
        // numeric value beside its formatted text; the price keeps 2 decimals.
        const QVector<report::TextItem> &line = order.details[0].texts;
        EXPECT_EQ(line[2].text, QString::fromUtf8(c.quantity));
        EXPECT_EQ(line[2].value.kind, report::CellValue::Kind::Number);
        EXPECT_DOUBLE_EQ(line[2].value.number, 1.5);
        EXPECT_EQ(line[3].text, QString::fromUtf8(c.price));
        EXPECT_EQ(line[3].value.decimals, 2);
        // The band after the single item line is the summary that holds the total.
        const report::Band &total = order.details[1];
        EXPECT_EQ(total.role, report::BandRole::Summary);
        EXPECT_EQ(total.texts[1].text, QString::fromUtf8(c.total));
        EXPECT_DOUBLE_EQ(total.texts[1].value.number, 6.75);
    }
}

// A 13-digit FNN and a long designation stay on one line with eight columns; the name column
// gives up the room and wraps, and no caption breaks inside a word.
TEST_F(OrderFixture, ColumnsFitTheirLongestTexts)
{
    const QString designation = QStringLiteral("5320-2905006-01-ТЕСТ");
    addRow(0, -1, QStringLiteral("Амортизатор передней подвески кабины в сборе"), designation, true, 2.0);
    const QString key = QStringLiteral("Амортизатор передней подвески кабины в сборе#") + designation;
    addValue(key, 2, QStringLiteral("4610108116975"));
    addValue(key, 3, QStringLiteral("12,5"));
    // Eight columns force a landscape page with narrow columns, to test how the widths are shared.
    const std::optional<report::CompositeReport> composite =
        prepareOrderDocument(store, request({1, 2, 3, 4, 5, 6, 7, 8}), yes, [](const QString &) {});
    ASSERT_TRUE(composite);
    const report::Document document = report::layoutReport(*composite);
    bool sawNumber = false, sawDesignation = false;
    for (const report::Page &page : document.pages)
        for (const report::PlacedBand &band : page.bands)
            for (const report::PlacedText &text : band.texts) {
                // The 13-digit FNN and the long designation must each be placed as exactly one
                // line.
                if (text.text == QStringLiteral("4610108116975") || text.text == designation) {
                    EXPECT_EQ(text.lines.size(), 1) << text.text.toStdString() << ": " << text.lines.join(QLatin1Char('|')).toStdString();
                    (text.text == designation ? sawDesignation : sawNumber) = true;
                }
                // Every word of a wrapped caption line must be a whole word of the caption, so a
                // caption never breaks inside a word.
                if (band.role == report::BandRole::ColumnCaptions) {
                    const QStringList words = text.text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
                    for (const QString &shown : text.lines)
                        for (const QString &word : shown.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                            EXPECT_TRUE(words.contains(word)) << "caption " << text.text.toStdString() << " broken at " << word.toStdString();
                }
            }
    EXPECT_TRUE(sawNumber);
    EXPECT_TRUE(sawDesignation);
}

// The exported workbook is a table a clerk can sum: captions above their values, quantities and
// the total as numbers, the header lines in cells of their own, the captions repeated on every
// printed page, the page number in the footer; the file names the document.
TEST_F(OrderFixture, ExportedWorkbookSumsAndPrintsLikeTheDocument)
{
    // Quantities 2 + 3 + 1.5 = 6.5. The amount is 2 × 10 + 3 × 2.50 + 1.5 × 4 = 20 + 7.5 + 6 =
    // 33.5. The prices mix comma and whole-number forms.
    const struct { const char *name; double quantity; const char *price; } items[] = {
        {"Болт", 2, "10,00"}, {"Гайка", 3, "2,50"}, {"Шайба", 1.5, "4"}};
    for (int i = 0; i < 3; ++i) {
        addRow(i, -1, QString::fromUtf8(items[i].name), QStringLiteral("Д-%1").arg(i), true, items[i].quantity);
        addValue(QString::fromUtf8(items[i].name) + QStringLiteral("#Д-%1").arg(i), 1, QString::fromUtf8(items[i].price));
    }
    HeaderLine line = addHeaderLine(store);
    line.name = QStringLiteral("Получатель");
    line.text = QStringLiteral("Склад № 3");
    line.print = true;
    saveHeaderLine(store, line);
    const std::optional<report::CompositeReport> composite = prepareOrderDocument(store, request({1, 2, 3, 4}), yes, [](const QString &) {});
    ASSERT_TRUE(composite);
    const report::Document document = report::layoutReport(*composite);
    test::TempFolder folder;
    const QString xlsx = folder.file(QStringLiteral("order.xlsx"));
    report::ExportReport(document, int(report::ExportFormat::Spreadsheet), xlsx);
    const QJsonObject book = readWorkbook(xlsx);
    // An empty result means python3 or openpyxl could not read the file, so the test is skipped
    // rather than failed.
    if (book.isEmpty())
        GTEST_SKIP() << "openpyxl (python3-openpyxl) is not installed";
    const QJsonObject cells = book[QStringLiteral("cells")].toObject();
    // Cells are keyed "row,column" as readWorkbook writes them.
    const auto at = [&](int r, int c) { return cells[QStringLiteral("%1,%2").arg(r).arg(c)]; };
    // Returns the cell as QPoint(column, row). A null point means not found, since real cells
    // start at 1.
    const auto find = [&](const QString &text) {
        for (auto it = cells.begin(); it != cells.end(); ++it)
            if (it->toString() == text)
                return QPoint(it.key().section(QLatin1Char(','), 1).toInt(), it.key().section(QLatin1Char(','), 0, 0).toInt());
        return QPoint();
    };
    EXPECT_EQ(book[QStringLiteral("sheets")].toArray().first().toString(), QStringLiteral("Заказ"));
    EXPECT_EQ(at(1, 1).toString(), QStringLiteral("Заявка"));
    const QPoint name = find(QStringLiteral("Получатель")), text = find(QStringLiteral("Склад № 3"));
    EXPECT_EQ(name.y(), text.y()) << "a header line is one row";
    EXPECT_LT(name.x(), text.x()) << "its text in a cell of its own";
    const QPoint caption = find(QStringLiteral("Наименование")), quantity = find(QStringLiteral("Заказ")),
                 designation = find(QStringLiteral("Обозначение")), price = find(QStringLiteral("Цена"));
    ASSERT_FALSE(caption.isNull());
    for (const QPoint &p : {quantity, designation, price})
        EXPECT_EQ(p.y(), caption.y());
    // openpyxl reports the title rows as "$r:$r". Removing the '$' signs must leave the caption
    // row, so the captions repeat on every page.
    EXPECT_EQ(book[QStringLiteral("titleRows")].toString().remove(QLatin1Char('$')), QStringLiteral("%1:%1").arg(caption.y()));
    double quantities = 0, amount = 0;
    for (int i = 0; i < 3; ++i) {
        // The three item rows sit directly below the caption row, in the order they were added.
        const int row = caption.y() + 1 + i;
        EXPECT_EQ(at(row, caption.x()).toString(), QString::fromUtf8(items[i].name));
        ASSERT_TRUE(at(row, quantity.x()).isDouble()) << row;
        ASSERT_TRUE(at(row, price.x()).isDouble()) << row;
        quantities += at(row, quantity.x()).toDouble();
        amount += at(row, quantity.x()).toDouble() * at(row, price.x()).toDouble();
    }
    EXPECT_DOUBLE_EQ(quantities, 6.5);
    // Three item rows follow the caption, so the total is the fourth row below it.
    const int totalRow = caption.y() + 4;
    EXPECT_EQ(at(totalRow, caption.x()).toString(), QStringLiteral("Итого общая стоимость:"));
    ASSERT_TRUE(at(totalRow, designation.x()).isDouble());
    // The amount goes in the designation column, matching where withTotals puts it in the table.
    EXPECT_DOUBLE_EQ(at(totalRow, designation.x()).toDouble(), amount);
    EXPECT_DOUBLE_EQ(amount, 33.5);
    EXPECT_EQ(book[QStringLiteral("orientation")].toString(), QStringLiteral("landscape"));
    // The page number lives in the footer as the "&P" field, so no cell may contain the page
    // caption.
    EXPECT_TRUE(book[QStringLiteral("footer")].toString().contains(QStringLiteral("Страница &P")));
    for (auto it = cells.begin(); it != cells.end(); ++it)
        EXPECT_FALSE(it->toString().contains(QStringLiteral("Страница")));

    // The PDF carries the document's title, not the preview's caption.
    const QString pdf = folder.file(QStringLiteral("order.pdf"));
    report::ExportReport(document, int(report::ExportFormat::Pdf), pdf);
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(info.waitForFinished(60000));
    // pdfinfo's Title line must hold the document title "Заказ".
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(QStringLiteral("Title:\\s+Заказ\\n"))));

    // The standard blank prints on its side.
    OrderRequest r = request({});
    // A standard blank needs no codes and no title; its workbook sheet takes the blank's title.
    r.standardBlank = true;
    r.titleChecked = false;
    const std::optional<report::CompositeReport> blank = prepareOrderDocument(store, r, yes, [](const QString &) {});
    ASSERT_TRUE(blank);
    const QString blankFile = folder.file(QStringLiteral("blank.xlsx"));
    report::ExportReport(report::layoutReport(*blank), int(report::ExportFormat::Spreadsheet), blankFile);
    const QJsonObject blankBook = readWorkbook(blankFile);
    EXPECT_EQ(blankBook[QStringLiteral("orientation")].toString(), QStringLiteral("landscape"));
    EXPECT_EQ(blankBook[QStringLiteral("sheets")].toArray().first().toString(), QStringLiteral("Стандартный бланк заявки"));
}

} // namespace
