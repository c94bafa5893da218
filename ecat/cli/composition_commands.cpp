/*
 * Runs copy-branch. It checks the arguments before touching the workspace, then resolves both
 * catalogs and copies inside one transaction, which is committed only after copyBranch returns.
 */
#include "cli/composition_commands.h"

#include "cli/cli_support.h"
#include "composition/branch_copy.h"
#include "store/store.h"
#include "store/store_error.h"

namespace ecat::cli {

int commandCopyBranch(CliContext &context)
{
    QStringList &args = context.arguments;
    // --under is taken out first so that the three positional arguments can be counted.
    const std::optional<QString> under = takeOption(args, QStringLiteral("--under"));
    if (args.size() != 3)
        throw UsageError(QStringLiteral("usage: copy-branch SOURCE CHILD TARGET [--under CHILD]"));
    // Both CHILD numbers are validated here, so a bad number is a usage error before any store is
    // opened.
    const int child = childArgument(args[1]);
    std::optional<int> parent;
    if (under)
        parent = childArgument(*under);

    store::Store store;
    connectWorkspace(store, context);
    store::Transaction transaction(store);
    const catalog::CatalogEntry source = requireCatalog(store, args[0]);
    const catalog::CatalogEntry target = requireCatalog(store, args[2]);
    // Compared by tree table, ignoring case, so naming one catalog by both its name and its tree
    // table is refused too.
    if (source.tables.tree.compare(target.tables.tree, Qt::CaseInsensitive) == 0)
        throw store::StoreError(QStringLiteral("Каталог-источник и каталог-получатель совпадают."));
    const composition::BranchCopyResult result = composition::copyBranch(store, source.tables, child, target.tables, parent);
    transaction.commit();
    context.out << result.newRoot << '\n';
    return 0;
}

} // namespace ecat::cli
