/*
 * Runs publish-web. It takes --english and --out out of the arguments and resolves every remaining
 * argument as a catalog. It then writes the web edition into the output folder and prints one
 * summary record.
 */
#include "cli/web_command.h"

#include "cli/cli_support.h"
#include "store/store.h"
#include "web/web_edition.h"

namespace ecat::cli {

int commandPublishWeb(CliContext &context)
{
    const bool english = takeFlag(context.arguments, QStringLiteral("--english"));
    const std::optional<QString> out = takeOption(context.arguments, QStringLiteral("--out"));
    // An empty --out value counts the same as a missing one.
    if (context.arguments.isEmpty() || !out || out->isEmpty())
        throw UsageError(QStringLiteral("usage: publish-web CATALOG... --out DIR [--english]"));
    store::Store store;
    connectWorkspace(store, context);
    const QList<catalog::CatalogEntry> catalogs = requireCatalogs(store, context.arguments);
    const web::WebOutcome outcome = web::publishWebEdition(store, context.workspace, catalogs, *out, english);
    // Each missing picture file is reported on err, one line per file, but the command still
    // prints its summary and returns 0.
    for (const QString &missing : outcome.missingPictures)
        context.err << QStringLiteral("нет файла рисунка: ") << missing << '\n';
    printRecord(context.out, {outcome.root, QString::number(outcome.catalogs), QString::number(outcome.rows),
                              QString::number(outcome.pictures), QString::number(outcome.pages.size()),
                              QString::number(outcome.bytes)});
    return 0;
}

} // namespace ecat::cli
