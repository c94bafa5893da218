/*
 * Assembles the modal PriceDialogs: the exchange dialogs fill the base part, then two prompts are
 * added that run TfrmNewPrice and TfrmDelNamePrice.
 */
#include "prices/windows/price_dialogs.h"

#include "prices/windows/fdel_name_price.h"
#include "prices/windows/fnew_price.h"

namespace ecat::prices {

PriceDialogs modalPriceDialogs()
{
    PriceDialogs dialogs;
    // Only the ExchangeDialogs base part of dialogs is overwritten.
    static_cast<exchange::ExchangeDialogs &>(dialogs) = exchange::modalExchangeDialogs();
    dialogs.askTypeName = [](QWidget *parent) -> std::optional<QString> {
        TfrmNewPrice prompt(TfrmNewPrice::Mode::PriceTypeName, parent);
        prompt.setWindowTitle(QStringLiteral("Введите название цены"));
        if (prompt.exec() != QDialog::Accepted)
            return std::nullopt;
        return prompt.priceName();
    };
    // The export choice runs the save dialog from its own OK, so it needs the other dialogs.
    dialogs.chooseTypes = [save = dialogs.saveWorkbook, error = dialogs.error](
                              QWidget *parent, ChoiceMode mode, const QStringList &names) -> std::optional<TypeChoice> {
        // save and error are copies taken when modalPriceDialogs ran, so later changes to the
        // struct's saveWorkbook or error do not reach this prompt.
        TfrmDelNamePrice choice(mode, names, parent);
        // The callbacks capture the choice dialog by reference and are used only while exec runs.
        // The save dialog opens over the choice dialog with "Price.xlsx" as its default.
        choice.setSaveDialog([save, &choice] { return save(&choice, QStringLiteral("Price.xlsx")); });
        choice.setErrorSink([error, &choice](const QString &text) { error(&choice, text); });
        if (choice.exec() != QDialog::Accepted)
            return std::nullopt;
        return choice.choice();
    };
    return dialogs;
}

} // namespace ecat::prices
