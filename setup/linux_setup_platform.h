#pragma once

#include "setup_platform.h"

namespace installer {

// The installer's platform on Linux: plain files, freedesktop .desktop files in the XDG folders,
// and a Unicode system whose code-page table needs no change, so no restart ever follows.
class LinuxSetupPlatform : public SetupPlatform {
public:
    QString currentFolder() const override;
    bool setCurrentFolder(const QString &folder) override;
    qint64 freeBytes(const QString &folder) const override;
    qint64 totalFileBytes(const QString &folder) const override;
    bool folderExists(const QString &folder) const override;
    bool makePath(const QString &folder) override;
    void removeTree(const QString &folder) override;
    QStringList copyFolderInto(const QString &source, const QString &targetFolder,
                               const std::function<void(qint64, qint64)> &progress) override;
    void clearReadOnly(const QString &folder) override;

    std::optional<QHash<int, QString>> loadStringResource(const QString &file) override;
    QString languageAbbreviation(Locale locale) const override;

    bool runtimeInstalled(const QString &programFile) override;
    bool startRuntimeInstaller(const QString &engineFolder) override;

    QString specialFolder(SpecialFolder folder) override;
    bool createShortcut(const QString &folder, const QString &name, const QString &target,
                        const QString &workingFolder) override;
    // The file a shortcut of that name takes in the folder.
    static QString shortcutFile(const QString &folder, const QString &name);

    QString codePageEntry(const QString &name) const override;
    void setCodePageEntry(const QString &name, const QString &value) override;
    bool enableShutdownPrivilege() override;
    void setShutdownParameters(int level, bool noRetry) override;
    bool restartSystem() override;
};

// The name a copy takes when `name` is taken in `folder`: "name (2)", "name (3)", …
QString freeNameIn(const QString &folder, const QString &name);

// The text of a freedesktop .desktop file that starts `target` in `workingFolder`.
QByteArray desktopEntry(const QString &name, const QString &target, const QString &workingFolder);

} // namespace installer
