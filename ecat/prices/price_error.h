#pragma once

#include <QString>
#include <stdexcept>

namespace ecat::prices {

// A price command refused or failed; the message is meant for the user and nothing was changed.
class PriceError : public std::runtime_error {
public:
    explicit PriceError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

} // namespace ecat::prices
