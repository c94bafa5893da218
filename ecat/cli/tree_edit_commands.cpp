/*
 * Two command-line edits of a catalog tree. Each command checks its arguments before it opens a
 * store. It then connects to the workspace's store and looks up the catalog and the row inside one
 * transaction. The transaction is committed only after the edit has run, so a usage error never
 * touches the database.
 */
#include "cli/tree_edit_commands.h"

#include "cli/cli_support.h"
#include "editing/branch_delete.h"
#include "editing/sibling_order.h"
#include "editing/tree_rows.h"
#include "store/store.h"

namespace ecat::cli {

int commandRemove(CliContext &context)
{
    const char *usage = "usage: remove CATALOG CHILD --yes";
    // takeFlag removes --yes from the list wherever it stood, so the count check that follows sees
    // only CATALOG and CHILD.
    const bool yes = takeFlag(context.arguments, QStringLiteral("--yes"));
    if (context.arguments.size() != 2)
        throw UsageError(QString::fromUtf8(usage));
    const int child = childArgument(context.arguments[1]);
    store::Store store;
    connectWorkspace(store, context);
    // Looked up and deleted under one write lock: another program cannot come between.
    store::Transaction transaction(store);
    const catalog::CatalogEntry entry = requireCatalog(store, context.arguments[0]);
    editing::readTreeRow(store, entry.tables.tree, child); // a row that is not there is refused
    // Without --yes the command prints the question with Cancel as its answer and returns 0 before
    // deleteBranch runs, so the tree is left as it was.
    if (!yes) {
        context.err << editing::deleteBranchQuestion() << QStringLiteral(" (Cancel: --yes not given)") << '\n';
        return 0;
    }
    editing::deleteBranch(store, entry.tables, child);
    transaction.commit();
    return 0;
}

int commandMove(CliContext &context)
{
    const char *usage = "usage: move CATALOG CHILD --before CHILD";
    // takeOption removes --before together with its value; a missing option and a wrong count of
    // the remaining words give the same usage error.
    const std::optional<QString> before = takeOption(context.arguments, QStringLiteral("--before"));
    if (!before || context.arguments.size() != 2)
        throw UsageError(QString::fromUtf8(usage));
    const int child = childArgument(context.arguments[1]);
    const int beforeChild = childArgument(*before);
    store::Store store;
    connectWorkspace(store, context);
    store::Transaction transaction(store);
    const catalog::CatalogEntry entry = requireCatalog(store, context.arguments[0]);
    editing::moveSiblingBefore(store, entry.tables.tree, child, beforeChild);
    transaction.commit();
    return 0;
}

} // namespace ecat::cli
