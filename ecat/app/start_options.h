#pragma once

#include "resources/ui_text.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace ecat::app {

// Start-up options of the catalog program.
struct StartOptions {
    QString workspace;       // program folder; empty: the current directory
    bool viewerMode = true;  // --author turns it off
    resources::UiLanguage language = resources::UiLanguage::Russian; // --lang en
};

// Parses the arguments (without the program name). Returns nothing and sets `error`
// on an unknown option or a missing value.
std::optional<StartOptions> parseStartOptions(const QStringList &arguments, QString *error);

} // namespace ecat::app
