/*
 * Implements the search command. It parses each criterion and checks its operator before
 * connecting to the store. For a normal search it first tries to build lookup indexes, then works
 * inside one transaction: it resolves the catalog, builds the criteria, marks the found rows and
 * commits. Only after the commit are the found rows and their count printed. --unmark instead
 * removes every mark of the catalog in the same transaction.
 */
#include "cli/search_command.h"

#include "catalog/catalog_register.h"
#include "cli/cli_support.h"
#include "search/parametric_search.h"
#include "search/search_criteria.h"
#include "store/catalog_schema.h"
#include "store/store.h"
#include "store/store_error.h"

namespace ecat::cli {

namespace {

const char kUsage[] = "usage: search CATALOG [--unmark] [--keep] CRITERION...  (CRITERION: \"parameter|operator|value\")";

struct CriterionText {
    QString parameter;
    QString operatorText;
    QString value;
};

// "parameter|operator|value"; the value may hold "|" itself.
CriterionText splitCriterion(const QString &argument, bool english)
{
    // The text is split on its first two bars only: "Mass|>|a|b" gives "Mass", ">" and "a|b".
    // Without a second bar the argument is a usage error.
    const qsizetype first = argument.indexOf(QLatin1Char('|'));
    const qsizetype second = first < 0 ? -1 : argument.indexOf(QLatin1Char('|'), first + 1);
    if (second < 0)
        throw UsageError(QStringLiteral("a criterion is \"parameter|operator|value\": %1").arg(argument));
    CriterionText text{argument.left(first), argument.mid(first + 1, second - first - 1), argument.mid(second + 1)};
    if (!search::findOperator(text.operatorText, english))
        throw UsageError(QStringLiteral("unknown operator \"%1\"; operators: %2")
                             .arg(text.operatorText, search::operatorTexts(english).join(QStringLiteral(", "))));
    return text;
}

} // namespace

int commandSearch(CliContext &context)
{
    QStringList arguments = context.arguments;
    const bool unmark = takeFlag(arguments, QStringLiteral("--unmark"));
    const bool keep = takeFlag(arguments, QStringLiteral("--keep"));
    // --unmark needs only the catalog name; a search needs at least one criterion. Criteria given
    // with --unmark are still parsed and checked.
    if (arguments.isEmpty() || (!unmark && arguments.size() < 2))
        throw UsageError(QString::fromUtf8(kUsage));
    const bool english = context.language == resources::UiLanguage::English;
    QList<CriterionText> texts;
    for (const QString &argument : arguments.mid(1))
        texts << splitCriterion(argument, english);

    store::Store store;
    connectWorkspace(store, context);
    // Indexes are built before the transaction starts, and a store error while building them is
    // ignored.
    if (!unmark) {
        try {
            const std::optional<catalog::CatalogEntry> catalog = catalog::findCatalog(store, arguments[0]);
            if (catalog)
                schema::ensureLookupIndexes(store, catalog->tables);
        } catch (const store::StoreError &) {
            // Only speed depends on them.
        }
    }
    // The catalog is looked up inside the transaction that writes, so that it cannot change in between.
    store::Transaction transaction(store);
    const QString tree = requireCatalog(store, arguments[0]).tables.tree;
    // A read-only catalog marks the found items for this run only: the rows are still printed.
    if (store.isReadOnly() && !unmark)
        store.keepInSession(tree);
    if (unmark) {
        search::removeAllMarks(store, tree);
        transaction.commit();
        return 0;
    }
    QList<search::Criterion> criteria;
    QStringList parameters;
    try {
        for (const CriterionText &text : texts) {
            // A parameter used twice is refused with UiText 75. The command then exits 1 and the
            // transaction is not committed.
            if (parameters.contains(text.parameter))
                throw search::CriterionRefused(resources::UiText(75, context.language));
            parameters << text.parameter;
            criteria << search::makeCriterion(store, english, text.parameter, text.operatorText, text.value,
                                              search::notAllCriteriaText(english));
        }
    } catch (const search::CriterionRefused &refused) {
        context.err << "ecat-cli: " << refused.message() << '\n';
        return 1;
    }
    // Unless --keep is given, the other marks are cleared as the new ones are set. The commit
    // comes before any printing.
    const search::MarkOutcome outcome = search::markFound(store, tree, criteria, english, !keep);
    transaction.commit();
    for (const search::FoundRow &row : outcome.rows)
        printRecord(context.out, {QString::number(row.child), row.name, row.designation});
    if (!outcome.message.isEmpty())
        context.err << outcome.message << '\n';
    // The number of found rows is printed last on stdout.
    context.out << outcome.rows.size() << '\n';
    return 0;
}

} // namespace ecat::cli
