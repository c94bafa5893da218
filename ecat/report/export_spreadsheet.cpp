#include "report/export_writers.h"
#include "report/report_error.h"
#include "report/report_grid.h"

#include "workbook/workbook_error.h"
#include "workbook/xlsx_writer.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace ecat::report {

// One sheet; one sheet row per row of a band, one sheet column per text position; pages follow
// one another with an empty row between them.
void writeSpreadsheet(const Document &document, const QString &fileName)
{
    const Grid grid = gridOf(document);
    try {
        workbook::XlsxWriter writer(fileName);
        QString name = document.title.isEmpty() ? QStringLiteral("Report") : document.title;
        // Sheet names: at most 31 characters, none of []:*?/\ .
        for (const QChar bad : QStringLiteral("[]:*?/\\'"))
            name.replace(bad, QLatin1Char(' '));
        const int sheet = writer.addSheet(name.left(31).trimmed().isEmpty() ? QStringLiteral("Report") : name.left(31).trimmed());
        int r = 0;
        for (int p = 0; p < grid.pages.size(); ++p) {
            if (p > 0)
                ++r;
            for (const GridRow &row : grid.pages[p].rows) {
                for (const GridCell &cell : row.cells)
                    if (!cell.text.isEmpty())
                        writer.writeText(sheet, r, cell.column, cell.text);
                ++r;
            }
        }
        writer.save();
    } catch (const workbook::WorkbookError &e) {
        throw ReportError(e.message());
    }
}

} // namespace ecat::report
