/*
 * Implements the attach, position and burn commands. Each one parses its arguments first, then
 * connects the workspace, looks up the catalog and the row named by CHILD, and hands the work to
 * the editing functions. requireRow and requireIllustration are the lookups they share. Both throw
 * store errors that end the command before anything is written. Refusals raised by the editing
 * layer are caught and become exit status 1 through refused, while usage errors propagate to the
 * caller. Only position opens a transaction, and it commits only after addPosition succeeds.
 */
#include "cli/illustration_commands.h"

#include "cli/cli_support.h"
#include "editing/hotspot_positions.h"
#include "editing/illustration_links.h"
#include "picture/picture.h"
#include "store/store.h"
#include "store/store_error.h"

#include <QDir>
#include <QSqlQuery>

namespace ecat::cli {

using editing::IllustratedItem;

namespace {

// Converts an argument with QString::toInt and throws UsageError when the conversion fails. For
// example, "12" gives 12, while "1.5", "abc" or a number outside int range raise "CHILD is a whole
// number" when what is "CHILD".
int wholeNumber(const QString &text, const char *what)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        throw UsageError(QStringLiteral("%1 is a whole number").arg(QLatin1String(what)));
    return value;
}

// Holds the tree row's key together with its Russian and English name and designation, so that
// attach can propose captions without querying the row again.
struct RowFields {
    IllustratedItem item;
    QString name, designation, nameEn, designationEn;
};

RowFields requireRow(store::Store &store, const schema::CatalogTables &tables, int child)
{
    // Reads one tree row by Child. The column order FNN, NameSys, Obozn, NameSysEn, OboznEn
    // matches the value indexes 0 to 4 read below.
    QSqlQuery q = store.exec(QStringLiteral("SELECT FNN, NameSys, Obozn, NameSysEn, OboznEn FROM %1 WHERE Child = :child")
                                 .arg(schema::quotedCatalogTable(tables.tree)),
                             {{QStringLiteral("child"), child}});
    // No row means the CHILD argument names nothing in this catalog, so the command stops with
    // MissingRow before any editing call.
    if (!q.next())
        throw store::MissingRow(child, tables.tree);
    // The item is built from the Child and the FNN text, and the four name columns follow in
    // declaration order.
    return {{child, q.value(0).toString()}, q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
            q.value(4).toString()};
}

// The illustration shown for the row's children: the first of its own, by number.
editing::AttachedIllustration requireIllustration(store::Store &store, const schema::CatalogTables &tables,
                                                  const IllustratedItem &item)
{
    const QList<editing::AttachedIllustration> own = editing::ownIllustrations(store, tables, item);
    // position and burn both need a drawing to work on, so a row without its own illustration is a
    // localized error rather than a silent no-op.
    if (own.isEmpty())
        throw store::LocalizedError(QStringLiteral("У строки %1 нет иллюстрации.").arg(item.child),
                                    QStringLiteral("Row %1 has no illustration.").arg(item.child));
    return own.first();
}

// Messages the window shows in a box go to standard error.
int refused(CliContext &context, const QString &message, const QString &reason)
{
    // The editing layer's own message comes first, then a short reason prefixed with the tool
    // name. The return value 1 becomes the command's exit status.
    context.err << message << '\n';
    context.err << "ecat-cli: " << reason << '\n';
    return 1;
}

} // namespace

