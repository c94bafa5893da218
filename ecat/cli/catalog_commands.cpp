/*
 * Implements the catalog-level commands: listing catalogs, creating one (empty, as a copy or from
 * the norm template), deleting one, printing a tree and printing a row's details. Each command
 * checks its argument count first. It then opens its own Store, connects it to the workspace and
 * resolves the catalog by Russian name or tree table name. The commands that both look up a name
 * and change data do both inside one Transaction and commit only after the change returns. Results
 * go to the out stream, one record a line; exceptions are left to the caller to turn into exit
 * codes.
 */
#include "cli/catalog_commands.h"

#include "catalog/catalog_lifecycle.h"
#include "catalog/workspace.h"
#include "browser/illustration.h"
#include "browser/item_details.h"
#include "browser/tree_data.h"
#include "store/store_error.h"
#include "cli/cli_support.h"
#include "cli/tree_listing.h"
#include "store/store.h"


namespace ecat::cli {

namespace {

// Throws UsageError with the given text when the count differs. Any flag a command accepts must be
// taken out of the list before this is called, as commandDelete does with --yes.
void expectArguments(const CliContext &context, int count, const char *usage)
{
    if (context.arguments.size() != count)
        throw UsageError(QString::fromUtf8(usage));
}

} // namespace

int commandCatalogs(CliContext &context)
{
    expectArguments(context, 0, "catalogs takes no arguments");
    store::Store store;
    connectWorkspace(store, context);
    // One tab-separated record per catalog: its tree table (for example Tree001), its Russian
    // name, then its English name.
    for (const catalog::CatalogEntry &entry : catalog::listCatalogs(store))
        printRecord(context.out, {entry.tables.tree, entry.name, entry.nameEn});
    return 0;
}

int commandNew(CliContext &context)
{
    expectArguments(context, 2, "usage: new RU EN");
    store::Store store;
    connectWorkspace(store, context);
    // createCatalog is given the Russian and the English name in that order; only the new tree
    // table name is printed.
    const auto tables = catalog::createCatalog(store, context.arguments[0], context.arguments[1]);
    context.out << tables.tree << '\n';
    return 0;
}

int commandVariant(CliContext &context)
{
    expectArguments(context, 3, "usage: variant CATALOG RU EN");
    store::Store store;
    connectWorkspace(store, context);
    // The name is looked up in the transaction that copies, so that it cannot change in between.
    store::Transaction transaction(store);
    const catalog::CatalogEntry source = requireCatalog(store, context.arguments[0]);
    const auto tables = catalog::createVariant(store, source, context.arguments[1], context.arguments[2]);
    transaction.commit();
    context.out << tables.tree << '\n';
    return 0;
}

int commandNorm(CliContext &context)
{
    expectArguments(context, 2, "usage: norm RU EN");
    store::Store store;
    connectWorkspace(store, context);
    // The template file is located through the store's data folder, so connectWorkspace must have
    // run before this line.
    const auto tables = catalog::createFromNorm(store, catalog::normTemplateFile(store.dataFolder()), context.arguments[0],
                                            context.arguments[1]);
    context.out << tables.tree << '\n';
    return 0;
}

int commandDelete(CliContext &context)
{
    // The flag is taken out first, so 'delete Tree001 --yes' counts one argument; --yes may stand
    // anywhere among the arguments.
    const bool yes = takeFlag(context.arguments, QStringLiteral("--yes"));
    expectArguments(context, 1, "usage: delete CATALOG --yes");
    store::Store store;
    connectWorkspace(store, context);
    // Without --yes the catalog is still resolved, so an unknown name fails just as it would with
    // the flag. Otherwise only the question goes to err, and the exit code is 0.
    if (!yes) {
        // The question's answer without --yes is No: nothing is deleted.
        const catalog::CatalogEntry entry = requireCatalog(store, context.arguments[0]);
        context.err << QStringLiteral("Действительно хотите удалить каталог %1 ? (нет: --yes не задан)").arg(entry.name)
                    << '\n';
        return 0;
    }
    // Looked up and deleted in one transaction: another program's changes cannot come between.
    store::Transaction transaction(store);
    catalog::deleteCatalog(store, requireCatalog(store, context.arguments[0]), QString());
    transaction.commit();
    return 0;
}

int commandTree(CliContext &context)
{
    expectArguments(context, 1, "usage: tree CATALOG");
    store::Store store;
    connectWorkspace(store, context);
    const catalog::CatalogEntry entry = requireCatalog(store, context.arguments[0]);
    const catalog::OpenedCatalog opened = catalog::openCatalog(store, entry);
    // The bool selects English fields under --lang en. Both streams are passed, so rows go to out
    // while problems can go to err.
    printTree(store, opened.entry.tables.tree, context.language == resources::UiLanguage::English, context.out,
              context.err);
    return 0;
}

int commandDetails(CliContext &context)
{
    expectArguments(context, 2, "usage: details CATALOG CHILD");
    bool ok = false;
    // A non-number such as 'abc' is a usage error (exit 2), raised before the workspace is opened.
    const int child = context.arguments[1].toInt(&ok);
    if (!ok)
        throw UsageError(QStringLiteral("CHILD is a whole number"));
    store::Store store;
    connectWorkspace(store, context);
    const catalog::OpenedCatalog opened = catalog::openCatalog(store, requireCatalog(store, context.arguments[0]));
    const browser::TreeData tree = browser::TreeData::load(store, opened.entry.tables.tree);
    // indexOf gives the row's position in the loaded tree, or a negative value when the Child is
    // not in this catalog's tree.
    const int row = tree.indexOf(child);
    if (row < 0)
        throw store::MissingRow(child, opened.entry.tables.tree);
    // The window shows the details with the parent's illustration on screen.
    const auto illustration = browser::illustrationOf(store, opened.entry.tables, tree.rows()[row].parent);
    const browser::ItemDetails details =
        browser::RefreshItemDetails(store, opened.entry.tables, tree.rows()[row], context.language,
                                    illustration ? std::optional<int>(illustration->number) : std::nullopt);
    for (const QString &line : details.lines)
        printRecord(context.out, {line});
    return 0;
}

} // namespace ecat::cli
