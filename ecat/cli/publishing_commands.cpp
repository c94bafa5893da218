/*
 * Implements publish, check-pictures and check. publish resolves the catalogs and validates their
 * count, then runs the catalog check. If errors are found it decides without asking whether to go
 * on, then marks the chosen trees, exports the electronic edition and prints a summary record.
 * check-pictures cleans up the picture folder only when --yes is given. check prints every finding
 * and exits 1 when any of them is an error.
 */
#include "cli/publishing_commands.h"

#include "catalog/workspace.h"
#include "cli/cli_support.h"
#include "publishing/catalog_check.h"
#include "publishing/electronic_export.h"
#include "publishing/picture_cleanup.h"
#include "store/store.h"
#include "store/store_error.h"

namespace ecat::cli {

int commandPublish(CliContext &context)
{
    const bool english = takeFlag(context.arguments, QStringLiteral("--english"));
    const bool replace = takeFlag(context.arguments, QStringLiteral("--replace"));
    const bool strict = takeFlag(context.arguments, QStringLiteral("--strict"));
    if (context.arguments.isEmpty())
        throw UsageError(QStringLiteral("usage: publish CATALOG... [--english] [--replace] [--strict]"));
    store::Store store;
    connectWorkspace(store, context);
    const QList<catalog::CatalogEntry> catalogs = requireCatalogs(store, context.arguments);
    // A non-empty problem text for the number of chosen catalogs aborts before any check is run.
    if (const QString problem = publishing::exportChoiceProblem(int(catalogs.size())); !problem.isEmpty())
        throw store::StoreError(problem);

    // The check texts follow the interface language; --english chooses only the language of the
    // edition.
    const bool englishTexts = context.language == resources::UiLanguage::English;
    const publishing::CheckReport check = publishing::checkCatalogs(store, catalogs, englishTexts);
    QStringList withErrors;
    for (const catalog::CatalogEntry &entry : catalogs)
        if (check.errorsOf(entry.tables.tree) > 0)
            withErrors << entry.name;
    // The question is flattened onto one line. With --strict the command stops with exit 0 and
    // writes nothing.
    if (!withErrors.isEmpty()) {
        // Like the order's warnings: answered Yes, or No with --strict.
        context.err << publishing::publishWithErrorsQuestion(withErrors, englishTexts).replace(QLatin1Char('\n'), QLatin1Char(' '))
                    << (strict ? QStringLiteral(" (нет: --strict)") : QStringLiteral(" (да)")) << '\n';
        if (strict)
            return 0;
    }

    QStringList treeLinks;
    for (const catalog::CatalogEntry &entry : catalogs)
        treeLinks << entry.tables.tree;
    // markExactly gets the tree tables of the chosen catalogs before the export runs.
    publishing::markExactly(store, treeLinks);
    const auto language = english ? publishing::ExportLanguage::English : publishing::ExportLanguage::Russian;
    const publishing::ExportOutcome outcome =
        publishing::exportElectronicCatalog(store, context.workspace, language, [&] {
            if (!replace)
                context.err << publishing::replaceEditionQuestion().replace(QLatin1Char('\n'), QLatin1Char(' '))
                            << QStringLiteral(" (нет: --replace не задан)") << '\n';
            return replace;
        });
    // An edition that was not written ends with exit 0 and nothing on stdout.
    if (!outcome.written)
        return 0;
    for (const QString &missing : outcome.missingPictures)
        context.err << QStringLiteral("нет файла рисунка: ") << missing << '\n';
    context.err << publishing::editionWrittenText(outcome.root, language) << '\n';
    // The record holds the edition root, the number of catalogs, the number of pictures and the
    // number of pages.
    printRecord(context.out, {outcome.root, QString::number(outcome.catalogs), QString::number(outcome.pictures),
                              QString::number(outcome.pages.size())});
    return 0;
}

int commandCheckPictures(CliContext &context)
{
    const bool yes = takeFlag(context.arguments, QStringLiteral("--yes"));
    if (!context.arguments.isEmpty())
        throw UsageError(QStringLiteral("usage: check-pictures --yes"));
    store::Store store;
    connectWorkspace(store, context);
    // Writability is checked before --yes, so a read-only store fails even when nothing would be
    // removed.
    requireWritable(store);
    // Without --yes only the question is printed, and nothing is changed.
    if (!yes) {
        context.err << publishing::pictureCleanupQuestion() << QStringLiteral(" (Cancel: --yes не задан)") << '\n';
        return 0;
    }
    const publishing::PictureCleanupOutcome outcome =
        publishing::cleanUpPictures(store, catalog::pictureFolderOf(store.dataFolder()));
    // Each failure is printed, but failures do not change the exit code.
    for (const QString &failure : outcome.failures)
        context.err << failure << '\n';
    printRecord(context.out, {QStringLiteral("kept"), QString::number(outcome.keptFiles)});
    printRecord(context.out, {QStringLiteral("removed"), QString::number(outcome.removedFiles)});
    printRecord(context.out, {QStringLiteral("unregistered"), QString::number(outcome.removedRegisterRows)});
    return 0;
}

int commandCheck(CliContext &context)
{
    if (context.arguments.isEmpty())
        throw UsageError(QStringLiteral("usage: check CATALOG..."));
    store::Store store;
    connectWorkspace(store, context);
    const bool english = context.language == resources::UiLanguage::English;
    const publishing::CheckReport report = publishing::checkCatalogs(store, requireCatalogs(store, context.arguments), english);
    int errors = 0;
    for (const publishing::CheckFinding &finding : report.findings) {
        printRecord(context.out, {publishing::severityText(finding.severity, english), finding.place, finding.text});
        if (finding.severity == publishing::Severity::Error)
            ++errors;
    }
    if (errors == 0)
        return 0;
    // stdout is flushed first, so that when both streams share a terminal the findings appear
    // before the error count.
    context.out.flush();
    context.err << "ecat-cli: " << (english ? QStringLiteral("%1 errors found") : QStringLiteral("найдено ошибок: %1")).arg(errors) << '\n';
    return 1;
}

} // namespace ecat::cli
