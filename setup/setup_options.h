#pragma once

#include "setup_platform.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace installer {

// setup [--target DIR [--yes]] [--medium DIR] [--lang ru|en]
struct SetupOptions {
    QString target;   // set: install without a window
    bool replace = false; // --yes: OK to the replace question (without it: No, install over it)
    QString medium;   // the medium's folder; empty: the current folder, else the program's
    Locale locale = Locale::Russian;
    bool help = false;
};

std::optional<SetupOptions> parseSetupOptions(const QStringList &arguments, QString *error);

inline constexpr const char *kSetupUsage =
    "usage: setup [--target DIR [--yes]] [--medium DIR] [--lang ru|en]\n"
    "  without --target the installer's window opens;\n"
    "  --target DIR  install into DIR (the catalog lands in DIR/Catalog/Catalog) without a window\n"
    "  --yes         replace an earlier installation in DIR (without it the copy goes beside it)\n"
    "  --medium DIR  the distribution medium (default: the current folder when it holds Catalog,\n"
    "                else the installer's own folder)\n"
    "  --lang en     English texts\n";

} // namespace installer
