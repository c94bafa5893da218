#pragma once

#include "resources/ui_text.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace ecat::store {
class Store;
}

// Order marks and quantities of a catalog's tree rows. Every function that writes runs in one
// transaction; a row is addressed by its Child number.
namespace ecat::orders {

// The number of tree rows whose order mark is set.
int CountMarked(store::Store &store, const QString &treeTable);

// A row's order mark and quantity (a null quantity is shown like 0).
struct OrderMark {
    bool marked = false;
    QVariant quantity;
};

// The mark and quantity of a row. Throws StoreError when the table has no row with that Child.
OrderMark orderMarkOf(store::Store &store, const QString &treeTable, int child);

// Inverts a row's mark. Unmarking sets the quantity to 0; marking keeps it. Returns the new state.
OrderMark toggleMark(store::Store &store, const QString &treeTable, int child);

// Sets a row's mark as asked, with the same rule for the quantity as toggling.
OrderMark setMark(store::Store &store, const QString &treeTable, int child, bool marked);

// A typed quantity: a non-zero one is rounded (roundQuantity) and marks the row; 0 leaves the
// mark as it is. Returns the new state.
OrderMark enterQuantity(store::Store &store, const QString &treeTable, int child, double quantity);

// Removes every mark and every quantity of the catalog.
void clearOrder(store::Store &store, const QString &treeTable);

// Three decimals, a tie going to the even digit. The tie is judged on the shortest decimal that
// reads back as the same double (what the user typed), not on the double itself, which lies a
// hair to one side: 2.0005 gives 2.0, 2.0015 gives 2.002 and 0.0025 gives 0.002.
double roundQuantity(double quantity);

// A quantity as typed: digits with "." or "," before the decimals, blanks around it allowed;
// empty text is 0. nullopt for anything else (signs, exponents, letters, several decimal signs).
std::optional<double> parseOrderQuantity(const QString &text);

// The message for a quantity text that parseOrderQuantity refuses.
QString quantityRefusedText(const QString &text, resources::UiLanguage language);

enum class StepDirection { Next, Previous };

// The marked row after (before) a row in the order of the Parent index: rows of one parent
// together, parents ascending with top-level rows without a parent first, then by Child. No
// wrap: nullopt past the last (first) marked row. Without a starting row the first (last)
// marked row is given; a starting row the table no longer has gives nullopt.
std::optional<int> stepMarked(store::Store &store, const QString &treeTable, std::optional<int> fromChild,
                              StepDirection direction);

} // namespace ecat::orders
