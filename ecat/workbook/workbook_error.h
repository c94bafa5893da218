#pragma once

#include <QString>
#include <stdexcept>

namespace ecat::workbook {

// A workbook that cannot be read or written; the message is meant for the user.
class WorkbookError : public std::runtime_error {
public:
    explicit WorkbookError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

} // namespace ecat::workbook
