/*
 * Registers the Price command on the main window. Each time the command runs, it builds a
 * PriceWindowContext from the window state and opens TfrmEdtPrc modally.
 */
#include "prices/windows/price_menu.h"

#include "browser/windows/main.h"
#include "prices/windows/edt_prc.h"

namespace ecat::prices {

PriceMenu::PriceMenu(browser::TfmMain &window) : QObject(&window), m_window(window), m_dialogs(modalPriceDialogs())
{
    window.setHandler(browser::MainCommand::Price, [this] { mnuPriceClick(); });
}

void PriceMenu::mnuPriceClick()
{
    const browser::MainWindowState &state = m_window.state();
    PriceWindowContext context;
    // With no catalog open, both table names stay empty, so the price window skips the count, the
    // fill and the editor.
    if (state.catalogOpen) {
        context.treeTable = state.tables.tree;
        context.priceTable = state.tables.prices;
    }
    context.viewerMode = state.viewerMode;
    context.language = state.language;
    TfrmEdtPrc window(m_window.store(), context, m_dialogs, &m_window);
    window.exec();
}

void installPriceCommands(browser::TfmMain &window)
{
    // The QObject parent set in the constructor makes the main window the owner.
    new PriceMenu(window); // owned by the window
}

} // namespace ecat::prices
