/*
 * Runs the auto-positions command. It parses the catalog, the row and the flags, then loads the
 * first illustration attached to that tree row. autoplace is asked for proposed position boxes;
 * those scoring below --min-score are dropped and the rest are printed one record each. Rows whose
 * callout was not found are listed on the error stream. Only with --apply are the remaining
 * proposals written, and --replace is passed to both proposing and applying.
 */
#include "cli/auto_positions_command.h"

#include "autoplace/auto_positions.h"
#include "cli/cli_support.h"
#include "editing/illustration_links.h"
#include "picture/picture.h"
#include "store/store.h"
#include "store/store_error.h"

#include <QSqlQuery>

namespace ecat::cli {

int commandAutoPositions(CliContext &context)
{
    QStringList args = context.arguments;
    // Flags and the option are taken out of the list first, so what remains must be exactly
    // CATALOG and CHILD.
    const bool apply = takeFlag(args, QStringLiteral("--apply"));
    const bool replace = takeFlag(args, QStringLiteral("--replace"));
    const std::optional<QString> minScoreText = takeOption(args, QStringLiteral("--min-score"));
    if (args.size() != 2)
        throw UsageError(QStringLiteral("usage: auto-positions CATALOG CHILD [--apply] [--replace] [--min-score S]"));
    bool ok = false;
    // The ok check rejects text such as "12a" or an empty argument.
    const int child = args[1].toInt(&ok);
    if (!ok)
        throw UsageError(QStringLiteral("CHILD is a whole number"));
    // The default of 0 keeps every proposal whose score is not negative.
    double minScore = 0;
    if (minScoreText) {
        minScore = minScoreText->toDouble(&ok);
        // The range is 0 to 1 inclusive; "1.5" or "abc" is a usage error.
        if (!ok || minScore < 0 || minScore > 1)
            throw UsageError(QStringLiteral("--min-score takes a number from 0 to 1"));
    }

    store::Store store;
    connectWorkspace(store, context);
    const schema::CatalogTables tables = requireCatalog(store, args[0]).tables;
    // FNN is read to build the IllustratedItem, and a missing Child row ends the command with
    // MissingRow.
    QSqlQuery row = store.exec(QStringLiteral("SELECT FNN FROM %1 WHERE Child = :child")
                                   .arg(schema::quotedCatalogTable(tables.tree)),
                               {{QStringLiteral("child"), child}});
    if (!row.next())
        throw store::MissingRow(child, tables.tree);
    // Only the first of the row's own illustrations is used, both for the picture and for the
    // number passed to proposing and applying.
    const QList<editing::AttachedIllustration> own =
        editing::ownIllustrations(store, tables, editing::IllustratedItem{child, row.value(0).toString()});
    if (own.isEmpty())
        throw store::LocalizedError(QStringLiteral("У строки %1 нет иллюстрации.").arg(child),
                                    QStringLiteral("Row %1 has no illustration.").arg(child));
    const picture::LoadedPicture drawing = picture::loadPicture(editing::pictureFile(store, own.first().storedPath));
    if (!drawing)
        throw store::LocalizedError(
            QStringLiteral("Иллюстрацию строки %1 невозможно прочитать: %2").arg(child).arg(drawing.error),
            QStringLiteral("The illustration of row %1 cannot be read: %2").arg(child).arg(drawing.error));

    QString error;
    autoplace::Matching matching =
        autoplace::proposePositions(store, tables, child, own.first().number, *drawing.picture, replace, &error);
    // Any error text from proposing is reported as text recognition being unavailable, and nothing
    // is printed.
    if (!error.isEmpty())
        throw store::LocalizedError(QStringLiteral("Распознавание текста недоступно: %1").arg(error),
                                    QStringLiteral("Text recognition is not available: %1").arg(error));
    // Filtering happens before both printing and applying, so --min-score limits both.
    matching.proposals.removeIf([minScore](const autoplace::Proposal &p) { return p.score < minScore; });
    for (const autoplace::Proposal &p : std::as_const(matching.proposals))
        printRecord(context.out, {QString::number(p.item.child), p.label, QString::number(p.x1), QString::number(p.y1),
                                  QString::number(p.x2), QString::number(p.y2), QString::number(p.score, 'f', 2),
                                  autoplace::sourceName(p.source)});
    // Each missed row is named by its designation, or by its name when the designation is empty.
    for (const editing::WorkTreeRow &missed : std::as_const(matching.missed))
        context.err << inLanguage(context, QStringLiteral("не найдена выноска строки %1 (%2)"),
                                  QStringLiteral("no callout found for row %1 (%2)"))
                           .arg(missed.child)
                           .arg(missed.designation.isEmpty() ? missed.name : missed.designation)
                    << '\n';
    if (apply) {
        // Applies the filtered list; the count goes to the error stream, so standard output holds
        // only proposal records.
        const int written = autoplace::applyProposals(store, tables, own.first().number, matching.proposals, replace);
        context.err << inLanguage(context, QStringLiteral("записано позиций: %1"), QStringLiteral("positions written: %1")).arg(written)
                    << '\n';
    }
    return 0;
}

} // namespace ecat::cli
