#pragma once

#include "resources/ui_text.h"

#include <QString>

// Messages about picture files that cannot be shown, in the interface's language.
namespace ecat::browser {

// The illustration of an assembly cannot be shown (missing, damaged or unknown file).
QString pictureNotShownText(resources::UiLanguage language);

// A side picture (external view, installation site) cannot be shown: names the file as it lies
// on this system and says whether it is missing or cannot be read.
QString sidePictureNotShownText(resources::UiLanguage language, const QString &file);

} // namespace ecat::browser
