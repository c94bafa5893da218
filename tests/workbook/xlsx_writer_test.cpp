/*
 * Tests for writing workbooks and for the workbook command that prints them. XlsxWriter adds
 * sheets, fills cells by zero-based sheet index, row and column, and writes the file on save().
 * Workbook::open and plainText then read the saved file back to check it. The failure test
 * requires that each error names the target path and leaves the folder as it was, with no partial
 * file, no temporary file and no change to a file already there. The command tests run the CLI on
 * the saved files and compare its exit codes and its output.
 */
#include "cli_runner.h"
#include "temp_workspace.h"
#include "workbook/cell_values.h"
#include "workbook/workbook.h"
#include "workbook/xlsx_writer.h"
#include "workbook_fixtures.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace ecat;
using namespace ecat::workbook;

namespace {

QStringList folderEntries(const QString &path)
{
    // Hidden entries are listed too, so a temporary file left beside the target still shows up in
    // the comparisons.
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

TEST(XlsxWriter, TextsNumbersAndDatesReadBackAsTheyWereWritten)
{
    test::TempFolder folder;
    const QString path = folder.file(QStringLiteral("prices.xlsx"));
    {
        XlsxWriter writer(path);
        const int sheet = writer.addSheet(QStringLiteral("Цены"));
        writer.writeText(sheet, 0, 0, QStringLiteral("001"));
        writer.writeText(sheet, 0, 1, QStringLiteral("Болт М8"));
        writer.writeNumber(sheet, 0, 2, 1250.75);
        writer.writeDate(sheet, 1, 0, QDate(2024, 2, 29));
        writer.writeDateTime(sheet, 1, 1, QDateTime(QDate(2024, 3, 1), QTime(8, 30, 15)));
        writer.addSheet(QStringLiteral("Second"));
        // Sheet indices follow the order of addSheet, so the second sheet is 1 even though that
        // call's return value is dropped.
        writer.writeNumber(1, 2, 3, -1e-9);
        writer.save();
    }
    // Only the saved workbook may remain in the folder; any working file must be gone once save()
    // returns.
    EXPECT_EQ(folderEntries(folder.path()), QStringList{QStringLiteral("prices.xlsx")});
    const Workbook book = Workbook::open(path);
    ASSERT_EQ(book.sheetNames(), (QStringList{QStringLiteral("Цены"), QStringLiteral("Second")}));
    const SheetGrid grid = book.sheet(0);
    const struct {
        int row, column;
        CellKind kind;
        const char *text;
    } expected[] = {
        {0, 0, CellKind::Text, "001"},
        {0, 1, CellKind::Text, "Болт М8"},
        {0, 2, CellKind::Number, "1250.75"},
        {1, 0, CellKind::Date, "2024-02-29"},
        {1, 1, CellKind::DateTime, "2024-03-01 08:30:15"},
    };
    for (const auto &e : expected) {
        const Cell *cell = grid.cell(e.row, e.column);
        ASSERT_NE(cell, nullptr) << e.text;
        EXPECT_EQ(cell->kind, e.kind) << e.text;
        // Text "001" must come back as text, not as the number 1. Dates and date-times come back
        // as ISO-style strings.
        EXPECT_EQ(plainText(*cell), QString::fromUtf8(e.text));
    }
    // A tiny negative number must keep its exponent, so it reads back as "-1e-09" rather than
    // being rounded to 0.
    EXPECT_EQ(plainText(*book.sheet(1).cell(2, 3)), QStringLiteral("-1e-09"));
}

TEST(XlsxWriter, FailuresNameTheFileAndLeaveNothingBehind)
{
    test::TempFolder folder;
    const QString existing = folder.file(QStringLiteral("kept.xlsx"));
    folder.write(QStringLiteral("kept.xlsx"), QByteArray("the old file"));
    // Writing a file inside taken.xlsx turns that path into a folder, so the writer's target
    // cannot be a file.
    folder.write(QStringLiteral("taken.xlsx/inside"), QByteArray("a folder where the file should go"));

    auto expectFailure = [&](const QString &path, const std::function<void(XlsxWriter &)> &work) {
        try {
            XlsxWriter writer(path);
            work(writer);
            writer.save();
            ADD_FAILURE() << path.toStdString() << ": no error";
        } catch (const WorkbookError &error) {
            // Only WorkbookError counts as the expected failure. Its message must begin with the
            // target path.
            EXPECT_TRUE(error.message().startsWith(path)) << error.what();
        }
    };
    // A folder that does not exist, a target that is a folder, a text too long for a cell, a
    // sheet name a workbook cannot have, cells outside a sheet.
    expectFailure(folder.file(QStringLiteral("missing/out.xlsx")), [](XlsxWriter &) {});
    expectFailure(folder.file(QStringLiteral("taken.xlsx")), [](XlsxWriter &w) { w.writeText(w.addSheet(QStringLiteral("S")), 0, 0, QStringLiteral("x")); });
    // 40000 characters is more than a cell may hold.
    expectFailure(existing, [](XlsxWriter &w) { w.writeText(w.addSheet(QStringLiteral("S")), 0, 0, QString(40000, QLatin1Char('x'))); });
    expectFailure(existing, [](XlsxWriter &w) { w.addSheet(QStringLiteral("a/b")); });
    expectFailure(existing, [](XlsxWriter &w) { w.writeNumber(w.addSheet(QStringLiteral("S")), -1, 0, 1); });
    // Columns are zero-based, so 16384 is one past the last column, XFD.
    expectFailure(existing, [](XlsxWriter &w) { w.writeNumber(w.addSheet(QStringLiteral("S")), 0, 16384, 1); });

    // None of the failed writes may leave a file behind, and kept.xlsx must still hold its old
    // bytes.
    EXPECT_EQ(folderEntries(folder.path()), (QStringList{QStringLiteral("kept.xlsx"), QStringLiteral("taken.xlsx")}));
    QFile kept(existing);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("the old file"));
    // A writer given up before saving leaves nothing either.
    { XlsxWriter unsaved(folder.file(QStringLiteral("unsaved.xlsx"))); }
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("unsaved.xlsx"))));
    EXPECT_EQ(folderEntries(folder.path()).size(), 2);
}

