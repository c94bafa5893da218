#pragma once

#include <QString>

namespace ecat::platform {

// Puts the folder `fresh` in the place of `target` by renames only: when `target` exists the two
// swap places in one step where the file system can (afterwards `fresh` names the old folder),
// otherwise `fresh` is renamed to `target`. Both lie in the same folder. False with `error`.
bool exchangeFolders(const QString &fresh, const QString &target, QString *error);

} // namespace ecat::platform
