#pragma once

#include <QWidget>

class QProgressBar;

namespace ecat::editing {

// The progress window of long tree operations: borderless, 342 × 23, on top, centred on the
// screen, a green bar of 100 segments over a total number of parts the caller sets.
class TfrmProgress : public QWidget {
    Q_OBJECT
public:
    explicit TfrmProgress(int total, QWidget *parent = nullptr);
    // Advances the bar by some parts and paints it at once.
    void step(int parts = 1);
    int value() const;

private:
    QProgressBar *m_bar;
};

} // namespace ecat::editing
