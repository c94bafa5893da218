#pragma once

#include "resources/ui_text.h"

#include <QString>

// Texts of the main window's own controls that the string table does not hold.
namespace ecat::browser {

// The hint of the zoom-in button beside "Уменьшить" and "Исходный размер".
QString zoomInHint(resources::UiLanguage language);
// The hint of the "1:1" button, which shows the picture at its natural size.
QString naturalSizeHint(resources::UiLanguage language);

} // namespace ecat::browser
