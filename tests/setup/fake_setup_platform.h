#pragma once

#include "linux_setup_platform.h"
#include "setup_installer.h"

#include <QRegularExpression>
#include <QStringList>

namespace installer::test {

// The installer's platform for tests: files are real (temporary folders), the rest of the system
// (special folders, run-time check, code-page table, restart) is kept in members and every call
// that changes something is logged in order.
class FakeSetupPlatform : public LinuxSetupPlatform {
public:
    QStringList log;
    QString programs;   // the program menu folder; empty: none can be found
    QString desktop;    // the desktop folder; empty: none
    bool runtimePresent = true;
    // An already adjusted system unless a test says otherwise.
    QHash<QString, QString> codePage{{QStringLiteral("1250"), QStringLiteral("c_1251.nls")},
                                     {QStringLiteral("1251"), QStringLiteral("c_1251.nls")},
                                     {QStringLiteral("1252"), QStringLiteral("c_1252.nls")}};
    bool privilegeGranted = true;
    bool restartSucceeds = true;

    bool makePath(const QString &folder) override
    {
        log << QStringLiteral("makePath ") + folder;
        return LinuxSetupPlatform::makePath(folder);
    }
    void removeTree(const QString &folder) override
    {
        log << QStringLiteral("removeTree ") + folder;
        LinuxSetupPlatform::removeTree(folder);
    }
    QStringList copyFolderInto(const QString &source, const QString &target,
                               const std::function<void(qint64, qint64)> &progress) override
    {
        log << QStringLiteral("copy ") + source + QStringLiteral(" -> ") + target;
        return LinuxSetupPlatform::copyFolderInto(source, target, progress);
    }
    bool runtimeInstalled(const QString &program) override
    {
        log << QStringLiteral("runtimeInstalled ") + program;
        return runtimePresent;
    }
    bool startRuntimeInstaller(const QString &folder) override
    {
        log << QStringLiteral("startRuntimeInstaller ") + folder;
        return true;
    }
    QString specialFolder(SpecialFolder folder) override
    {
        return folder == SpecialFolder::Programs ? programs : desktop;
    }
    bool createShortcut(const QString &folder, const QString &name, const QString &target, const QString &working) override
    {
        log << QStringLiteral("shortcut ") + folder;
        return LinuxSetupPlatform::createShortcut(folder, name, target, working);
    }
    QString codePageEntry(const QString &name) const override { return codePage.value(name); }
    void setCodePageEntry(const QString &name, const QString &value) override
    {
        log << QStringLiteral("codePage ") + name + u'=' + value;
        codePage.insert(name, value);
    }
    bool enableShutdownPrivilege() override
    {
        log << QStringLiteral("privilege");
        return privilegeGranted;
    }
    void setShutdownParameters(int level, bool noRetry) override
    {
        log << QStringLiteral("shutdownParameters %1 %2").arg(level).arg(noRetry);
    }
    bool restartSystem() override
    {
        log << QStringLiteral("restart");
        return restartSucceeds;
    }

    // The logged calls that start with a word.
    QStringList calls(const QString &word) const { return log.filter(QRegularExpression(u'^' + word)); }
};

// Records what the installer tells the user; the replace question takes a set answer.
class RecordingDialogs : public SetupDialogs {
public:
    QStringList shown; // "message: …", "confirm: …", "warning: caption: text", "error: …"
    bool answer = true;
    qint64 lastDone = -1;
    qint64 lastTotal = -1;

    bool confirm(const QString &text) override
    {
        shown << QStringLiteral("confirm: ") + text;
        return answer;
    }
    void message(const QString &text) override { shown << QStringLiteral("message: ") + text; }
    void warning(const QString &text, const QString &caption) override
    {
        shown << QStringLiteral("warning: ") + caption + QStringLiteral(": ") + text;
    }
    void error(const QString &text) override { shown << QStringLiteral("error: ") + text; }
    void progress(qint64 done, qint64 total) override
    {
        lastDone = done;
        lastTotal = total;
    }
};

} // namespace installer::test
