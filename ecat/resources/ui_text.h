#pragma once

#include <QString>

namespace ecat::resources {

enum class UiLanguage { Russian = 1, English = 2 };

// Text n of the string table, or its English form n + 1000 in the English UI.
// Asking for n + 1000 directly gives the English form whatever the language.
// An unknown number gives an empty text.
QString UiText(int n, UiLanguage language = UiLanguage::Russian);

} // namespace ecat::resources
