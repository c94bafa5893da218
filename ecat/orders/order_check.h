#pragma once

#include <QString>
#include <QVector>
#include <functional>
#include <optional>

namespace ecat::orders {

// What the user chose for an order, as the checks need it.
struct OrderChoices {
    int checkedCharacteristics = 0;
    bool standardBlank = false;
    bool titleChecked = false;
    QString titleText;
    bool headerHasPrintedLines = false;
    QVector<double> quantities; // of the lines going into the order
};

// How the document is made up once the checks have passed.
struct OrderPlan {
    bool printHeader = true;
    bool printOrder = true;
    bool portrait = true;   // at most three characteristic columns
    QString orderTitle;     // empty without a title
};

using AskUser = std::function<bool(const QString &question)>; // true for Yes
using TellUser = std::function<void(const QString &message)>;

// Checks the choices before anything is built: refuses too many or no characteristics and an
// order with nothing to print, and asks whether to go on with lines of quantity 0 or without a
// header. Returns the plan, or nothing when refused or answered No.
std::optional<OrderPlan> CheckOrder(const OrderChoices &choices, bool english, const AskUser &ask, const TellUser &tell);

} // namespace ecat::orders