TEST(WorkbookCommand, PrintsASheetFromA1ToItsLastUsedCell)
{
    test::TempFolder folder;
    const QString path = folder.file(QStringLiteral("book.xlsx"));
    {
        XlsxWriter writer(path);
        writer.addSheet(QStringLiteral("First"));
        writer.writeText(0, 0, 0, QStringLiteral("only"));
        const int second = writer.addSheet(QStringLiteral("Prices"));
        writer.writeText(second, 0, 0, QStringLiteral("code"));
        writer.writeText(second, 0, 2, QStringLiteral("price\tnote"));
        writer.writeText(second, 2, 0, QStringLiteral("007"));
        writer.writeNumber(second, 2, 1, 0.1);
        writer.writeDate(second, 2, 2, QDate(2025, 12, 31));
        writer.save();
    }
    // Columns are joined by tabs and a tab inside a cell becomes a space. The empty row 1 prints
    // as an empty line and the empty cell at B1 as nothing between two tabs.
    const QString expected = QStringLiteral("code\t\tprice note\n\n007\t0.1\t2025-12-31\n");
    // --sheet accepts either the sheet's name or its one-based position.
    for (const QString &sheet : {QStringLiteral("2"), QStringLiteral("Prices")}) {
        const test::CliRun run = test::runCli({QStringLiteral("workbook"), path, QStringLiteral("--sheet"), sheet});
        EXPECT_EQ(run.code, 0) << run.err.toStdString();
        EXPECT_EQ(run.out, expected);
    }
    EXPECT_EQ(test::runCli({QStringLiteral("workbook"), path}).out, QStringLiteral("only\n"));

    const test::CliRun noSheet = test::runCli({QStringLiteral("workbook"), path, QStringLiteral("--sheet"), QStringLiteral("3")});
    EXPECT_EQ(noSheet.code, 1);
    // When the sheet is not found, the error lists the names of the sheets that do exist.
    EXPECT_TRUE(noSheet.err.contains(QLatin1String("First, Prices"))) << noSheet.err.toStdString();

    // Cutting the archive to 40 bytes gives a file that cannot be opened as a workbook.
    folder.write(QStringLiteral("broken.xlsx"), test::zipArchive({{QStringLiteral("x"), QByteArray("y")}}).left(40));
    const test::CliRun broken = test::runCli({QStringLiteral("workbook"), folder.file(QStringLiteral("broken.xlsx"))});
    EXPECT_EQ(broken.code, 1);
    EXPECT_TRUE(broken.err.contains(folder.file(QStringLiteral("broken.xlsx")))) << broken.err.toStdString();
    EXPECT_TRUE(broken.out.isEmpty());

    // Running it with no file argument is a usage error, exit code 2.
    EXPECT_EQ(test::runCli({QStringLiteral("workbook")}).code, 2);

    // One cell in the last row and column: a line per row, not a rectangle of 17 GB.
    test::XlsxParts far;
    far.sheets = {{QStringLiteral("S"), QStringLiteral("<row r=\"1048576\"><c r=\"XFD1048576\"><v>5</v></c></row>")}};
    folder.write(QStringLiteral("far.xlsx"), test::xlsxPackage(far));
    const test::CliRun farRun = test::runCli({QStringLiteral("workbook"), folder.file(QStringLiteral("far.xlsx"))});
    EXPECT_EQ(farRun.code, 0);
    // Every row above the cell prints as an empty line. The cell's own row has 16383 tabs before
    // the value, since it sits in the last column.
    EXPECT_EQ(farRun.out, QString(1048575, QLatin1Char('\n')) + QString(16383, QLatin1Char('\t')) + QStringLiteral("5\n"));
}
