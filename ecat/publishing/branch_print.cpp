/*
 * Gathers what a branch print needs for one tree row: the assembly's name, its first illustration
 * with a caption, and the child rows that carry a drawing position. prepareBranchPrint calls the
 * anonymous helpers in a fixed order. The name comes first, so a missing row throws StoreError
 * before anything else runs. The shown-illustration rule is tested next, then the parts list. The
 * function returns either a filled print or a refusal whose text is read in the print's language.
 * The two query helpers each run their own statement through the Store and share no state.
 */
#include "publishing/branch_print.h"

#include "resources/ui_text.h"
#include "store/store.h"
#include "store/store_error.h"

#include <QSqlQuery>
#include <algorithm>

namespace ecat::publishing {

namespace {

enum Text { PictureNotShown = 110, NoPositionedParts = 111 };

// Builds a result with no print. It keeps the text number for callers and reads the text itself in
// English or Russian.
BranchPrintResult refused(int text, bool english)
{
    BranchPrintResult result;
    result.refusalText = text;
    result.refusal = resources::UiText(text, english ? resources::UiLanguage::English : resources::UiLanguage::Russian);
    return result;
}

// "Рис. " + the picture's name, unless the name begins with that word already ("Рис. 6. Блок"):
// the caption never says it twice.
QString pictureCaption(const QString &prefix, const QString &name)
{
    // Both sides are trimmed and compared without case, so "  рис. 6. Блок" counts as already
    // captioned and comes back trimmed. Otherwise the prefix, with its trailing space, goes before
    // the untrimmed name: "Рис. " and "Блок" give "Рис. Блок".
    if (name.trimmed().startsWith(prefix.trimmed(), Qt::CaseInsensitive))
        return name.trimmed();
    return prefix + name;
}

// Surrounding blanks are ignored, so " 12 " gives 12. Text such as "12a", "1.5" or "" gives no
// value, and such a part stays unnumbered.
std::optional<int> wholeNumber(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

QString assemblyName(store::Store &store, const schema::CatalogTables &tables, int child, bool english)
{
    const QString tree = schema::quotedCatalogTable(tables.tree);
    // Only the column for the chosen language is read, and the name is taken from the first
    // matching row.
    QSqlQuery q = store.exec(QStringLiteral("SELECT %1 FROM %2 WHERE Child = :child")
                                 .arg(english ? QStringLiteral("NameSysEn") : QStringLiteral("NameSys"), tree),
                             {{QStringLiteral("child"), child}});
    // No tree row has this Child, which is the StoreError the header promises for a missing row.
    if (!q.next())
        throw store::StoreError(QStringLiteral("no row %1 in %2").arg(child).arg(tables.tree));
    return q.value(0).toString();
}

// The children that have a position on some drawing, one line per distinct designation, name,
// quantity and position, in the tree's order of siblings.
QVector<BranchPrintLine> partsWithPositions(store::Store &store, const schema::CatalogTables &tables, int child,
                                            bool english)
{
    const QString tree = schema::quotedCatalogTable(tables.tree);
    const QString positions = schema::quotedCatalogTable(tables.positions);
    // DISTINCT covers all eight columns. A child placed twice under the same number gives one
    // line, and different numbers give one line each. Columns 5 and 6 are the English name and
    // designation, which are picked by index below.
    QSqlQuery q = store.exec(QStringLiteral("SELECT DISTINCT T.Obozn, T.NameSys, T.Kol, P.Poz, T.Child, T.NameSysEn, "
                                            "T.OboznEn, T.SortPoz FROM %1 T, %2 P "
                                            "WHERE T.Parent = :child AND P.ChildL = T.Child "
                                            "ORDER BY T.SortPoz, T.Child, P.Poz")
                                 .arg(tree, positions),
                             {{QStringLiteral("child"), child}});
    QVector<BranchPrintLine> lines;
    while (q.next()) {
        BranchPrintLine line;
        const QString designation = q.value(english ? 6 : 0).toString();
        // The placeholder "_" in the designation column becomes an empty cell.
        line.designation = designation == QLatin1String("_") ? QString() : designation;
        line.name = q.value(english ? 5 : 1).toString();
        line.quantity = q.value(2).toString();
        line.position = wholeNumber(q.value(3).toString());
        lines << line;
    }
    // Ordered as an index on the position number orders them: lines without one first.
    std::stable_sort(lines.begin(), lines.end(), [](const BranchPrintLine &a, const BranchPrintLine &b) {
        // An empty std::optional compares less than any number, so unnumbered lines come first.
        // The stable sort keeps the query's SortPoz, Child, Poz order among lines with equal
        // positions.
        return a.position < b.position;
    });
    return lines;
}

} // namespace

BranchPrintResult prepareBranchPrint(store::Store &store, const schema::CatalogTables &tables, int child, bool english,
                                     const std::optional<ShownIllustration> &shown)
{
    BranchPrint print;
    print.english = english;
    // Read first, so an unknown row throws before the illustration or parts are queried.
    print.title = assemblyName(store, tables, child, english);
    print.illustration = browser::illustrationOf(store, tables, child);
    if (print.illustration) {
        print.pictureCaption = english ? pictureCaption(QStringLiteral("Fig. "), print.illustration->captionEn)
                                       : pictureCaption(QStringLiteral("Рис. "), print.illustration->caption);
        // Tested only when the branch has an illustration, so a branch without one is never
        // refused for this reason.
        if (shown && shown->number != print.illustration->number)
            return refused(PictureNotShown, english);
    }
    print.lines = partsWithPositions(store, tables, child, english);
    // Tested after the picture rule, so a branch that fails both is refused with PictureNotShown.
    if (print.lines.isEmpty())
        return refused(NoPositionedParts, english);
    BranchPrintResult result;
    result.print = std::move(print);
    return result;
}

} // namespace ecat::publishing
