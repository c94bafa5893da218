/*
 * Implements the price commands. Each one checks its arguments and then runs its work through
 * onPriceTable. That helper connects to the workspace, checks writability for commands that change
 * data, and resolves the catalog's price table. It also turns price and exchange errors into a
 * refusal exit code. Results are printed as records on stdout.
 */
#include "cli/price_commands.h"

#include "cli/cli_support.h"
#include "exchange/exchange_error.h"
#include "prices/price_error.h"
#include "prices/price_exchange.h"
#include "prices/price_types.h"
#include "store/store.h"

#include <QFileInfo>

namespace ecat::cli {

namespace {

// Runs a price command on the named catalog's price table, turning refusals into exit 1.
template <typename Work>
int onPriceTable(CliContext &context, const QString &catalogName, Work work, bool writes = false)
{
    store::Store store;
    connectWorkspace(store, context);
    // Commands that change prices pass writes=true, so writability is checked before the catalog
    // is looked up.
    if (writes)
        requireWritable(store);
    const QString table = requireCatalog(store, catalogName).tables.prices;
    try {
        work(store, table);
    } catch (const prices::PriceError &error) {
        return refused(context, error.message());
    } catch (const exchange::ExchangeError &error) {
        return refused(context, error.message());
    }
    return 0;
}

} // namespace

int commandPriceType(CliContext &context)
{
    const QStringList &arguments = context.arguments;
    // Exactly three arguments are required, and the first must be the verb add or delete.
    if (arguments.size() != 3 || (arguments[0] != QLatin1String("add") && arguments[0] != QLatin1String("delete")))
        throw UsageError(QStringLiteral("usage: price-type add|delete CATALOG NAME"));
    const bool add = arguments[0] == QLatin1String("add");
    return onPriceTable(context, arguments[1], [&](store::Store &store, const QString &table) {
        if (add) {
            const prices::PriceType type = prices::addPriceType(store, table, arguments[2]);
            printRecord(context.out, {type.priceColumn, type.dateColumn});
        } else {
            // deletePriceTypes takes a list of names; here it gets just the one.
            prices::deletePriceTypes(store, table, {arguments[2]});
        }
    }, true);
}

int commandPriceTypes(CliContext &context)
{
    if (context.arguments.size() != 1)
        throw UsageError(QStringLiteral("usage: price-types CATALOG"));
    return onPriceTable(context, context.arguments[0], [&](store::Store &store, const QString &table) {
        for (const prices::PriceType &type : prices::priceTypes(store, table))
            printRecord(context.out, {type.name, type.priceColumn, type.dateColumn});
    });
}

int commandPriceImport(CliContext &context)
{
    if (context.arguments.size() != 3)
        throw UsageError(QStringLiteral("usage: price-import CATALOG TYPE WORKBOOK"));
    return onPriceTable(context, context.arguments[0], [&](store::Store &store, const QString &table) {
        prices::PriceImport request;
        request.priceTable = table;
        request.typeName = context.arguments[1];
        // The workbook path is made absolute against the current directory before it is handed on.
        request.workbookPath = QFileInfo(context.arguments[2]).absoluteFilePath();
        const prices::PriceImportResult result = prices::importPrices(store, request);
        printRecord(context.out, {QString::number(result.updated), QString::number(result.unknown), result.journalPath});
    }, true);
}

int commandPriceExport(CliContext &context)
{
    // A copy is taken so that takeFlag does not change context.arguments; price-paste does the
    // same.
    QStringList arguments = context.arguments;
    const bool newLog = takeFlag(arguments, QStringLiteral("--new-log"));
    if (arguments.size() != 3)
        throw UsageError(QStringLiteral("usage: price-export CATALOG TYPE WORKBOOK [--new-log]"));
    const int code = onPriceTable(context, arguments[0], [&](store::Store &store, const QString &table) {
        prices::PriceExport request;
        request.priceTable = table;
        request.typeName = arguments[1];
        request.workbookPath = QFileInfo(arguments[2]).absoluteFilePath();
        request.newLog = newLog;
        request.tell = [&context](const QString &text) { context.err << text << '\n'; };
        const prices::PriceExportResult result = prices::exportPrices(store, request);
        printRecord(context.out, {QString::number(result.rows), result.journalPath});
    });
    // The finishing text is printed only when the export succeeded, not after a refusal.
    if (code == 0)
        context.err << prices::exportFinishedText() << '\n';
    return code;
}

int commandPricePaste(CliContext &context)
{
    QStringList arguments = context.arguments;
    const bool english = takeFlag(arguments, QStringLiteral("--english"));
    if (arguments.size() != 2)
        throw UsageError(QStringLiteral("usage: price-paste CATALOG TYPE [--english]"));
    return onPriceTable(context, arguments[0], [&](store::Store &store, const QString &table) {
        // Prints the number that pastePrices returns.
        context.out << prices::pastePrices(store, table, arguments[1], english) << '\n';
    }, true);
}

} // namespace ecat::cli
