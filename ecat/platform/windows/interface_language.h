#pragma once

#include "resources/ui_text.h"

namespace ecat::platform {

// Sets what the whole program shows in the interface's language: Qt's own texts (the buttons
// of message boxes and standard dialogs) and the program's name. Call after the application
// object exists. Returns false when Qt's translations for the language are not installed.
bool useInterfaceLanguage(resources::UiLanguage language);

// The program's name in the interface's language: the title of every message box.
QString programName();

} // namespace ecat::platform
