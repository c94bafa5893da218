/*
 * Points the help at the workspace's help file when it exists as a regular file, otherwise at the
 * built-in manual.
 */
#include "app/help_location.h"

#include "app/workspace.h"

#include <QFileInfo>

namespace ecat::app {

QUrl helpLocation(const WorkspacePaths &paths)
{
    const QString chm = paths.helpFile();
    if (QFileInfo(chm).isFile())
        return QUrl::fromLocalFile(chm);
    return kBuiltInManual;
}

} // namespace ecat::app
