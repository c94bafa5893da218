/*
 * Looks up a UI string by number in the bilingual table; numbers from 1000 up select the English
 * form. Results are cut to 255 characters.
 */
#include "resources/ui_text.h"

#include "resources/ui_texts.h"

namespace ecat::resources {

QString UiText(int n, UiLanguage language)
{
    bool english = language == UiLanguage::English;
    if (n >= 1000) {
        n -= 1000;
        english = true;
    }
    constexpr int count = int(std::size(resources::kUiTexts));
    if (n < 0 || n >= count)
        return QString();
    const resources::UiTextEntry &entry = resources::kUiTexts[n];
    return QString::fromUtf8(english ? entry.english : entry.russian).left(255);
}

} // namespace ecat::resources
