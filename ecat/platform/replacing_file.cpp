/*
 * Replaces a file by writing a hidden temporary file beside it and renaming that over the target
 * once everything is flushed. A ReplacingFile is used as open, then writes through device(), then
 * commit; if the object is dropped before commit, QTemporaryFile removes the temporary.
 * writeReplacing wraps this sequence for a byte array or a writer callback, and hasRoomFor lets
 * callers check free space first.
 */
#include "platform/replacing_file.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <filesystem>
#include <system_error>

namespace ecat::platform {

ReplacingFile::ReplacingFile(const QString &targetPath) : m_target(targetPath)
{
    const QFileInfo target(targetPath);
    // The temporary lies in the target's folder, so the final rename stays on one file system. For
    // /data/cat.db it is /data/.cat.db.new- followed by six generated characters.
    m_file.setFileTemplate(target.dir().filePath(QStringLiteral(".") + target.fileName() + QStringLiteral(".new-XXXXXX")));
}

bool ReplacingFile::open()
{
    // QTemporaryFile creates a file that did not exist (O_EXCL), so no link is followed.
    if (!m_file.open()) {
        m_error = QStringLiteral("Cannot write %1: %2").arg(m_target, m_file.errorString());
        return false;
    }
    return true;
}

bool ReplacingFile::commit()
{
    if (!m_file.isOpen()) {
        m_error = QStringLiteral("Cannot write %1").arg(m_target);
        return false;
    }
    if (!m_file.flush() || m_file.error() != QFileDevice::NoError) {
        m_error = QStringLiteral("Cannot write %1: %2").arg(m_target, m_file.errorString());
        return false;
    }
    // The new file gets owner read-write and read for the rest, whatever the old target had.
    m_file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                          | QFileDevice::ReadOther);
    m_file.close();
    // close can still fail while writing out buffers, so its error is checked before the rename.
    if (m_file.error() != QFileDevice::NoError) {
        m_error = QStringLiteral("Cannot write %1: %2").arg(m_target, m_file.errorString());
        return false;
    }
    // rename(2) replaces the target's directory entry, a link included, in one step.
    std::error_code failed;
    // Paths pass as UTF-16 so that non-Latin names survive the conversion to std::filesystem.
    std::filesystem::rename(std::filesystem::path(m_file.fileName().toStdU16String()),
                            std::filesystem::path(m_target.toStdU16String()), failed);
    if (failed) {
        m_error = QStringLiteral("Cannot write %1: %2").arg(m_target, QString::fromStdString(failed.message()));
        return false;
    }
    // Auto-removal is turned off only after a successful rename. On every earlier failure it stays
    // on, and the temporary goes with the object.
    m_file.setAutoRemove(false);
    return true;
}

bool hasRoomFor(const QString &folder, qint64 bytes)
{
    const QStorageInfo disk(folder);
    // Example: 5 MB needed passes with 6 MB free but fails with 5.5 MB. An invalid volume or an
    // unknown count answers true, so the write is still attempted.
    return !disk.isValid() || disk.bytesAvailable() < 0 || disk.bytesAvailable() >= bytes + (1 << 20);
}

bool writeReplacing(const QString &targetPath, const QByteArray &bytes, QString *error)
{
    return writeReplacing(
        targetPath,
        [&](QIODevice &device) {
            // A null QString tells the overload below that every byte was written.
            return device.write(bytes) == bytes.size() ? QString() : device.errorString();
        },
        error);
}

bool writeReplacing(const QString &targetPath, const std::function<QString(QIODevice &)> &write, QString *error)
{
    ReplacingFile file(targetPath);
    if (!file.open()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (const QString problem = write(*file.device()); !problem.isNull()) {
        if (error)
            *error = QStringLiteral("Cannot write %1: %2").arg(targetPath, problem);
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace ecat::platform
