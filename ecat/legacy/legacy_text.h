#pragma once

#include "resources/ui_text.h"

#include <QString>

namespace ecat::legacy {

// A message of the import in both interface languages; the front end picks one.
struct LegacyText {
    QString russian;
    QString english;

    bool isEmpty() const { return russian.isEmpty() && english.isEmpty(); }
    QString in(resources::UiLanguage language) const { return language == resources::UiLanguage::English ? english : russian; }
    // Fills the lowest placeholder of both forms, as QString::arg does.
    template <typename... Args>
    LegacyText arg(const Args &...args) const
    {
        return {russian.arg(args...), english.arg(args...)};
    }
    // Fills it with a message, each language with its own form.
    LegacyText arg(const LegacyText &text) const { return {russian.arg(text.russian), english.arg(text.english)}; }
    bool operator==(const LegacyText &) const = default;
};

inline LegacyText bilingual(const char *russian, const char *english)
{
    return {QString::fromUtf8(russian), QString::fromUtf8(english)};
}

} // namespace ecat::legacy
