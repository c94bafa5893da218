#include "browser/window_texts.h"

namespace ecat::browser {

QString zoomInHint(app::UiLanguage language)
{
    return language == app::UiLanguage::English ? QStringLiteral("Increase") : QStringLiteral("Увеличить");
}

QString naturalSizeHint(app::UiLanguage language)
{
    return language == app::UiLanguage::English ? QStringLiteral("Natural size") : QStringLiteral("Натуральный размер");
}

} // namespace ecat::browser
