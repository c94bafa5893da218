#pragma once

#include <QString>
#include <QTemporaryFile>
#include <functional>

namespace ecat::platform {

// A file written under a new name beside its target and renamed over it when whole. The target
// is never opened: a symbolic link planted in its place is replaced, not written through, and a
// write that fails or is abandoned leaves the target as it was.
class ReplacingFile {
public:
    explicit ReplacingFile(const QString &targetPath);
    ReplacingFile(const ReplacingFile &) = delete;
    ReplacingFile &operator=(const ReplacingFile &) = delete;

    // Creates the new file; false with errorString() when the folder cannot take it.
    bool open();
    QIODevice *device() { return &m_file; }
    // Flushes the new file and renames it over the target; false with errorString().
    bool commit();
    QString errorString() const { return m_error; }

private:
    QString m_target;
    QTemporaryFile m_file;
    QString m_error;
};

// Whether the disk holding `folder` has `bytes` free and a margin of 1 MB beyond; true when the
// system cannot tell.
bool hasRoomFor(const QString &folder, qint64 bytes);

// Writes `bytes` to `targetPath` through a ReplacingFile; false with `error`.
bool writeReplacing(const QString &targetPath, const QByteArray &bytes, QString *error);
// The same with the content written by `write`, which returns why it could not write it all
// (a null string: it did); the target is replaced only when it did.
bool writeReplacing(const QString &targetPath, const std::function<QString(QIODevice &)> &write, QString *error);

} // namespace ecat::platform
