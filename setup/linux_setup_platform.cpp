/*
 * Implements the installer's platform calls on Linux with Qt's file, storage and process classes.
 * Space figures come from QStorageInfo and from a walk of the source tree. copyFolderInto measures
 * that same total, so its progress callback runs from zero up to the tree's size and ends with one
 * call at the total. Shortcuts are written as .desktop files through desktopEntry, with quotedExec
 * and desktopString escaping the values, into the XDG applications and desktop folders. The
 * code-page and shutdown calls do nothing or report failure, and codePageEntry always answers with
 * an already-adjusted table name.
 */
#include "linux_setup_platform.h"

#include "setup_texts.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStorageInfo>

namespace installer {

namespace {

// The folder itself or its nearest parent that exists.
QString existingAncestor(const QString &folder)
{
    // Relative paths are taken from the process's current folder. The loop climbs one parent at a
    // time and stops at the root, so the root is the answer when nothing above the path exists.
    QFileInfo info(QDir::cleanPath(QDir::current().absoluteFilePath(folder)));
    while (!info.exists() && info.absoluteFilePath() != QDir::rootPath())
        info = QFileInfo(info.absolutePath());
    return info.absoluteFilePath();
}

// Copies one file in pieces so the progress moves within large pictures; keeps its permissions.
bool copyFile(const QString &from, const QString &to, qint64 &done, qint64 total,
              const std::function<void(qint64, qint64)> &progress, QString *reason)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) {
        *reason = in.errorString();
        return false;
    }
    QFile out(to);
    // NewOnly makes the open fail when the destination already exists, so no file is ever written
    // over; copyFolderInto picks a free root name first.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        *reason = out.errorString();
        return false;
    }
    // The 1 MiB buffer gives one progress report per chunk read; for example, a 3.5 MiB file gives
    // four reports before the empty read ends the loop.
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 read = in.read(buffer.data(), buffer.size());
        // A short write counts as a failure. The partial destination is removed, so no truncated
        // copy is left behind.
        if (read < 0 || (read > 0 && out.write(buffer.constData(), read) != read)) {
            *reason = read < 0 ? in.errorString() : out.errorString();
            out.remove();
            return false;
        }
        // A zero-byte read marks end of file. It is tested after the error check, so an empty file
        // still reaches the flush and gets its permissions.
        if (read == 0)
            break;
        // done is shared across all files of one copy, so progress reports the running total for
        // the whole tree.
        done += read;
        if (progress)
            progress(done, total);
    }
    if (!out.flush()) {
        *reason = out.errorString();
        out.remove();
        return false;
    }
    out.close();
    // Permissions are copied after closing, so a read-only source gives a read-only copy; install
    // runs clearReadOnly on the target afterwards.
    out.setPermissions(in.permissions());
    return true;
}

// A value of a .desktop file's Exec key: the program quoted as freedesktop's desktop entry format asks.
QString quotedExec(const QString &program)
{
    QString quoted;
    for (QChar c : program) {
        // Double quote, backquote, dollar and backslash are escaped with a backslash inside the
        // quotes; for example, /opt/a$b becomes "/opt/a\$b" including the quotes.
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    quoted = u'"' + quoted + u'"';
    // Percent signs are doubled so that a literal % in the path is not read as a field code.
    quoted.replace(u'%', QStringLiteral("%%"));
    return quoted;
}

// A string value of a .desktop file: backslashes and line breaks escaped.
QString desktopString(const QString &value)
{
    QString out = value;
    // Backslashes are doubled first; done after the other replacements, it would also double the
    // backslashes those add.
    out.replace(u'\\', QStringLiteral("\\\\"));
    out.replace(u'\n', QStringLiteral("\\n"));
    out.replace(u'\r', QStringLiteral("\\r"));
    out.replace(u'\t', QStringLiteral("\\t"));
    return out;
}

} // namespace

QString LinuxSetupPlatform::currentFolder() const { return QDir::currentPath(); }

bool LinuxSetupPlatform::setCurrentFolder(const QString &folder)
{
    // A folder that does not exist yet: its nearest existing parent stands for its drive.
    return QDir::setCurrent(existingAncestor(folder));
}

qint64 LinuxSetupPlatform::freeBytes(const QString &folder) const
{
    const QStorageInfo storage(existingAncestor(folder));
    // Storage that cannot be queried reports zero free bytes, not an error.
    return storage.isValid() ? storage.bytesAvailable() : 0;
}

