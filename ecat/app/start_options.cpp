/*
 * Turns the program's arguments into StartOptions, read left to right. Each argument is either the
 * --author flag or a name whose value is written as name=value or as the following argument. The
 * first unknown option or bad value stops the parse with a message in `error`.
 */
#include "app/start_options.h"

namespace ecat::app {

std::optional<StartOptions> parseStartOptions(const QStringList &arguments, QString *error)
{
    StartOptions options;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        // Returns the text after "name=", or, when the argument is the bare name, takes the next
        // argument and advances the loop's i past it. A bare name in last place yields nothing.
        auto value = [&](const QString &name) -> std::optional<QString> {
            if (arg.startsWith(name + QLatin1Char('=')))
                return arg.mid(name.size() + 1);
            if (arg == name && i + 1 < arguments.size())
                return arguments[++i];
            return std::nullopt;
        };
        if (arg == QLatin1String("--author")) {
            options.viewerMode = false;
        } else if (arg.startsWith(QLatin1String("--workspace"))) {
            const auto folder = value(QStringLiteral("--workspace"));
            if (!folder || folder->isEmpty()) {
                *error = QStringLiteral("--workspace needs a folder");
                return std::nullopt;
            }
            options.workspace = *folder;
        } else if (arg.startsWith(QLatin1String("--lang"))) {
            const auto lang = value(QStringLiteral("--lang"));
            // An absent value equals neither code, so a trailing "--lang" gets the same message as
            // an unknown language.
            if (lang == QLatin1String("en"))
                options.language = resources::UiLanguage::English;
            else if (lang == QLatin1String("ru"))
                options.language = resources::UiLanguage::Russian;
            else {
                *error = QStringLiteral("--lang takes ru or en");
                return std::nullopt;
            }
        } else {
            *error = QStringLiteral("unknown option: %1").arg(arg);
            return std::nullopt;
        }
    }
    return options;
}

} // namespace ecat::app
