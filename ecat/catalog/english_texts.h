#pragma once

#include "resources/ui_text.h"

namespace ecat::catalog {

// A catalog's English texts are for its readers: the English interface shows them (and the
// English form of the search, order and print windows) only in viewer mode; the author works on
// the Russian texts in either interface.
inline bool showsEnglishTexts(resources::UiLanguage language, bool viewerMode)
{
    return language == resources::UiLanguage::English && viewerMode;
}

} // namespace ecat::catalog
