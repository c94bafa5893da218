/*
 * Checks the user's order choices before anything is built and turns them into an OrderPlan. The
 * function speaks to the user only through tell, for refusals, and ask, for yes/no questions where
 * No returns nothing. The column count is checked first. The quantities are then judged in one of
 * two branches, depending on whether a header or a title was chosen.
 */
#include "orders/order_check.h"

#include "resources/ui_text.h"
#include "orders/order_characteristics.h"

#include <algorithm>

namespace ecat::orders {

namespace {

// Text ids passed to resources::UiText. The two TooManyCharacteristics texts go on either side of
// the excess count.
enum Text {
    TooManyCharacteristics = 84, TooManyCharacteristicsEnd = 85, NoCharacteristic = 86, NoQuantity = 87,
    NotAllQuantities = 88, NothingToPrint = 89, NoHeader = 90,
};

} // namespace

std::optional<OrderPlan> CheckOrder(const OrderChoices &choices, bool english, const AskUser &ask, const TellUser &tell)
{
    const resources::UiLanguage language = english ? resources::UiLanguage::English : resources::UiLanguage::Russian;
    auto text = [language](int id) { return resources::UiText(id, language); };

    OrderPlan plan;
    const int n = choices.checkedCharacteristics;
    // Three columns or fewer print in portrait, four or more in landscape.
    plan.portrait = n <= 3;
    if (n > kMostOrderColumns) {
        // The message gives the excess: with 10 checked and a limit of 8, it says 2.
        tell(text(TooManyCharacteristics) + QString::number(n - kMostOrderColumns) + text(TooManyCharacteristicsEnd));
        return std::nullopt;
    }
    // No characteristic at all is allowed only with the standard blank.
    if (n == 0 && !choices.standardBlank) {
        tell(text(NoCharacteristic));
        return std::nullopt;
    }

    const auto &q = choices.quantities;
    // A quantity of 0 counts as empty. With no lines at all, both flags are false, so the order
    // counts as having nothing to print.
    const bool anyFilled = std::any_of(q.begin(), q.end(), [](double v) { return v != 0; });
    const bool anyEmpty = std::any_of(q.begin(), q.end(), [](double v) { return v == 0; });

    // The standard blank prints neither a title nor header lines, so they cannot stand in for
    // the order lines; a checked title without text prints nothing either.
    const bool headerChosen = !choices.standardBlank && (choices.headerHasPrintedLines || choices.titleChecked);
    // The title text counts here whether or not the title is checked.
    const bool headerPrints = choices.headerHasPrintedLines || !choices.titleText.isEmpty();
    if (headerChosen) {
        if (!anyFilled) {
            // Without any quantity the order part is dropped. The command goes on only if the
            // header prints something and the user agrees to print it alone.
            plan.printOrder = false;
            if (!headerPrints) {
                tell(text(NothingToPrint));
                return std::nullopt;
            }
            if (!ask(text(NoQuantity)))
                return std::nullopt;
        } else if (anyEmpty && !ask(text(NotAllQuantities))) {
            return std::nullopt;
        }
        // The title goes to the plan only when it is checked.
        plan.orderTitle = choices.titleChecked ? choices.titleText : QString();
        return plan;
    }

    // Without a chosen header nothing but the order can print, so the order must have quantities.
    plan.printHeader = false;
    if (!anyFilled) {
        plan.printOrder = false;
        tell(text(NothingToPrint));
        return std::nullopt;
    }
    // The standard blank has no header to miss, so it is not asked about.
    if (!choices.standardBlank && !ask(text(NoHeader)))
        return std::nullopt;
    if (anyEmpty && !ask(text(NotAllQuantities)))
        return std::nullopt;
    return plan;
}

} // namespace ecat::orders
