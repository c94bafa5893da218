#pragma once

#include <QProgressDialog>
#include <QString>
#include <functional>

class QWidget;

namespace ecat::platform {

// The hourglass for the length of a scope, restored in every outcome.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// The hourglass and a window-modal progress box for one long run: the box shows only when the
// run lasts over half a second; both go in every outcome.
class RunIndication {
public:
    RunIndication(QWidget *parent, const QString &label);
    // Moves the box to `done` of `total`; for the logic's progress callbacks.
    std::function<void(int done, int total)> progress();

private:
    WaitCursor m_cursor;
    QProgressDialog m_box;
};

} // namespace ecat::platform
