#pragma once

#include <QString>
#include <stdexcept>

namespace ecat::exchange {

// An exchange with a workbook that could not be done; the message is meant for the user and
// nothing was changed.
class ExchangeError : public std::runtime_error {
public:
    explicit ExchangeError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

} // namespace ecat::exchange
