/*
 * A borderless, always-on-top progress window with a single bar. The constructor sets the bar's
 * range from the caller's total and centres the window on the parent's screen, or on the primary
 * screen when there is no parent. step() advances and repaints the bar at once, for callers that
 * block the event loop while they work.
 */
#include "editing/windows/progress_window.h"

#include <QApplication>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace ecat::editing {

TfrmProgress::TfrmProgress(int total, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmProgress"));
    setFixedSize(342, 23);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("ProgressBar1"));
    // A total of 0 or less becomes 1, avoiding a 0..0 range, which would show a busy indicator.
    m_bar->setRange(0, qMax(total, 1));
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    // 100 segments across the bar.
    m_bar->setStyleSheet(QStringLiteral("QProgressBar { border: 1px solid grey; background: white; }"
                                        "QProgressBar::chunk { background: #00b000; width: 3px; margin: 0.2px; }"));
    layout->addWidget(m_bar);
    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void TfrmProgress::step(int parts)
{
    // The value is clamped, so overshooting steps stop at the maximum.
    m_bar->setValue(qMin(m_bar->maximum(), m_bar->value() + parts));
    // repaint() paints synchronously; a queued update would not be seen while the caller blocks.
    m_bar->repaint();
}

int TfrmProgress::value() const { return m_bar->value(); }

} // namespace ecat::editing
