#pragma once

#include <QString>

namespace ecat::platform {

// Whether `path`, with every symbolic link on the way resolved, lies inside `folder` (resolved
// the same way). A path that does not exist lies where its text says; a link that leads nowhere
// does not lie inside, since writing through it would create a file somewhere else.
bool liesInside(const QString &path, const QString &folder);

} // namespace ecat::platform
