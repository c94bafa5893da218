#pragma once

#include <QString>
#include <stdexcept>

namespace ecat::store {

// Every failure of the store is reported as this exception; its text is meant for the user.
class StoreError : public std::runtime_error {
public:
    explicit StoreError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

} // namespace ecat::store
