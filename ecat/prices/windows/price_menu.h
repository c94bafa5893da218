#pragma once

#include "prices/windows/price_dialogs.h"

#include <QObject>

namespace ecat::browser {
class TfmMain;
}

namespace ecat::prices {

// "Цена" of the main window: the price window on the open catalog.
class PriceMenu : public QObject {
    Q_OBJECT
public:
    // Installs the handler on the window, which owns the object.
    explicit PriceMenu(browser::TfmMain &window);

    void setDialogs(PriceDialogs dialogs) { m_dialogs = std::move(dialogs); }
    void mnuPriceClick();

private:
    browser::TfmMain &m_window;
    PriceDialogs m_dialogs;
};

// The price command, installed on the main window.
void installPriceCommands(browser::TfmMain &window);

} // namespace ecat::prices
