/*
 * Test folders built on QTemporaryDir. The constructor throws when the folder cannot be made,
 * file() resolves relative paths inside it, and TempWorkspace runs initWorkspace on the folder at
 * construction, so dataFolder() always refers to an initialized workspace.
 */
#include "temp_workspace.h"

#include "catalog/workspace.h"
#include "catalog/workspace_init.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace ecat::test {

TempFolder::TempFolder()
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
}

QString TempFolder::file(const QString &relative) const { return QDir(path()).filePath(relative); }

void TempFolder::write(const QString &relative, const QByteArray &bytes) const
{
    const QString target = file(relative);
    // mkpath comes first so that nested paths such as "documents/letter.txt" can be opened for
    // writing.
    QDir().mkpath(QFileInfo(target).path());
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write a test file");
}

TempWorkspace::TempWorkspace() { catalog::initWorkspace(path()); }

QString TempWorkspace::dataFolder() const { return catalog::WorkspacePaths(path()).defaultDataFolder(); }

} // namespace ecat::test
