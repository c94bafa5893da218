#include "cli/legacy_command.h"

#include "cli/cli_support.h"
#include "legacy/legacy_error.h"
#include "legacy/legacy_workspace_import.h"
#include "store/store_error.h"

#include <QDir>

namespace ecat::cli {

int commandImportLegacy(CliContext &context)
{
    QString source;
    QString workspace = context.workspace;
    const QStringList &args = context.arguments;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--workspace")) {
            if (++i >= args.size() || args[i].isEmpty())
                throw UsageError(QStringLiteral("--workspace needs a folder"));
            workspace = QDir(args[i]).absolutePath();
        } else if (args[i].startsWith(QLatin1String("--")) || !source.isEmpty()) {
            throw UsageError(QStringLiteral("usage: import-legacy DIR [--workspace NEW]"));
        } else {
            source = args[i];
        }
    }
    if (source.isEmpty())
        throw UsageError(QStringLiteral("usage: import-legacy DIR [--workspace NEW]"));
    try {
        const legacy::LegacyImportReport report = legacy::importLegacyWorkspace(source, workspace);
        for (const QString &line : legacy::legacyReportLines(report, context.language))
            context.out << line << '\n';
    } catch (const legacy::LegacyError &error) {
        context.err << "ecat-cli: " << inLanguage(context, error.message(), error.english()) << '\n';
        return 1;
    }
    return 0;
}

} // namespace ecat::cli
