/*
 * Wraps event delivery so that a StoreError or standard exception thrown while handling an event
 * shows its message in a critical box over the active window. The event is then reported as
 * unhandled.
 */
#include "app/windows/application.h"

#include "platform/windows/interface_language.h"
#include "store/store_error.h"

#include <QMessageBox>
#include <exception>

namespace ecat::app {

bool Application::notify(QObject *receiver, QEvent *event)
{
    QString message;
    try {
        return QApplication::notify(receiver, event);
    } catch (const store::StoreError &error) {
        message = error.message();
    } catch (const std::exception &error) {
        message = QString::fromUtf8(error.what());
    }
    QMessageBox::critical(activeWindow(), platform::programName(), message);
    return false;
}

} // namespace ecat::app
