#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace installer {

// The installer's languages by their locale numbers.
enum class Locale { Russian = 1049, English = 1033 };

enum class SpecialFolder { Programs, Desktop };

// Everything the installer asks of the operating system. The algorithm (SetupInstaller) only
// talks to this, so it runs the same over the Linux implementation and over the tests' fake.
class SetupPlatform {
public:
    virtual ~SetupPlatform() = default;

    virtual QString currentFolder() const = 0;
    virtual bool setCurrentFolder(const QString &folder) = 0;
    // Free bytes of the drive that holds the folder (or its nearest existing parent).
    virtual qint64 freeBytes(const QString &folder) const = 0;
    // Sum of the sizes of every file under the folder, recursively.
    virtual qint64 totalFileBytes(const QString &folder) const = 0;
    virtual bool folderExists(const QString &folder) const = 0;
    virtual bool makePath(const QString &folder) = 0;
    // Removes the folder with everything in it; failures are ignored.
    virtual void removeTree(const QString &folder) = 0;
    // Copies the folder `source` into `targetFolder`, where it lands under its own name, or under
    // a new one when that name is taken. Reports progress in bytes; returns what could not be copied.
    virtual QStringList copyFolderInto(const QString &source, const QString &targetFolder,
                                       const std::function<void(qint64 done, qint64 total)> &progress) = 0;
    // Makes every file under the folder writable (copies from a CD are read-only); failures are ignored.
    virtual void clearReadOnly(const QString &folder) = 0;

    // The texts of the string resource file: number → text; nullopt when it cannot be loaded.
    virtual std::optional<QHash<int, QString>> loadStringResource(const QString &file) = 0;
    // The locale's three-letter language abbreviation ("RUS", "ENU").
    virtual QString languageAbbreviation(Locale locale) const = 0;

    // Whether the libraries the catalog program needs at run time are present.
    virtual bool runtimeInstalled(const QString &programFile) = 0;
    // Starts the run-time installer of the medium's engine folder without waiting for it.
    virtual bool startRuntimeInstaller(const QString &engineFolder) = 0;

    // The folder of the program menu or of the desktop, made when missing; empty when there is none.
    virtual QString specialFolder(SpecialFolder folder) = 0;
    // Writes a shortcut named `name` in `folder` to a program; `name` is a file name, never a path.
    virtual bool createShortcut(const QString &folder, const QString &name, const QString &target,
                                const QString &workingFolder) = 0;

    // The system's code-page table entries ("1250", "1251", "1252").
    virtual QString codePageEntry(const QString &name) const = 0;
    virtual void setCodePageEntry(const QString &name, const QString &value) = 0;

    virtual bool enableShutdownPrivilege() = 0;
    virtual void setShutdownParameters(int level, bool noRetry) = 0;
    virtual bool restartSystem() = 0;
};

} // namespace installer
