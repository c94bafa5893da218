#pragma once

#include "exchange/windows/exchange_dialogs.h"

#include <QStringList>
#include <optional>

namespace ecat::prices {

// The four uses of the price-type choice.
enum class ChoiceMode { Delete, Import, Paste, Export };

struct TypeChoice {
    QStringList names;  // the checked entries (one at most, except when deleting)
    QString exportFile; // export: the file chosen by the dialog's OK; empty when none
};

// The exchange's questions plus the two that only the price window asks.
struct PriceDialogs : exchange::ExchangeDialogs {
    // The name of a new price type; nothing for Cancel.
    std::function<std::optional<QString>(QWidget *)> askTypeName;
    // The choice dialog over the type names; nothing for Cancel.
    std::function<std::optional<TypeChoice>(QWidget *, ChoiceMode, const QStringList &names)> chooseTypes;
};

PriceDialogs modalPriceDialogs();

} // namespace ecat::prices
