/*
 * Returns the English text when the language is English and the Russian text for any other
 * language, for two picture buttons' hints.
 */
#include "browser/window_texts.h"

namespace ecat::browser {

QString zoomInHint(resources::UiLanguage language)
{
    return language == resources::UiLanguage::English ? QStringLiteral("Increase") : QStringLiteral("Увеличить");
}

QString naturalSizeHint(resources::UiLanguage language)
{
    return language == resources::UiLanguage::English ? QStringLiteral("Natural size") : QStringLiteral("Натуральный размер");
}

} // namespace ecat::browser
