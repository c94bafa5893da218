#pragma once

#include "search/search_session.h"

#include <QObject>
#include <functional>

namespace ecat::browser {
class TfmMain;
}

namespace ecat::search {

class TfrmFnd;

// "Поиск" of the main window (menu, BtnFind, the key F): opens the search window modally and
// keeps, for the run of the program, the language its criteria were written in.
class SearchCommand : public QObject {
    Q_OBJECT
public:
    // Installs the handler on the window, which owns the object.
    explicit SearchCommand(browser::TfmMain &window);

    void Find1Click();

    // How the window is run once made; modal unless replaced (tests drive it and close it).
    void setRunner(std::function<void(TfrmFnd &)> run) { m_run = std::move(run); }

private:
    // The search window takes its English texts only in the English UI with viewer mode on.
    bool english() const;

    browser::TfmMain &m_window;
    SearchSession m_session;
    std::function<void(TfrmFnd &)> m_run;
};

} // namespace ecat::search
