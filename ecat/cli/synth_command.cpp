/*
 * Implements synth: parses --rows and the optional --pictures, creates a synthetic catalog in the
 * workspace with its pictures in the workspace picture folder, and prints the tree table of the
 * new catalog.
 */
#include "cli/synth_command.h"

#include "catalog/workspace.h"
#include "cli/cli_support.h"
#include "samples/synthetic_catalog.h"
#include "store/store.h"

namespace ecat::cli {

namespace {

constexpr int kMostPictures = 100000;

int wholeNumber(const QString &option, const QString &text, int least, int most)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    // Rejects text that is not a number, values out of range, and numbers too large for an int,
    // since toInt fails on those.
    if (!ok || value < least || value > most)
        throw UsageError(QStringLiteral("%1 takes a whole number from %2 to %3").arg(option).arg(least).arg(most));
    return value;
}

} // namespace

int commandSynth(CliContext &context)
{
    const auto rows = takeOption(context.arguments, QStringLiteral("--rows"));
    const auto pictures = takeOption(context.arguments, QStringLiteral("--pictures"));
    if (!rows || !context.arguments.isEmpty())
        throw UsageError(QStringLiteral("usage: synth --rows N [--pictures M]"));
    samples::SynthOptions options;
    options.rows = wholeNumber(QStringLiteral("--rows"), *rows, 1, std::numeric_limits<int>::max());
    // --pictures defaults to 0 and may be at most kMostPictures; --rows needs at least 1.
    options.pictures = pictures ? wholeNumber(QStringLiteral("--pictures"), *pictures, 0, kMostPictures) : 0;
    store::Store store;
    connectWorkspace(store, context);
    const auto tables = samples::createSyntheticCatalog(store, catalog::pictureFolderOf(store.dataFolder()), options);
    context.out << tables.tree << '\n';
    return 0;
}

} // namespace ecat::cli