qint64 LinuxSetupPlatform::totalFileBytes(const QString &folder) const
{
    qint64 total = 0;
    // Symbolic links are skipped here as in the copy, so the required size counts only what
    // copyFolderInto copies.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

bool LinuxSetupPlatform::folderExists(const QString &folder) const { return QFileInfo(folder).isDir(); }

bool LinuxSetupPlatform::makePath(const QString &folder) { return QDir().mkpath(folder); }

void LinuxSetupPlatform::removeTree(const QString &folder)
{
    // Read-only files of a CD copy are made writable first (their folders must be too).
    clearReadOnly(folder);
    QDir(folder).removeRecursively();
}

QStringList LinuxSetupPlatform::copyFolderInto(const QString &source, const QString &targetFolder,
                                                const std::function<void(qint64, qint64)> &progress)
{
    QStringList problems;
    const QFileInfo from(source);
    if (!from.isDir())
        return {QStringLiteral("Cannot find the folder ") + QDir::toNativeSeparators(source)};
    // The copy goes into a new folder inside targetFolder, named after the source, or "name (2)",
    // "name (3)" and so on when that name is taken.
    const QString root = QDir(targetFolder).filePath(freeNameIn(targetFolder, from.fileName()));
    if (!QDir().mkpath(root))
        return {QStringLiteral("Cannot create the folder ") + QDir::toNativeSeparators(root)};
    // The total is measured once, before copying, and is passed to every progress call.
    const qint64 total = totalFileBytes(source);
    qint64 done = 0;
    const QDir sourceDir(source);
    // Links are not followed: nothing outside the medium's catalog folder is copied.
    QDirIterator it(source, QDir::Dirs | QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo entry = it.fileInfo();
        // The entry's path relative to the source, appended to root, keeps the tree's layout;
        // folder entries, empty ones included, are recreated by the branch below.
        const QString to = root + u'/' + sourceDir.relativeFilePath(entry.filePath());
        if (entry.isDir()) {
            if (!QDir().mkpath(to))
                problems << QStringLiteral("Cannot create the folder ") + QDir::toNativeSeparators(to);
            continue;
        }
        QString reason;
        // A failed file is recorded and the walk goes on, so one unreadable file does not stop the
        // rest.
        if (!copyFile(entry.filePath(), to, done, total, progress, &reason))
            problems << QStringLiteral("Cannot copy ") + QDir::toNativeSeparators(entry.filePath()) + QStringLiteral(": ") + reason;
    }
    // A closing call at the total leaves progress full even when files failed or the tree was
    // empty.
    if (progress)
        progress(total, total);
    return problems;
}

void LinuxSetupPlatform::clearReadOnly(const QString &folder)
{
    // The top folder is made owner-writable too, because the iterator yields only what lies inside
    // it, and deleting entries needs their folders writable.
    QFile::setPermissions(folder, QFile::permissions(folder) | QFileDevice::WriteOwner);
    QDirIterator it(folder, QDir::Dirs | QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
    }
}

std::optional<QHash<int, QString>> LinuxSetupPlatform::loadStringResource(const QString &file)
{
    return readStringResource(file);
}

QString LinuxSetupPlatform::languageAbbreviation(Locale locale) const
{
    return locale == Locale::English ? QStringLiteral("ENU") : QStringLiteral("RUS");
}

bool LinuxSetupPlatform::runtimeInstalled(const QString &programFile)
{
    // Qt's SQLite driver is a plugin, which the dynamic linker does not name.
    const QString plugins = QLibraryInfo::path(QLibraryInfo::PluginsPath);
    // Without the SQLite plugin the runtime counts as missing, whatever ldd reports.
    if (!QFileInfo::exists(plugins + QStringLiteral("/sqldrivers/libqsqlite.so")))
        return false;
    if (!QFileInfo(programFile).isFile())
        return false;
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {programFile});
    // If ldd fails to run, takes longer than thirty seconds or exits nonzero, the runtime also
    // counts as missing, and install then starts the runtime installer.
    if (!ldd.waitForFinished(30000) || ldd.exitStatus() != QProcess::NormalExit || ldd.exitCode() != 0)
        return false;
    // Any library that ldd lists as not found counts as a missing dependency.
    return !ldd.readAllStandardOutput().contains("not found");
}

