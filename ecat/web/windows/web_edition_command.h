#pragma once

#include <QObject>

class QAction;

namespace ecat::browser {
class TfmMain;
}

namespace ecat::web {

// "Web-каталог…" beside the electronic edition in the export menu: the same choice of catalogs
// and language, then a folder, into which the web edition is written.
class WebEditionCommand : public QObject {
public:
    explicit WebEditionCommand(browser::TfmMain &window);

private:
    void follow();
    void run();

    browser::TfmMain &m_window;
    QAction *m_action = nullptr;
};

} // namespace ecat::web