// Attaches a picture to a row. R replaces or adds the row's illustration through
// replaceIllustration, while G and U store a side picture of that kind. An existing picture of the
// same kind is refused unless --replace is given. The stored picture number is printed to standard
// output.
int commandAttach(CliContext &context)
{
    QStringList args = context.arguments;
    const bool replace = takeFlag(args, QStringLiteral("--replace"));
    // Without --kind the picture is an illustration. The letter is matched case-insensitively, so
    // "g" selects the external view.
    const QString kindText = takeOption(args, QStringLiteral("--kind")).value_or(QStringLiteral("R"));
    if (args.size() != 3)
        throw UsageError(QStringLiteral("usage: attach CATALOG CHILD FILE [--kind R|G|U] [--replace]"));
    editing::PictureKind kind;
    if (kindText.compare(QLatin1String("R"), Qt::CaseInsensitive) == 0)
        kind = editing::PictureKind::Illustration;
    else if (kindText.compare(QLatin1String("G"), Qt::CaseInsensitive) == 0)
        kind = editing::PictureKind::ExternalView;
    else if (kindText.compare(QLatin1String("U"), Qt::CaseInsensitive) == 0)
        kind = editing::PictureKind::InstallationSite;
    else
        throw UsageError(QStringLiteral("--kind takes R, G or U"));
    const int child = wholeNumber(args[1], "CHILD");
    // Resolves the path against the working directory, so a relative FILE names the same file
    // however the editing layer later opens it.
    const QString file = QDir(QDir::currentPath()).absoluteFilePath(args[2]);

    store::Store store;
    connectWorkspace(store, context);
    const schema::CatalogTables tables = requireCatalog(store, args[0]).tables;
    const RowFields row = requireRow(store, tables, child);
    try {
        int number = 0;
        if (kind == editing::PictureKind::Illustration) {
            const QList<editing::AttachedIllustration> own = editing::ownIllustrations(store, tables, row.item);
            // Without --replace an existing illustration refuses the attach. With it, the first
            // own illustration's number is passed on as the one to replace.
            if (!own.isEmpty() && !replace)
                throw store::LocalizedError(
                    QStringLiteral("У строки %1 уже есть иллюстрация (--replace заменяет её).").arg(child),
                    QStringLiteral("Row %1 has an illustration already (--replace replaces it).").arg(child));
            // The question about the old drawing's positions is answered No: they stay.
            number = editing::replaceIllustration(
                         store, tables, row.item, file,
                         editing::proposedCaptions(row.name, row.designation, row.nameEn, row.designationEn),
                         own.isEmpty() ? std::nullopt : std::optional<int>(own.first().number), [] { return false; })
                         .number;
        } else {
            // A side picture is checked by kind, so an external view does not block an
            // installation-site picture on the same row.
            if (editing::sidePicture(store, tables, row.item, kind) && !replace)
                throw store::LocalizedError(
                    QStringLiteral("У строки %1 уже есть такой рисунок (--replace заменяет его).").arg(child),
                    QStringLiteral("Row %1 has such a picture already (--replace replaces it).").arg(child));
            number = editing::saveSidePicture(store, tables, row.item, kind, file);
        }
        context.out << number << '\n';
    } catch (const editing::IllustrationRefused &refusal) {
        return refused(context, refusal.message(), inLanguage(context, QStringLiteral("отказано"), QStringLiteral("refused")));
    }
    return 0;
}

