/*
 * Runs the branch-print command. It takes --out, checks for exactly a catalog and a numeric row,
 * and prepares the branch print for that row. When the branch has an illustration, it renders it
 * with positions. It then lays out the report and exports it as PDF, printing each file written. A
 * refusal from preparing is printed and then thrown as a localized error, and report errors are
 * rethrown as StoreError.
 */
#include "cli/branch_print_command.h"

#include "cli/cli_support.h"
#include "publishing/branch_print.h"
#include "publishing/branch_print_document.h"
#include "publishing/illustration_rendering.h"
#include "report/report_export.h"
#include "report/report_layout.h"
#include "store/store.h"
#include "store/store_error.h"

namespace ecat::cli {

int commandBranchPrint(CliContext &context)
{
    // This is a reference, so takeOption removes --out from the context's own argument list.
    QStringList &args = context.arguments;
    const std::optional<QString> out = takeOption(args, QStringLiteral("--out"));
    bool isNumber = false;
    // toInt runs only when there are two arguments, so args[1] is never read out of range.
    const int child = args.size() == 2 ? args[1].toInt(&isNumber) : 0;
    if (args.size() != 2 || !isNumber || !out || out->isEmpty())
        throw UsageError(QStringLiteral("usage: branch-print CATALOG CHILD --out FILE"));
    // The print's texts are in English only when the context's UI language is English.
    const bool english = context.language == resources::UiLanguage::English;
    store::Store store;
    connectWorkspace(store, context);
    const schema::CatalogTables tables = requireCatalog(store, args[0]).tables;
    // No illustration is shown here: the branch's own counts as shown.
    const publishing::BranchPrintResult result = publishing::prepareBranchPrint(store, tables, child, english, std::nullopt);
    if (!result.print) {
        context.err << result.refusal << '\n';
        throw store::LocalizedError(QStringLiteral("У строки %1 нет деталей с позицией для печати.").arg(child),
                                    QStringLiteral("Row %1 has no parts with a position to print.").arg(child));
    }
    QImage picture;
    // Without an illustration the picture stays a null QImage and is passed on as is.
    if (result.print->illustration)
        picture = publishing::illustrationWithPositions(store, tables, result.print->illustration->number,
                                                        result.print->illustration->storedPath,
                                                        publishing::branchPicturePixels());
    try {
        const report::Document document = report::layoutReport(publishing::buildBranchPrintDocument(*result.print, picture));
        // Every file the export returns is printed on its own line.
        for (const QString &file : report::ExportReport(document, int(report::ExportFormat::Pdf), *out))
            context.out << file << '\n';
    } catch (const report::ReportError &error) {
        // The report error's message is kept and rethrown as StoreError.
        throw store::StoreError(error.message());
    }
    return 0;
}

} // namespace ecat::cli
