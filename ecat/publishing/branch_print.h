#pragma once

#include "browser/illustration.h"
#include "store/catalog_schema.h"

#include <QString>
#include <QVector>
#include <optional>

namespace ecat::store {
class Store;
}

// The branch print: one assembly's drawing with its callouts, its name and its parts by position.
namespace ecat::publishing {

struct BranchPrintLine {
    QString designation;         // empty for "_"
    QString name;
    QString quantity;
    std::optional<int> position; // the number on the drawing when it is a whole number
};

struct BranchPrint {
    bool english = false;        // English captions and catalog texts
    QString title;               // the assembly's name
    std::optional<browser::IllustrationRef> illustration; // its first picture
    QString pictureCaption;      // "Рис. " + name ("Fig. " in English; once when the name has it
                                 // already); empty without picture
    QVector<BranchPrintLine> lines; // by ascending position, those without a number first
};

// The main window's illustration, for the rule that a branch is printed only while its own
// illustration is shown.
struct ShownIllustration {
    std::optional<int> number;   // none when no illustration is shown
};

struct BranchPrintResult {
    std::optional<BranchPrint> print;
    int refusalText = 0;         // 110 (its illustration is not shown), 111 (no parts with a position)
    QString refusal;             // that text in the print's language
};

// Gathers the print of row `child`: its parts (child rows with a position on any drawing, each
// distinct line once) and its first illustration. With `shown` the print is refused unless that
// illustration is the one shown; without it (the command line) the branch's own counts as shown.
// `english`: English names, designations, captions and messages. StoreError when there is no
// such row.
BranchPrintResult prepareBranchPrint(store::Store &store, const schema::CatalogTables &tables, int child, bool english,
                                     const std::optional<ShownIllustration> &shown);

} // namespace ecat::publishing
