#pragma once

#include <QString>
#include <QStringList>

namespace ecat::legacy {

// Copies the information pages named (plain file names of the old program folder, in any letter
// case) with the local files they link to (pictures, style sheets, other pages: relative paths
// inside the folder only) from `oldFolder` into `newFolder`. Returns the paths copied, relative
// to the folder. A name with a folder part, a missing file or a link leaving the folder is skipped.
QStringList copyInformationPages(const QString &oldFolder, const QString &newFolder, const QStringList &pages);

} // namespace ecat::legacy
