#pragma once

#include <QString>
#include <stdexcept>

namespace ecat::legacy {

// An old table or folder that cannot be read; the text names the file (and the record) for the user.
class LegacyError : public std::runtime_error {
public:
    explicit LegacyError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

} // namespace ecat::legacy
