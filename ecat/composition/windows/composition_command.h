#pragma once

#include <QObject>
#include <functional>

namespace ecat::browser {
class TfmMain;
}

namespace ecat::composition {

class TfrmDragDrop;

// "Формирование состава изделия": opens the composition editor when the register holds at least
// two catalogs; what the editor adds to or deletes from the open catalog shows in the main tree.
class CompositionCommand : public QObject {
    Q_OBJECT
public:
    // Installs the handler on the window, which owns the object.
    explicit CompositionCommand(browser::TfmMain &window);

    void mnuDragDropClick();
    // How the editor is shown; modal unless replaced (tests drive it and return).
    void setShowEditor(std::function<void(TfrmDragDrop &)> show) { m_show = std::move(show); }

private:
    browser::TfmMain &m_window;
    std::function<void(TfrmDragDrop &)> m_show;
};

} // namespace ecat::composition
