/*
 * Implements FNN and LKN import and export through a workbook. The four commands differ only in
 * the identifier kind and usage text they pass to two shared helpers. Each helper builds a request
 * from the catalog and the workbook path, runs the exchange and prints one record of counts and
 * the journal path. An ExchangeError becomes a one-line refusal with exit 1, and the finishing
 * message is then not printed.
 */
#include "cli/exchange_commands.h"

#include "cli/cli_support.h"
#include "exchange/exchange_error.h"
#include "exchange/identifier_exchange.h"
#include "prices/price_exchange.h"
#include "store/store.h"

#include <QFileInfo>

namespace ecat::cli {

namespace {

using exchange::Identifier;

int importValues(CliContext &context, Identifier kind, const char *usage)
{
    if (context.arguments.size() != 2)
        throw UsageError(QString::fromUtf8(usage));
    store::Store store;
    connectWorkspace(store, context);
    // Import writes into the catalog, so a read-only catalog is refused before anything is read.
    requireWritable(store);
    const catalog::CatalogEntry catalog = requireCatalog(store, context.arguments[0]);
    exchange::IdentifierImport request;
    request.kind = kind;
    request.treeTable = catalog.tables.tree;
    request.catalogName = catalog.name;
    // The workbook path is resolved against the current directory, not the workspace.
    request.workbookPath = QFileInfo(context.arguments[1]).absoluteFilePath();
    try {
        const exchange::ImportResult result = exchange::importIdentifiers(store, request);
        // The record holds the updated, invalid and unknown counts, then the journal path.
        printRecord(context.out, {QString::number(result.updated), QString::number(result.invalid),
                                  QString::number(result.unknown), result.journalPath});
    } catch (const exchange::ExchangeError &error) {
        return refused(context, error.message());
    }
    context.err << prices::importFinishedText() << '\n';
    return 0;
}

int exportValues(CliContext &context, Identifier kind, const char *usage)
{
    // A copy, so taking --new-log out does not change context.arguments.
    QStringList arguments = context.arguments;
    const bool newLog = takeFlag(arguments, QStringLiteral("--new-log"));
    if (arguments.size() != 2)
        throw UsageError(QString::fromUtf8(usage));
    store::Store store;
    connectWorkspace(store, context);
    const catalog::CatalogEntry catalog = requireCatalog(store, arguments[0]);
    exchange::IdentifierExport request;
    request.kind = kind;
    request.treeTable = catalog.tables.tree;
    request.workbookPath = QFileInfo(arguments[1]).absoluteFilePath();
    request.newLog = newLog;
    // The lambda holds the context by reference; it stays valid only while exportIdentifiers runs
    // within this call.
    request.tell = [&context](const QString &text) { context.err << text << '\n'; };
    try {
        const exchange::ExportResult result = exchange::exportIdentifiers(store, request);
        // The record holds the number of rows written, then the journal path.
        printRecord(context.out, {QString::number(result.rows), result.journalPath});
    } catch (const exchange::ExchangeError &error) {
        return refused(context, error.message());
    }
    context.err << prices::exportFinishedText() << '\n';
    return 0;
}

} // namespace

int commandFnnImport(CliContext &context)
{
    return importValues(context, Identifier::Fnn, "usage: fnn-import CATALOG WORKBOOK");
}

int commandLknImport(CliContext &context)
{
    return importValues(context, Identifier::Lkn, "usage: lkn-import CATALOG WORKBOOK");
}

int commandFnnExport(CliContext &context)
{
    return exportValues(context, Identifier::Fnn, "usage: fnn-export CATALOG WORKBOOK [--new-log]");
}

int commandLknExport(CliContext &context)
{
    return exportValues(context, Identifier::Lkn, "usage: lkn-export CATALOG WORKBOOK [--new-log]");
}

} // namespace ecat::cli
