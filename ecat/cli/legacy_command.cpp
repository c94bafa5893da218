/*
 * Implements import-legacy, which turns an old program folder either into a new workspace or into
 * catalogs added to an existing one. Arguments are parsed by hand so that --workspace can name the
 * new workspace, and the option combinations are checked before any file is read. For --into, a
 * separate context points at the target workspace, and a clash callback answers every name clash
 * with the single answer chosen on the command line. Either path yields a report whose lines are
 * printed.
 */
#include "cli/legacy_command.h"

#include "cli/cli_support.h"
#include "legacy/legacy_workspace_add.h"
#include "legacy/legacy_workspace_import.h"
#include "store/store.h"
#include "store/store_error.h"

#include <QDir>

namespace ecat::cli {

namespace {

const QString kUsage = QStringLiteral("usage: import-legacy DIR [--workspace NEW | --into WORKSPACE [--rename | --skip]]");

} // namespace

int commandImportLegacy(CliContext &context)
{
    QStringList args = context.arguments;
    const std::optional<QString> into = takeOption(args, QStringLiteral("--into"));
    const bool rename = takeFlag(args, QStringLiteral("--rename"));
    const bool skip = takeFlag(args, QStringLiteral("--skip"));
    QString source;
    QString workspace = context.workspace;
    bool newGiven = false;
    // --workspace consumes the next entry. Any other option left over, or a second positional
    // argument, is a usage error.
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--workspace")) {
            if (++i >= args.size() || args[i].isEmpty())
                throw UsageError(QStringLiteral("--workspace needs a folder"));
            workspace = QDir(args[i]).absolutePath();
            newGiven = true;
        } else if (args[i].startsWith(QLatin1String("--")) || !source.isEmpty()) {
            throw UsageError(kUsage);
        } else {
            source = args[i];
        }
    }
    // Refused combinations are: no source, an empty --into, --into together with --workspace, both
    // --rename and --skip, or either of those without --into.
    if (source.isEmpty() || (into && (into->isEmpty() || newGiven)) || (rename && skip) || (!into && (rename || skip)))
        throw UsageError(kUsage);

    legacy::LegacyImportReport report;
    if (into) {
        // A context for the target workspace that keeps the caller's language and streams, so
        // connectWorkspace opens WORKSPACE rather than the global one.
        CliContext target{QDir(*into).absolutePath(), context.language, {}, context.out, context.err};
        store::Store store;
        connectWorkspace(store, target);
        requireWritable(store);
        // Without an answer the question of a name clash is answered with Cancel: nothing changes.
        QStringList clashes;
        // Records each clashing name so that the cancel message can list all of them, and gives
        // every clash the same answer.
        const legacy::ClashQuestion ask = [&](const legacy::NameClash &clash) {
            clashes << clash.name;
            return rename ? legacy::ClashAnswer::Rename : skip ? legacy::ClashAnswer::Skip : legacy::ClashAnswer::Cancel;
        };
        try {
            report = legacy::addLegacyCatalogs(source, store, target.workspace, ask);
        } catch (const legacy::LegacyAddCancelled &) {
            context.err << "ecat-cli: "
                        << inLanguage(context,
                                      QStringLiteral("В рабочей области уже есть каталог %1: добавьте его под другим именем (--rename) "
                                                     "или без него (--skip).")
                                          .arg(clashes.join(QStringLiteral(", "))),
                                      QStringLiteral("The workspace has a catalog %1 already: add it under another name (--rename) "
                                                     "or leave it out (--skip).")
                                          .arg(clashes.join(QStringLiteral(", "))))
                        << '\n';
            return 1;
        }
    } else {
        // Without --into, workspace is the folder named by --workspace or the global one.
        report = legacy::importLegacyWorkspace(source, workspace);
    }
    for (const QString &line : legacy::legacyReportLines(report, context.language))
        context.out << line << '\n';
    return 0;
}

} // namespace ecat::cli