// Adds one hotspot position to the illustration of row CHILD, pointing at row ITEM. All checks run
// inside one transaction, and nothing is committed if any check refuses.
int commandPosition(CliContext &context)
{
    QStringList args = context.arguments;
    const bool yes = takeFlag(args, QStringLiteral("--yes"));
    // Without --type the position text is built as a designation. Unlike --kind, the words here
    // are matched exactly, case included.
    const QString typeText = takeOption(args, QStringLiteral("--type")).value_or(QStringLiteral("designation"));
    if (args.size() != 7)
        throw UsageError(QStringLiteral("usage: position CATALOG CHILD ITEM X1 Y1 X2 Y2 [--type designation|number] [--yes]"));
    editing::PositionType type;
    if (typeText == QLatin1String("designation"))
        type = editing::PositionType::Designation;
    else if (typeText == QLatin1String("number"))
        type = editing::PositionType::Number;
    else
        throw UsageError(QStringLiteral("--type takes designation or number"));
    const int child = wholeNumber(args[1], "CHILD");
    const int item = wholeNumber(args[2], "ITEM");
    const int x1 = wholeNumber(args[3], "X1"), y1 = wholeNumber(args[4], "Y1");
    const int x2 = wholeNumber(args[5], "X2"), y2 = wholeNumber(args[6], "Y2");

    store::Store store;
    connectWorkspace(store, context);
    // The transaction starts before the catalog lookup, so every read and the final addPosition
    // see the same state.
    store::Transaction transaction(store);
    const schema::CatalogTables tables = requireCatalog(store, args[0]).tables;
    const RowFields row = requireRow(store, tables, child);
    const editing::AttachedIllustration illustration = requireIllustration(store, tables, row.item);
    // As the hotspot editor draws them: both ends on the picture, and a line, not a point.
    const picture::LoadedPicture drawing = picture::loadPicture(editing::pictureFile(store, illustration.storedPath));
    // A picture that cannot be loaded has no natural size to check the points against, so the
    // command stops here with the loader's error text.
    if (!drawing)
        throw store::LocalizedError(
            QStringLiteral("Иллюстрацию строки %1 невозможно прочитать: %2").arg(child).arg(drawing.error),
            QStringLiteral("The illustration of row %1 cannot be read: %2").arg(child).arg(drawing.error));
    const QSize natural = drawing.picture->naturalSize();
    // Bounds are half-open. For a natural size of 800 by 600, X runs from 0 to 799 and Y from 0 to
    // 599, so (800, 10) is refused, as the message's width minus one shows.
    const auto onPicture = [&natural](int x, int y) { return x >= 0 && y >= 0 && x < natural.width() && y < natural.height(); };
    if (!onPicture(x1, y1) || !onPicture(x2, y2))
        throw store::LocalizedError(QStringLiteral("Точка лежит вне рисунка: X от 0 до %1, Y от 0 до %2.")
                                        .arg(natural.width() - 1)
                                        .arg(natural.height() - 1),
                                    QStringLiteral("A point lies outside the picture: X from 0 to %1, Y from 0 to %2.")
                                        .arg(natural.width() - 1)
                                        .arg(natural.height() - 1));
    // Identical ends would give a zero-length pointer line, which the check above does not catch.
    if (x1 == x2 && y1 == y2)
        throw store::LocalizedError(QStringLiteral("Указанное место и надпись совпадают."),
                                    QStringLiteral("The pointed place and the label are one point."));
    std::optional<editing::WorkTreeRow> bound;
    // ITEM must appear in CHILD's work tree. The loop has no break, so if the same Child occurs
    // more than once, the last matching row is the one bound.
    for (const editing::WorkTreeRow &candidate : editing::workTree(store, tables, child))
        if (candidate.child == item)
            bound = candidate;
    if (!bound)
        throw store::LocalizedError(QStringLiteral("Строка %1 не входит в ветвь строки %2.").arg(item).arg(child),
                                    QStringLiteral("Row %1 is not in the subtree of row %2.").arg(item).arg(child));
    // An item that already has a position is asked about as the window would ask. Without --yes
    // that question is printed and the command returns 1 without committing.
    if (const std::optional<QString> existing = editing::existingPositionOf(store, tables, item); existing && !yes)
        return refused(context, editing::existingPositionQuestion(*existing),
                       inLanguage(context, QStringLiteral("у изделия уже есть позиция; --yes добавляет ещё одну"),
                                  QStringLiteral("the item has a position already; --yes adds another")));
    editing::NewPosition position;
    position.illustration = illustration.number;
    position.item = *bound;
    // The text is derived from the illustration number, the bound row and the chosen type, so the
    // caller never supplies label text.
    position.text = editing::defaultPositionText(store, tables, illustration.number, *bound, type);
    position.x1 = x1;
    position.y1 = y1;
    position.x2 = x2;
    position.y2 = y2;
    try {
        editing::addPosition(store, tables, position);
    } catch (const editing::PositionRefused &refusal) {
        return refused(context, refusal.message(), inLanguage(context, QStringLiteral("отказано"), QStringLiteral("refused")));
    }
    transaction.commit();
    return 0;
}

// Takes exactly CATALOG and CHILD, finds the row's first own illustration and passes its number
// and the resolved picture file to burnPositions. No transaction is opened here.
int commandBurn(CliContext &context)
{
    if (context.arguments.size() != 2)
        throw UsageError(QStringLiteral("usage: burn CATALOG CHILD"));
    const int child = wholeNumber(context.arguments[1], "CHILD");
    store::Store store;
    connectWorkspace(store, context);
    const schema::CatalogTables tables = requireCatalog(store, context.arguments[0]).tables;
    const RowFields row = requireRow(store, tables, child);
    const editing::AttachedIllustration illustration = requireIllustration(store, tables, row.item);
    editing::burnPositions(store, tables, illustration.number, editing::pictureFile(store, illustration.storedPath));
    return 0;
}

} // namespace ecat::cli
