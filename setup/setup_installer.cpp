/*
 * Drives one installation on top of a SetupPlatform and a SetupDialogs. start moves to the initial
 * target, measures free space and the catalog size, and loads the texts. install then copies the
 * catalog under the target and clears read-only marks. Next it starts the runtime installer when
 * needed, writes shortcuts in the programs and desktop folders, and adjusts the code page.
 * adjustCodePage only records a restart kind and close acts on it, so close must follow install
 * for any restart to happen. Free space is always measured on the platform's current folder, which
 * start and chooseFolder set.
 */
#include "setup_installer.h"

#include <QDir>
#include <cmath>

namespace installer {

namespace {

// A folder path with exactly one trailing separator.
QString withSeparator(const QString &folder)
{
    QString out = QDir::fromNativeSeparators(folder);
    // Native separators become slashes. Every trailing slash but a lone root slash is dropped,
    // then one is added: "/opt//" gives "/opt/" and "/" stays "/".
    while (out.endsWith(u'/') && out.size() > 1)
        out.chop(1);
    return out.endsWith(u'/') ? out : out + u'/';
}

} // namespace

qint64 requiredKilobytes(qint64 bytes)
{
    if (bytes <= 0)
        return 0;
    // Any positive size under 1 KB still needs 1 KB. Larger sizes round to the nearest KB, with
    // ties to even under the default rounding mode: 1537 bytes give 2, 1535 give 1, and 2560 give
    // 2.
    if (bytes < 1024)
        return 1;
    return static_cast<qint64>(std::nearbyint(static_cast<double>(bytes) / 1024.0));
}

bool holdsForbiddenCharacter(const QString &target)
{
    // Only these six characters refuse a target; separators and colons pass.
    static const QString forbidden = QStringLiteral("\"|*?<>");
    for (QChar c : target)
        if (forbidden.contains(c))
            return true;
    return false;
}

SetupInstaller::SetupInstaller(SetupPlatform &platform, SetupDialogs &dialogs, const QString &startFolder,
                               const QString &programFile)
    : m_platform(platform), m_dialogs(dialogs), m_startFolder(QDir::cleanPath(startFolder)),
      m_programFile(programFile)
{
}

void SetupInstaller::start(const QString &initialTarget)
{
    m_platform.setCurrentFolder(initialTarget);
    // Free space is truncated by integer division while required space is rounded; 1535 free bytes
    // show as 1 KB.
    m_freeKb = m_platform.freeBytes(m_platform.currentFolder()) / 1024;
    m_requiredKb = installer::requiredKilobytes(m_platform.totalFileBytes(sourceFolder()));
    loadTexts();
}

void SetupInstaller::loadTexts()
{
    const auto resource = m_platform.loadStringResource(m_startFolder + u'/' + QLatin1String(kStringResource));
    // Without the resource the texts are cleared and a fixed message is shown; start carries on
    // regardless.
    if (!resource) {
        m_texts.clear();
        m_dialogs.message(QStringLiteral("Bad Dll Load"));
        return;
    }
    m_texts.load(*resource, m_locale);
}

void SetupInstaller::switchLanguage(Locale locale)
{
    m_locale = locale;
    loadTexts();
    // Changing the language also recomputes both sizes, which walks the source tree again.
    recomputeSpace();
}

QHash<QString, QString> SetupInstaller::captions() const
{
    // The built-in captions are the base, and a captions file found for this program and language
    // overrides them key by key.
    QHash<QString, QString> captions = builtInCaptions(m_locale);
    const QString file = captionsFileFor(m_programFile, m_platform.languageAbbreviation(m_locale));
    if (!file.isEmpty()) {
        const QHash<QString, QString> design = readCaptionsFile(file);
        for (auto it = design.begin(); it != design.end(); ++it)
            captions.insert(it.key(), it.value());
    }
    return captions;
}

QString SetupInstaller::freeLabel() const
{
    return captions().value(QStringLiteral("Label8.Prefix")) + QString::number(m_freeKb) + QStringLiteral(" KB");
}

QString SetupInstaller::requiredLabel() const
{
    return captions().value(QStringLiteral("Label9.Prefix")) + QString::number(m_requiredKb) + QStringLiteral(" KB");
}

void SetupInstaller::chooseFolder(const QString &folder)
{
    // Only free space depends on the chosen folder; the required size depends on the source alone.
    m_platform.setCurrentFolder(folder);
    m_freeKb = m_platform.freeBytes(m_platform.currentFolder()) / 1024;
}

void SetupInstaller::recomputeSpace()
{
    m_freeKb = m_platform.freeBytes(m_platform.currentFolder()) / 1024;
    m_requiredKb = installer::requiredKilobytes(m_platform.totalFileBytes(sourceFolder()));
}

QString SetupInstaller::installedProgram(const QString &target)
{
    return withSeparator(target) + QLatin1String(kCatalogFolder) + u'/' + QLatin1String(kCatalogFolder) + u'/'
           + QLatin1String(kProgramName);
}

InstallOutcome SetupInstaller::install(const QString &target)
{
    // The path is checked before anything else: an earlier installation is not removed for a
    // target that is then refused.
    if (holdsForbiddenCharacter(target)) {
        m_dialogs.message(text(SetupText::ForbiddenCharacter));
        return InstallOutcome::Refused;
    }
    // The catalog always goes into its own subfolder of the target, and that subfolder is what a
    // replace deletes.
    const QString targetFolder = withSeparator(target) + QLatin1String(kCatalogFolder);
    // When the question is declined, the old folder stays and copyFolderInto picks a free name
    // inside it for the new copy.
    if (m_platform.folderExists(targetFolder) && m_dialogs.confirm(text(SetupText::ReplaceQuestion)))
        m_platform.removeTree(targetFolder);
    if (!m_platform.makePath(targetFolder)) {
        m_dialogs.error(QStringLiteral("Cannot create the folder ") + QDir::toNativeSeparators(targetFolder));
        return InstallOutcome::Failed;
    }
    const QStringList problems = m_platform.copyFolderInto(
        sourceFolder(), targetFolder, [this](qint64 done, qint64 total) { m_dialogs.progress(done, total); });
    // The copy's own reports; the installation goes on, as after the shell's copy dialogs.
    for (const QString &problem : problems)
        m_dialogs.error(problem);
    // Read-only marks are cleared after copying so that a later replace can delete the tree.
    m_platform.clearReadOnly(targetFolder);

    // The check looks at the installed program, so it runs only after the copy.
    if (!m_platform.runtimeInstalled(installedProgram(target)))
        m_platform.startRuntimeInstaller(engineFolder());

    const QString program = installedProgram(target);
    // The working folder is the program's own folder, with a trailing slash.
    const QString working = withSeparator(target) + QLatin1String(kCatalogFolder) + u'/' + QLatin1String(kCatalogFolder) + u'/';
    const QString name = text(SetupText::ShortcutName);
    for (SpecialFolder place : {SpecialFolder::Programs, SpecialFolder::Desktop}) {
        const QString folder = m_platform.specialFolder(place);
        // A missing special folder ends the install as failed, even if the programs shortcut was
        // already written.
        if (folder.isEmpty()) {
            m_dialogs.error(QStringLiteral("Invalid CSIDLTarget argument."));
            return InstallOutcome::Failed;
        }
        if (!m_platform.createShortcut(folder, name, program, working))
            m_dialogs.error(QStringLiteral("Cannot write the shortcut ") + name + QStringLiteral(" in ")
                            + QDir::toNativeSeparators(folder));
    }

    adjustCodePage();
    return InstallOutcome::Installed;
}

void SetupInstaller::adjustCodePage()
{
    // The entry for code page 1250 decides: if it already names either 1251 table, the step was
    // done before.
    const QString current = m_platform.codePageEntry(QStringLiteral("1250")).toUpper();
    if (current == QLatin1String("CP_1251.NLS") || current == QLatin1String("C_1251.NLS"))
        return; // already adjusted
    // The length of the 1251 entry picks the table. Eleven characters, the length of cp_1251.nls,
    // select the long name and restart kind A; any other length selects c_1251.nls and kind B.
    const bool longName = m_platform.codePageEntry(QStringLiteral("1251")).size() == 11;
    const QString table = longName ? QStringLiteral("cp_1251.nls") : QStringLiteral("c_1251.nls");
    m_platform.setCodePageEntry(QStringLiteral("1250"), table);
    m_platform.setCodePageEntry(QStringLiteral("1252"), table);
    m_restart = longName ? RestartKind::A : RestartKind::B;
}

void SetupInstaller::close()
{
    switch (m_restart) {
    case RestartKind::None:
        return;
    case RestartKind::A:
        m_dialogs.warning(text(SetupText::RestartText), text(SetupText::RestartCaption));
        m_platform.restartSystem();
        return;
    case RestartKind::B:
        m_dialogs.warning(text(SetupText::RestartText), text(SetupText::RestartCaption));
        // Kind B needs the shutdown privilege first; without it, no restart is tried.
        if (!m_platform.enableShutdownPrivilege()) {
            m_dialogs.error(QStringLiteral("Access denied"));
            return;
        }
        m_platform.setShutdownParameters(0x4FF, true);
        if (!m_platform.restartSystem())
            m_dialogs.error(QStringLiteral("Shutdown failed"));
        return;
    }
}

} // namespace installer
