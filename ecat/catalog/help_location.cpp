/*
 * Picks the help to open: the program folder's help file when it is a regular file, otherwise
 * kBuiltInManual.
 */
#include "catalog/help_location.h"

#include "catalog/workspace.h"

#include <QFileInfo>

namespace ecat::catalog {

QUrl helpLocation(const WorkspacePaths &paths)
{
    const QString chm = paths.helpFile();
    if (QFileInfo(chm).isFile())
        return QUrl::fromLocalFile(chm);
    return kBuiltInManual;
}

} // namespace ecat::catalog
