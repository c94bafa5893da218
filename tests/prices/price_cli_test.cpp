/*
 * Runs ecat-cli on the small catalog of SmallCatalogCliTest and checks its exit code, standard
 * output and standard error for the price commands. These add, list and delete price types, export
 * one type to a workbook, import that workbook into another type and paste a type's prices into
 * Parts. A refusal ends with code 1 and a message prefixed with the program name; wrong usage ends
 * with code 2 and a usage line.
 */
#include "cli_runner.h"
#include "exchange_fixtures.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace ecat;
using test::CliRun;

namespace {

using PriceCliTest = test::SmallCatalogCliTest;

TEST_F(PriceCliTest, TypesExportImportAndPaste)
{
    // The catalog already holds one type in Price1, so the new one gets the next pair; the output
    // names its price and date columns.
    EXPECT_EQ(run({QStringLiteral("price-type"), QStringLiteral("add"), catalog.name, QStringLiteral("Розничная")}).out,
              QStringLiteral("Price2\tDataAct2\n"));
    // price-types takes the tree table name and prints each type as name, price column and date
    // column.
    EXPECT_EQ(run({QStringLiteral("price-types"), catalog.tables.tree}).out,
              QStringLiteral("Оптовая\tPrice1\tDataAct1\nРозничная\tPrice2\tDataAct2\n"));
    // Every item gets 10.5 in the first type, so the later import into the second type has a value
    // to carry over.
    catalog.store.exec(QStringLiteral("UPDATE %1 SET Price1 = 10.5").arg(catalog.tables.prices));

    const QString book = file(QStringLiteral("Price.xlsx"));
    CliRun exported = run({QStringLiteral("price-export"), catalog.name, QStringLiteral("Оптовая"), book});
    ASSERT_EQ(exported.code, 0) << exported.err.toStdString();
    // Standard output holds the row count, 4, and the journal path, tab-separated; progress
    // messages go to standard error.
    EXPECT_EQ(exported.out, QStringLiteral("4\t") + file(QStringLiteral("ExportPrc.txt")) + QLatin1Char('\n'));
    EXPECT_EQ(exported.err, QStringLiteral("Файл не существует. Будет создан новый.\nЭкспорт закончен\n"));

    CliRun imported = run({QStringLiteral("price-import"), catalog.name, QStringLiteral("Розничная"), book});
    ASSERT_EQ(imported.code, 0) << imported.err.toStdString();
    // Import prints the updated count, the unknown count and the journal path; all four items
    // match.
    EXPECT_EQ(imported.out, QStringLiteral("4\t0\t") + file(QStringLiteral("ImportPrc.txt")) + QLatin1Char('\n'));
    EXPECT_DOUBLE_EQ(catalog.priceCell(QStringLiteral("Гайка#_"), QStringLiteral("Price2")).toDouble(), 10.5);

    // 10.5 pasted into ZnachEn reads back as 10, rounded half to even.
    EXPECT_EQ(run({QStringLiteral("price-paste"), catalog.name, QStringLiteral("Розничная"), QStringLiteral("--english")}).out,
              QStringLiteral("4\n"));
    EXPECT_EQ(catalog.store.scalar(QStringLiteral("SELECT ZnachEn FROM Parts WHERE FNNP = 'Гайка#_' AND Har = 1")).toString(),
              QStringLiteral("10"));

    EXPECT_EQ(run({QStringLiteral("price-type"), QStringLiteral("delete"), catalog.name, QStringLiteral("Розничная")}).code, 0);
    // Deleting the second type drops its pair, leaving the three key columns and Price1 with
    // DataAct1.
    EXPECT_EQ(catalog.store.columnNames(catalog.tables.prices).size(), 5);
}

TEST_F(PriceCliTest, RefusalsAndWrongUsage)
{
    // A file that holds no workbook, for the refused imports.
    catalog.workspace.write(QStringLiteral("broken.xlsx"), QByteArray("no workbook"));
    const struct {
        QStringList arguments;
        int code;
        const char *error;
    } cases[] = {
        {{QStringLiteral("price-import"), catalog.name, QStringLiteral("Оптовая"), file(QStringLiteral("broken.xlsx"))}, 1,
         "ecat-cli: Ошибка при открытии файла Excel"},
        {{QStringLiteral("price-import"), catalog.name, QStringLiteral("Нет"), file(QStringLiteral("broken.xlsx"))}, 1,
         "ecat-cli: Запись не найдена"},
        {{QStringLiteral("price-export"), catalog.name, QStringLiteral("Нет"), file(QStringLiteral("a.xlsx"))}, 1, "ecat-cli: Запись не найдена"},
        {{QStringLiteral("price-paste"), catalog.name, QStringLiteral("Нет")}, 1, "ecat-cli: Запись не найдена"},
        {{QStringLiteral("price-type"), QStringLiteral("delete"), catalog.name, QStringLiteral("Нет")}, 1, "ecat-cli: Запись не найдена"},
        {{QStringLiteral("price-type"), QStringLiteral("rename"), catalog.name, QStringLiteral("X")}, 2, "usage: price-type"},
        {{QStringLiteral("price-types")}, 2, "usage: price-types CATALOG"},
        {{QStringLiteral("price-import"), catalog.name, QStringLiteral("Оптовая")}, 2, "usage: price-import"},
    };
    // The second case pairs an unknown type with the broken file and still gets not-found, so the
    // type is looked up before the workbook is opened.
    for (const auto &c : cases) {
        const CliRun result = run(c.arguments);
        EXPECT_EQ(result.code, c.code) << c.arguments.join(u' ').toStdString();
        // Only containment is checked, so the usage text may go on after the command name.
        EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.error))) << result.err.toStdString();
    }
    // No refused import leaves a journal, and the refused export creates no workbook.
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("ImportPrc.txt"))));
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("a.xlsx"))));
}

} // namespace
