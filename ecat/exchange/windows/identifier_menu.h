#pragma once

#include "exchange/identifier_exchange.h"
#include "exchange/windows/exchange_dialogs.h"

#include <QObject>

namespace ecat::browser {
class TfmMain;
}

namespace ecat::exchange {

// "Импорт ФНН", "Экспорт ФНН", "Импорт ЛКН", "Экспорт ЛКН" of the main window: file dialogs,
// the new-journal question, a progress box on long runs and the closing messages.
class IdentifierMenu : public QObject {
    Q_OBJECT
public:
    // Installs the four handlers on the window, which owns the object.
    explicit IdentifierMenu(browser::TfmMain &window);

    void setDialogs(ExchangeDialogs dialogs) { m_dialogs = std::move(dialogs); }
    void importValues(Identifier kind);
    void exportValues(Identifier kind);

private:
    bool catalogOpen() const;
    // Whether a run of `kind` can begin: a catalog is open and, for FNN, the characteristic
    // exists (without it nothing could be matched, which is said before a file is asked for).
    bool readyFor(Identifier kind);
    void showNewLkn();

    browser::TfmMain &m_window;
    ExchangeDialogs m_dialogs;
};

// The FNN and LKN exchange commands, installed on the main window.
void installIdentifierCommands(browser::TfmMain &window);

} // namespace ecat::exchange
