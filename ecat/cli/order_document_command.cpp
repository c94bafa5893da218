/*
 * Implements the order command. It reads the options and checks that the named catalog has rows
 * marked for the order. It then builds an OrderRequest from the marked items and the chosen
 * characteristics, and lets the orders module form a composite report. That report is laid out and
 * exported in the requested format, and each file written is printed on stdout. The order module's
 * questions get a fixed answer that is logged on stderr, and its messages go to stderr as well.
 */
#include "cli/order_document_command.h"

#include "cli/cli_support.h"
#include "orders/order_characteristics.h"
#include "orders/order_forming.h"
#include "orders/order_items.h"
#include "report/export_formats.h"
#include "report/report_export.h"
#include "report/report_layout.h"
#include "store/store.h"
#include "store/store_error.h"

namespace ecat::cli {

namespace {

// Number of the UiText printed on stderr just before the localized error raised when nothing is
// marked.
constexpr int kNothingMarked = 78;

const char *const kUsage = "usage: order CATALOG --out FILE [--format F] [--standard] [--columns NAME,...] "
                           "[--title TEXT] [--header] [--yes] [--strict]";

// The codes of the named characteristics, in the language's names.
QSet<int> characteristicCodes(store::Store &store, const QString &list, bool english)
{
    // Each name is trimmed and then matched exactly against the list for the chosen language. An
    // unknown name aborts the whole command instead of being skipped. For example "Mass, Length"
    // looks up "Mass" and "Length". A name given twice collapses into one code, and "" or ","
    // gives an empty set.
    const QVector<orders::OrderCharacteristic> known = orders::orderCharacteristics(store, english);
    QSet<int> codes;
    for (const QString &part : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString name = part.trimmed();
        const auto found = std::find_if(known.begin(), known.end(),
                                        [&](const orders::OrderCharacteristic &c) { return c.name == name; });
        if (found == known.end())
            throw store::LocalizedError(QStringLiteral("Характеристики %1 нет.").arg(name),
                                        QStringLiteral("There is no characteristic %1.").arg(name));
        codes.insert(found->code);
    }
    return codes;
}

// The editor opens with the first characteristic of its list checked.
QSet<int> firstCharacteristic(store::Store &store, bool english)
{
    const QVector<orders::OrderCharacteristic> known = orders::orderCharacteristics(store, english);
    // A store with no characteristics gives an empty set, not an error.
    return known.isEmpty() ? QSet<int>() : QSet<int>{known.first().code};
}

} // namespace

int commandOrder(CliContext &context)
{
    QStringList &args = context.arguments;
    // takeOption and takeFlag remove what they match from args, so only the catalog name should be
    // left; the check below relies on that.
    const std::optional<QString> out = takeOption(args, QStringLiteral("--out"));
    const std::optional<QString> formatName = takeOption(args, QStringLiteral("--format"));
    const std::optional<QString> columns = takeOption(args, QStringLiteral("--columns"));
    const std::optional<QString> title = takeOption(args, QStringLiteral("--title"));
    const bool standard = takeFlag(args, QStringLiteral("--standard"));
    const bool header = takeFlag(args, QStringLiteral("--header"));
    const bool yes = takeFlag(args, QStringLiteral("--yes"));
    const bool strict = takeFlag(args, QStringLiteral("--strict"));
    if (args.size() != 1 || !out || out->isEmpty())
        throw UsageError(QString::fromUtf8(kUsage));
    // An explicit --format wins over the format guessed from the extension of the --out file.
    const std::optional<report::ExportFileFormat> format =
        formatName ? report::formatNamed(*formatName) : report::formatOfFile(*out);
    if (!format)
        throw UsageError(formatName ? QStringLiteral("unknown format %1").arg(*formatName)
                                    : QStringLiteral("give --format: the extension of %1 names no format").arg(*out));

    const bool english = context.language == resources::UiLanguage::English;
    store::Store store;
    connectWorkspace(store, context);
    const QString tree = requireCatalog(store, args[0]).tables.tree;
    // This is checked before any request is built, so an order with no marked rows stops with a
    // message instead of forming an empty document.
    if (!orders::hasMarkedItems(store, tree)) {
        context.err << resources::UiText(kNothingMarked, context.language) << '\n';
        throw store::LocalizedError(QStringLiteral("В каталоге %1 нет изделий, отмеченных для заказа.").arg(args[0]),
                                    QStringLiteral("No item of %1 is marked for the order.").arg(args[0]));
    }

    orders::OrderRequest request;
    request.treeTable = tree;
    request.items = orders::markedOrderItems(store, tree);
    // Without --columns, the first characteristic of the list is used, the same as the editor's
    // default.
    request.characteristicCodes = columns ? characteristicCodes(store, *columns, english) : firstCharacteristic(store, english);
    request.standardBlank = standard;
    // The title is checked whenever --title is given, even with empty text.
    request.titleChecked = title.has_value();
    request.titleText = title.value_or(QString());
    request.useHeader = header;
    request.english = english;

    // The order's questions only warn before a file is written ("… Продолжить?"): they are
    // answered Yes, or No with --strict (--yes still answers Yes).
    const bool answer = yes || !strict;
    // Each question is echoed with its fixed answer, so a log shows what was decided. With neither
    // flag the answer is Yes, with --strict it is No, and with --strict --yes it is Yes.
    const auto ask = [&](const QString &question) {
        context.err << question << (answer ? " Yes" : " No") << '\n';
        return answer;
    };
    const auto tell = [&](const QString &message) { context.err << message << '\n'; };
    const std::optional<report::CompositeReport> composite = orders::prepareOrderDocument(store, request, ask, tell);
    // An empty result from prepareOrderDocument becomes one localized error, whatever caused it.
    if (!composite)
        throw store::LocalizedError(QStringLiteral("Заказ не сформирован."), QStringLiteral("The order was not formed."));

    try {
        // The export returns the list of files it wrote. That list can hold several files for one
        // --out, and an empty list is treated as a failure.
        const QStringList written = report::ExportReport(report::layoutReport(*composite), format->code, *out);
        if (written.isEmpty())
            throw store::LocalizedError(QStringLiteral("В заказе нет страниц для записи."),
                                        QStringLiteral("The order has no page to write."));
        for (const QString &file : written)
            context.out << file << '\n';
    } catch (const report::ReportError &error) {
        // Rethrown as a StoreError, so export failures reach the caller as the same error type as
        // store failures.
        throw store::StoreError(error.message());
    }
    return 0;
}

} // namespace ecat::cli
