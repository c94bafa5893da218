#pragma once

#include <QApplication>

namespace ecat::app {

// The program's application object: an error that a command did not handle ends that command
// with an error box instead of ending the program.
class Application : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace ecat::app
