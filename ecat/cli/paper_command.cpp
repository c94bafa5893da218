/*
 * Implements the paper command. It builds a PaperCatalogRequest from the options and the catalog's
 * tables, prepares the book, then writes it and prints each file written on stdout. Unlike the
 * order command, --columns is required. Progress is reported group by group, but only when stderr
 * is a terminal. A refusal prints its own message and is then replaced by a localized error, and
 * report errors are rethrown as store errors.
 */
#include "cli/paper_command.h"

#include "cli/cli_support.h"
#include "publishing/paper_catalog_book.h"
#include "publishing/paper_catalog_choice.h"
#include "publishing/paper_catalog_memory.h"
#include "report/report_error.h"
#include "report/report_export.h"
#include "store/store.h"
#include "store/store_error.h"

#include <cstdio>
#include <unistd.h>

namespace ecat::cli {

namespace {

const char *const kUsage = "usage: paper CATALOG --out FILE [--format F] [--title TEXT] --columns NAME,... "
                           "[--landscape] [--no-contents] [--no-index]";

// Same name lookup as the order command, but against the paper characteristics, which take no
// language.
QSet<int> characteristicCodes(store::Store &store, const QString &list)
{
    const QVector<publishing::PaperCharacteristic> known = publishing::paperCharacteristics(store);
    QSet<int> codes;
    for (const QString &part : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString name = part.trimmed();
        const auto found = std::find_if(known.begin(), known.end(),
                                        [&](const publishing::PaperCharacteristic &c) { return c.name == name; });
        if (found == known.end())
            throw store::LocalizedError(QStringLiteral("Характеристики %1 нет.").arg(name),
                                        QStringLiteral("There is no characteristic %1.").arg(name));
        codes.insert(found->code);
    }
    return codes;
}

} // namespace

int commandPaper(CliContext &context)
{
    QStringList &args = context.arguments;
    const std::optional<QString> out = takeOption(args, QStringLiteral("--out"));
    const std::optional<QString> formatName = takeOption(args, QStringLiteral("--format"));
    const std::optional<QString> title = takeOption(args, QStringLiteral("--title"));
    const std::optional<QString> columns = takeOption(args, QStringLiteral("--columns"));
    const bool landscape = takeFlag(args, QStringLiteral("--landscape"));
    const bool noContents = takeFlag(args, QStringLiteral("--no-contents"));
    const bool noIndex = takeFlag(args, QStringLiteral("--no-index"));
    // --columns must be present, but an empty value passes and gives an empty set.
    if (args.size() != 1 || !out || out->isEmpty() || !columns)
        throw UsageError(QString::fromUtf8(kUsage));
    const std::optional<report::ExportFileFormat> format =
        formatName ? report::formatNamed(*formatName) : report::formatOfFile(*out);
    // The Spreadsheet format is refused for a paper catalog, whether it is named or guessed from
    // the extension; the message is then the same as for an unknown format.
    if (!format || format->code == int(report::ExportFormat::Spreadsheet))
        throw UsageError(formatName ? QStringLiteral("unknown format %1").arg(*formatName)
                                    : QStringLiteral("give --format: the extension of %1 names no format").arg(*out));

    store::Store store;
    connectWorkspace(store, context);
    publishing::PaperCatalogRequest request;
    request.tables = requireCatalog(store, args[0]).tables;
    request.characteristics = characteristicCodes(store, *columns);
    request.portraitWished = !landscape;
    request.title = title;
    request.contents = !noContents;
    request.index = !noIndex;
    request.renderWhileWriting = true;

    // A line per group on a terminal; nothing in a pipe or a log.
    const bool terminal = isatty(fileno(stderr));
    // Off a terminal this returns an empty BookProgress. On a terminal the returned callback holds
    // context by reference, so it is only valid while this function runs. A line looks like
    // "запись 3/12 Heading".
    const auto progressOf = [&](const char *stage) -> publishing::BookProgress {
        if (!terminal)
            return {};
        return [&context, stage](int done, int total, const QString &heading) {
            context.err << stage << ' ' << done << '/' << total << ' ' << heading << '\n';
            // Flushed so that each line shows at once while the long work goes on.
            context.err.flush();
        };
    };
    const auto tell = [&](const QString &message) { context.err << message << '\n'; };
    publishing::reuseLargePictureBuffers();
    try {
        const publishing::PreparedBook book =
            publishing::preparePaperCatalog(store, request, tell, progressOf("подготовка"));
        for (const QString &file : publishing::writePaperCatalog(book, *out, *format, progressOf("запись"), tell))
            context.out << file << '\n';
    } catch (const publishing::PaperCatalogRefused &refused) {
        context.err << refused.message() << '\n';
        throw store::LocalizedError(QStringLiteral("Бумажный каталог не создан."),
                                    QStringLiteral("The paper catalog was not made."));
    } catch (const report::ReportError &error) {
        throw store::StoreError(error.message());
    }
    return 0;
}

} // namespace ecat::cli