bool LinuxSetupPlatform::startRuntimeInstaller(const QString &engineFolder)
{
    const QString script = engineFolder + QStringLiteral("/install.sh");
    if (!QFileInfo(script).isFile())
        return false;
    // Shown in a terminal where the desktop has one, as the old installer showed its window.
    const QString terminal = QStandardPaths::findExecutable(QStringLiteral("x-terminal-emulator"));
    // A terminal is used only when x-terminal-emulator is on the PATH and DISPLAY is set;
    // otherwise the script runs detached with no window.
    if (!terminal.isEmpty() && !qEnvironmentVariableIsEmpty("DISPLAY"))
        return QProcess::startDetached(terminal, {QStringLiteral("-e"), QStringLiteral("sh"), script}, engineFolder);
    return QProcess::startDetached(QStringLiteral("sh"), {script}, engineFolder);
}

QString LinuxSetupPlatform::specialFolder(SpecialFolder folder)
{
    const QString path = QStandardPaths::writableLocation(
        folder == SpecialFolder::Programs ? QStandardPaths::ApplicationsLocation : QStandardPaths::DesktopLocation);
    // An empty answer tells install the folder is unavailable, and install then ends as failed.
    if (path.isEmpty() || !QDir().mkpath(path))
        return {};
    return path;
}

QString LinuxSetupPlatform::shortcutFile(const QString &folder, const QString &name)
{
    // Separators in the name would lead out of the folder: they become dashes.
    QString file = name;
    file.replace(u'/', u'-');
    // A name such as Catalog.lnk becomes Catalog.desktop, and a name already ending in .desktop is
    // kept. The .lnk test ignores case and the .desktop test does not.
    if (file.endsWith(QLatin1String(".lnk"), Qt::CaseInsensitive))
        file.chop(4);
    if (!file.endsWith(QLatin1String(".desktop")))
        file += QStringLiteral(".desktop");
    return QDir(folder).filePath(file);
}

bool LinuxSetupPlatform::createShortcut(const QString &folder, const QString &name, const QString &target,
                                        const QString &workingFolder)
{
    QString title = name;
    // The visible title drops the same endings shortcutFile handles, so it shows the name without
    // a file ending.
    if (title.endsWith(QLatin1String(".desktop")))
        title.chop(8);
    else if (title.endsWith(QLatin1String(".lnk"), Qt::CaseInsensitive))
        title.chop(4);
    const QString file = shortcutFile(folder, name);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any earlier launcher as it was.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(desktopEntry(title, target, workingFolder));
    if (!out.commit())
        return false;
    // Desktops start only launchers their owner may execute.
    QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    return true;
}

QByteArray desktopEntry(const QString &name, const QString &target, const QString &workingFolder)
{
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.0\n");
    // An empty name falls back to the target's file name.
    text += QStringLiteral("Name=") + desktopString(name.isEmpty() ? QFileInfo(target).fileName() : name) + u'\n';
    // Exec is quoted first and then escaped as a string value, so each backslash added by
    // quotedExec ends up doubled in the file.
    text += QStringLiteral("Exec=") + desktopString(quotedExec(target)) + u'\n';
    text += QStringLiteral("Path=") + desktopString(workingFolder) + u'\n';
    text += QStringLiteral("Terminal=false\nCategories=Office;\n");
    return text.toUtf8();
}

QString freeNameIn(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    // A dangling link counts as taken: exists() follows the link and reports it missing, so
    // isSymLink checks the link itself.
    if (!QFileInfo::exists(dir.filePath(name)) && !QFileInfo(dir.filePath(name)).isSymLink())
        return name;
    // Numbering starts at 2 and tries each number in turn until a name is free.
    for (int n = 2;; ++n) {
        const QString candidate = name + QStringLiteral(" (%1)").arg(n);
        if (!QFileInfo::exists(dir.filePath(candidate)) && !QFileInfo(dir.filePath(candidate)).isSymLink())
            return candidate;
    }
}

QString LinuxSetupPlatform::codePageEntry(const QString &name) const
{
    // Texts are Unicode here: the system reads Cyrillic as the 1251 table gave it, so every
    // entry reads as that table and the step finds the system already adjusted.
    Q_UNUSED(name);
    // With this value, the installer's code-page step finds a table already set and returns at
    // once, so no restart kind is recorded.
    return QStringLiteral("c_1251.nls");
}

void LinuxSetupPlatform::setCodePageEntry(const QString &, const QString &) {}

bool LinuxSetupPlatform::enableShutdownPrivilege() { return false; }

void LinuxSetupPlatform::setShutdownParameters(int, bool) {}

// An installer never restarts a Linux machine; the code-page step never asks it to.
bool LinuxSetupPlatform::restartSystem() { return false; }

} // namespace installer
