#pragma once

#include <QString>
#include <functional>

// File routines shared by the catalog commands. They never show anything themselves:
// the texts a user must see go to the message sink.
namespace ecat::platform {

using MessageSink = std::function<void(const QString &message)>;

// Deletes every file of `folder` whose name without extension is `name`; a subfolder of
// that name is deleted with DeleteFolderTree. Stops at the first failure with a message.
bool DeleteFileGroup(const QString &name, const QString &folder, const MessageSink &message);

// Copies the file whole (the target created or overwritten) and gives it the source's
// modification time. Returns false with `error` set when the copy could not be made whole.
bool CopyFileWithDate(const QString &source, const QString &target, QString *error = nullptr);

// Copies every file of `sourceFolder` matching the wildcard `mask` into `targetFolder` under the
// same name. A mask that matches nothing copies nothing. Returns false at the first failed copy.
bool CopyMatching(const QString &mask, const QString &sourceFolder, const QString &targetFolder,
                  QString *error = nullptr);

// The size in bytes of every file under the folder, hidden ones and subfolders' included.
qint64 folderSize(const QString &folder);

// Deletes the folder with everything in it. Stops at the first failure with a message.
bool DeleteFolderTree(const QString &path, const MessageSink &message);

} // namespace ecat::platform
