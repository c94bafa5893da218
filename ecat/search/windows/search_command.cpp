/*
 * Runs the main window's Search command. It opens a fresh search dialog on each call and tells it
 * whether the criteria language changed since the previous opening.
 */
#include "search/windows/search_command.h"

#include "catalog/english_texts.h"
#include "browser/windows/main.h"
#include "search/windows/fnd.h"
#include "store/store_error.h"

namespace ecat::search {

SearchCommand::SearchCommand(browser::TfmMain &window) : QObject(&window), m_window(window)
{
    // The handler captures `this`; the object is parented to the window, so it lives as long as
    // the window does.
    window.setHandler(browser::MainCommand::Search, [this] { Find1Click(); });
}

bool SearchCommand::english() const
{
    return catalog::showsEnglishTexts(m_window.state().language, m_window.state().viewerMode);
}

void SearchCommand::Find1Click()
{
    // Without an open catalog neither the dialog nor the session language changes.
    if (!m_window.state().catalogOpen)
        return;
    // Criteria name their parameters in the language of the window that made them.
    const bool languageChanged = m_session.open(english());
    try {
        // The dialog exists only for this call. A runner set by setRunner replaces the modal exec.
        TfrmFnd form(m_window, english(), languageChanged);
        if (m_run)
            m_run(form);
        else
            form.exec();
    } catch (const store::StoreError &error) {
        m_window.showMessage(error.message());
    }
    // The main window is repainted after each call, including after a caught error.
    m_window.update();
}

} // namespace ecat::search
