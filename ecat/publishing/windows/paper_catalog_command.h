#pragma once

#include <QObject>
#include <QPointer>

namespace ecat::browser {
class TfmMain;
}

namespace ecat::publishing {

class TfrmExportMain;

// "Бумажный каталог" of the "Экспорт" menu: opens the paper catalog window for the open
// catalog, or brings the open one forward (one at a time).
class PaperCatalogCommand : public QObject {
    Q_OBJECT
public:
    // Installs the handler on the window, which owns the object.
    explicit PaperCatalogCommand(browser::TfmMain &window);

    void Tipogr1Click();
    TfrmExportMain *exportWindow() const;

private:
    browser::TfmMain &m_main;
    QPointer<TfrmExportMain> m_window;
};

} // namespace ecat::publishing
