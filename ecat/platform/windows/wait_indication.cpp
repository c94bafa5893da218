/*
 * Wraps the override cursor and a progress box in objects whose lifetime spans one long run.
 */
#include "platform/windows/wait_indication.h"

#include <QApplication>

namespace ecat::platform {

WaitCursor::WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

WaitCursor::~WaitCursor() { QApplication::restoreOverrideCursor(); }

// A range of 0 to 0 shows a busy box until the first progress call sets a maximum.
RunIndication::RunIndication(QWidget *parent, const QString &label) : m_box(label, QString(), 0, 0, parent)
{
    m_box.setWindowModality(Qt::WindowModal);
    m_box.setMinimumDuration(500);
}

std::function<void(int, int)> RunIndication::progress()
{
    // The callback captures this, so it must not be called after the RunIndication is destroyed.
    return [this](int done, int total) {
        m_box.setMaximum(total);
        m_box.setValue(done);
    };
}

} // namespace ecat::platform
