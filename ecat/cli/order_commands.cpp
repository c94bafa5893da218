/*
 * Implements the order-marking commands. mark, unmark and clear-order check their argument count,
 * then run their change through changeCatalog, which connects the workspace, opens a transaction,
 * resolves the catalog's tree table and commits after the change returns. marked only reads the
 * catalog, so it opens no transaction.
 */
#include "cli/order_commands.h"

#include "cli/cli_support.h"
#include "orders/order_marks.h"
#include "store/store.h"

namespace ecat::cli {

namespace {

// Both bounds are inclusive. mark accepts two or three arguments, and the other commands accept
// exactly the count they name.
void expectArguments(const CliContext &context, int least, int most, const char *usage)
{
    if (context.arguments.size() < least || context.arguments.size() > most)
        throw UsageError(QString::fromUtf8(usage));
}

// The workspace connected and the catalog looked up inside the transaction that writes, so
// that the catalog cannot change in between.
template <typename Change>
void changeCatalog(CliContext &context, Change change)
{
    store::Store store;
    connectWorkspace(store, context);
    store::Transaction transaction(store);
    change(store, requireCatalog(store, context.arguments[0]).tables.tree);
    transaction.commit();
}

} // namespace

int commandMark(CliContext &context)
{
    expectArguments(context, 2, 3, "usage: mark CATALOG CHILD [QTY]");
    const int child = childArgument(context.arguments[1]);
    std::optional<double> quantity;
    if (context.arguments.size() == 3) {
        // A quantity that cannot be parsed is refused as a usage error before the workspace is
        // connected.
        quantity = orders::parseOrderQuantity(context.arguments[2]);
        if (!quantity)
            throw UsageError(orders::quantityRefusedText(context.arguments[2], context.language));
    }
    changeCatalog(context, [&](store::Store &store, const QString &tree) {
        // Setting the mark and entering the quantity share one transaction, so a failure in
        // enterQuantity leaves the mark uncommitted.
        orders::setMark(store, tree, child, true);
        if (quantity)
            orders::enterQuantity(store, tree, child, *quantity);
    });
    return 0;
}

int commandUnmark(CliContext &context)
{
    expectArguments(context, 2, 2, "usage: unmark CATALOG CHILD");
    const int child = childArgument(context.arguments[1]);
    changeCatalog(context, [&](store::Store &store, const QString &tree) { orders::setMark(store, tree, child, false); });
    return 0;
}

int commandClearOrder(CliContext &context)
{
    expectArguments(context, 1, 1, "usage: clear-order CATALOG");
    changeCatalog(context, [](store::Store &store, const QString &tree) { orders::clearOrder(store, tree); });
    return 0;
}

int commandMarked(CliContext &context)
{
    expectArguments(context, 1, 1, "usage: marked CATALOG");
    store::Store store;
    connectWorkspace(store, context);
    // Prints the count of marked rows in the catalog's tree as one line.
    context.out << orders::CountMarked(store, requireCatalog(store, context.arguments[0]).tables.tree) << '\n';
    return 0;
}

} // namespace ecat::cli
