#pragma once

#include "resources/ui_text.h"

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <stdexcept>

namespace ecat::cli {

// What every command is given: the workspace, the language and the two output streams.
struct CliContext {
    QString workspace; // program folder
    resources::UiLanguage language = resources::UiLanguage::Russian;
    QStringList arguments; // the command's own arguments
    QTextStream &out;
    QTextStream &err;
};

// Thrown by a command for wrong usage (exit 2).
struct UsageError : std::runtime_error {
    explicit UsageError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

} // namespace ecat::cli
