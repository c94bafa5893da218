#pragma once

#include "setup_platform.h"
#include "setup_texts.h"

#include <QString>

namespace installer {

// How the installer talks to the user: boxes in the window, the console without one.
class SetupDialogs {
public:
    virtual ~SetupDialogs() = default;
    // The replace question: true for OK, false for No.
    virtual bool confirm(const QString &text) = 0;
    virtual void message(const QString &text) = 0;
    virtual void warning(const QString &text, const QString &caption) = 0;
    virtual void error(const QString &text) = 0;
    virtual void progress(qint64 /*done*/, qint64 /*total*/) {}
};

// The restart that a changed code-page table needs when the installer closes.
enum class RestartKind { None, A, B };

enum class InstallOutcome {
    Installed, // every step ran (copy problems were told and passed over)
    Refused,   // the target holds a forbidden character: nothing was written
    Failed,    // a step stopped the installation (no program menu or desktop folder)
};

// Required space in KB for a number of bytes: 0 for none, 1 below 1024, else the rounded KB.
qint64 requiredKilobytes(qint64 bytes);

// Characters a target folder may not hold. '/' is the path separator here, so it is not one of them.
bool holdsForbiddenCharacter(const QString &target);

// The installer's algorithm: start, folder choice, installation and closing.
class SetupInstaller {
public:
    static constexpr const char *kProgramName = "Lumen";
    static constexpr const char *kCatalogFolder = "Catalog";
    static constexpr const char *kEngineFolder = "Bde5";
    static constexpr const char *kStringResource = "Strings.dll";

    // `startFolder`: the medium's folder, which holds "Catalog", "Bde5" and "Strings.dll";
    // `programFile`: the installer's own file, beside which its design files lie.
    SetupInstaller(SetupPlatform &platform, SetupDialogs &dialogs, const QString &startFolder,
                   const QString &programFile);

    // Window creation: the target text's folder becomes current, both space figures are worked
    // out, and the texts are loaded ("Bad Dll Load" when the resource file cannot be).
    void start(const QString &initialTarget);

    Locale locale() const { return m_locale; }
    // The language to start in (before start()).
    void setLocale(Locale locale) { m_locale = locale; }
    // Selects the other language's texts and design and recomputes both space figures.
    void switchLanguage(Locale locale);
    QString text(SetupText which) const { return m_texts.text(which); }
    // The window's captions: the design file for the locale when there is one, else the built-in ones.
    QHash<QString, QString> captions() const;

    QString sourceFolder() const { return m_startFolder + u'/' + QLatin1String(kCatalogFolder); }
    QString engineFolder() const { return m_startFolder + u'/' + QLatin1String(kEngineFolder); }
    qint64 freeKilobytes() const { return m_freeKb; }
    qint64 requiredKilobytes() const { return m_requiredKb; }
    QString freeLabel() const;
    QString requiredLabel() const;

    // The folder choice panel's "Да": the chosen folder becomes the current one and the free
    // space is measured there.
    void chooseFolder(const QString &folder);
    void recomputeSpace();

    // "Установить" with the target text D. The restart kind it leaves is restartKind().
    InstallOutcome install(const QString &target);
    RestartKind restartKind() const { return m_restart; }
    // Where the program lands for a target: D + "Catalog/Catalog/Lumen".
    static QString installedProgram(const QString &target);

    // Closing: the restart notice and the restart the code-page step asked for.
    void close();

private:
    void loadTexts();
    void adjustCodePage();

    SetupPlatform &m_platform;
    SetupDialogs &m_dialogs;
    QString m_startFolder;
    QString m_programFile;
    Locale m_locale = Locale::Russian;
    SetupTexts m_texts;
    qint64 m_freeKb = 0;
    qint64 m_requiredKb = 0;
    RestartKind m_restart = RestartKind::None;
};

} // namespace installer
