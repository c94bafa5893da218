#include "publishing/windows/paper_catalog_command.h"

#include "browser/windows/main.h"
#include "publishing/windows/export_main.h"

namespace ecat::publishing {

PaperCatalogCommand::PaperCatalogCommand(browser::TfmMain &window) : QObject(&window), m_main(window)
{
    window.setHandler(browser::MainCommand::PaperCatalog, [this] { Tipogr1Click(); });
}

TfrmExportMain *PaperCatalogCommand::exportWindow() const
{
    return m_window;
}

void PaperCatalogCommand::Tipogr1Click()
{
    if (m_main.state().tables.tree.trimmed().isEmpty())
        return;
    // The window of a catalog that is no longer the open one goes.
    if (m_window && !(m_window->tables() == m_main.state().tables))
        delete m_window.data();
    if (!m_window) {
        // A window of its own, closed with the main window.
        m_window = new TfrmExportMain(m_main.store(), m_main.state().tables,
                                      m_main.state().language == resources::UiLanguage::English, nullptr);
        connect(&m_main, &QObject::destroyed, m_window.data(), &QObject::deleteLater);
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

} // namespace ecat::publishing
