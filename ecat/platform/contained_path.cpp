/*
 * Resolves symbolic links on both sides and compares the results when the path exists or is a
 * link; otherwise it compares the cleaned absolute paths as text.
 */
#include "platform/contained_path.h"

#include <QDir>
#include <QFileInfo>

namespace ecat::platform {

namespace {

bool within(const QString &path, const QString &folder)
{
    // The trailing slash keeps "/a/bc" from counting as inside "/a/b".
    return path == folder || path.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}

} // namespace

bool liesInside(const QString &path, const QString &folder)
{
    const QFileInfo info(path);
    const QString realFolder = QFileInfo(folder).canonicalFilePath();
    if (!info.exists() && !info.isSymLink())
        return within(QDir::cleanPath(info.absoluteFilePath()), QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    const QString real = info.canonicalFilePath();
    // An empty canonical path, as for a link that leads nowhere, counts as outside.
    return !real.isEmpty() && !realFolder.isEmpty() && within(real, realFolder);
}

} // namespace ecat::platform
