/*
 * Prints one sheet of a workbook file as records: one line per sheet row, with each cell's plain
 * text in its own column. A wrong argument count is thrown as a usage error. An unknown sheet or a
 * WorkbookError gives a one-line message on err and exit code 1.
 */
#include "cli/workbook_command.h"

#include "cli/cli_support.h"
#include "workbook/cell_values.h"
#include "workbook/workbook.h"

namespace ecat::cli {

int commandWorkbook(CliContext &context)
{
    // The option is taken from a copy, so context.arguments is left unchanged.
    QStringList arguments = context.arguments;
    const std::optional<QString> sheetOption = takeOption(arguments, QStringLiteral("--sheet"));
    if (arguments.size() != 1)
        throw UsageError(QStringLiteral("workbook needs one FILE"));
    try {
        const workbook::Workbook book = workbook::Workbook::open(arguments[0]);
        int index = 0;
        if (sheetOption) {
            bool ok = false;
            const int number = sheetOption->toInt(&ok);
            // A number counts from 1, so "--sheet 2" gives index 1. Other text is looked up by
            // name, and an unknown name gives -1. "--sheet 0" also gives -1 and fails the range
            // check below.
            index = ok ? number - 1 : int(book.sheetNames().indexOf(*sheetOption));
            if (index < 0 || index >= book.sheetCount()) {
                context.err << "ecat-cli: " << arguments[0] << ": there is no sheet " << *sheetOption
                            << " (sheets: " << book.sheetNames().join(QStringLiteral(", ")) << ")\n";
                return 1;
            }
        }
        const workbook::SheetGrid grid = book.sheet(index);
        auto next = grid.cells().begin();
        const auto end = grid.cells().end();
        // Each line ends at its row's last cell: a file with one cell far away then gives empty
        // lines, not a rectangle of gigabytes.
        QStringList fields;
        // next moves through the cells only once across all rows, so each row picks up the cells
        // that follow in order. This works only when the cells come sorted by row and then by
        // column.
        for (int row = 0; row < grid.rowCount(); ++row) {
            fields.clear();
            for (; next != end && next->row == row; ++next) {
                // Cells that are absent are filled with empty fields. For example, a row whose
                // only cell is in column 2 prints two empty fields and then that cell's text.
                while (fields.size() < next->column)
                    fields << QString();
                fields << workbook::plainText(*next);
            }
            printRecord(context.out, fields);
        }
        return 0;
    } catch (const workbook::WorkbookError &error) {
        // Line breaks in the message become blanks so that the error stays on one line.
        context.err << "ecat-cli: " << QString(error.message()).replace(QLatin1Char('\n'), QLatin1Char(' ')) << '\n';
        return 1;
    }
}

} // namespace ecat::cli
