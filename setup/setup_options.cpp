/*
 * Turns the installer's command-line arguments into SetupOptions, or puts the first problem into
 * `error` and yields nullopt. Each flag is matched exactly. A flag that takes a value consumes the
 * next argument, and it is an error when that argument is missing or empty. Once the whole list
 * has been read, --yes without --target is refused.
 */
#include "setup_options.h"

namespace installer {

std::optional<SetupOptions> parseSetupOptions(const QStringList &arguments, QString *error)
{
    SetupOptions options;
    bool targetGiven = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        // The lambda moves the loop index past the value it takes, so "--target /x" uses up two
        // arguments. `arg` still names the flag, which the message needs.
        auto value = [&](QString *into) {
            if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty()) {
                *error = arg + QStringLiteral(" needs a value");
                return false;
            }
            *into = arguments[++i];
            return true;
        };
        if (arg == QLatin1String("--target")) {
            if (!value(&options.target))
                return std::nullopt;
            targetGiven = true;
        } else if (arg == QLatin1String("--medium")) {
            if (!value(&options.medium))
                return std::nullopt;
        } else if (arg == QLatin1String("--yes")) {
            options.replace = true;
        } else if (arg == QLatin1String("--lang")) {
            QString lang;
            if (!value(&lang))
                return std::nullopt;
            // Only "en" and "ru" are accepted. Any other value, such as "de", stops parsing.
            if (lang == QLatin1String("en"))
                options.locale = Locale::English;
            else if (lang == QLatin1String("ru"))
                options.locale = Locale::Russian;
            else {
                *error = QStringLiteral("unknown language ") + lang;
                return std::nullopt;
            }
        } else if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            options.help = true;
        } else {
            *error = QStringLiteral("unknown argument ") + arg;
            return std::nullopt;
        }
    }
    // This is checked after the loop so that "--yes --target D" is accepted in either order.
    if (options.replace && !targetGiven) {
        *error = QStringLiteral("--yes goes with --target");
        return std::nullopt;
    }
    return options;
}

} // namespace installer
