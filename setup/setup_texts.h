#pragma once

#include "setup_platform.h"

#include <QHash>
#include <QString>

namespace installer {

// The five texts the installer reads from its string resource file.
enum class SetupText { ReplaceQuestion = 0, ForbiddenCharacter = 1, ShortcutName = 2, RestartText = 3, RestartCaption = 4 };

// Reads a string resource file: one text a line, "number<TAB>text" (or "number=text"), UTF-8,
// "\n" standing for a line break and "\\" for a backslash; blank lines and lines starting with
// '#' are skipped. nullopt when the file cannot be read.
std::optional<QHash<int, QString>> readStringResource(const QString &file);

// The five texts for a locale (resource numbers 0–4 Russian, 100–104 English), each cut to what
// a 255-character buffer holds; empty texts when none were loaded.
class SetupTexts {
public:
    void load(const QHash<int, QString> &resource, Locale locale);
    void clear() { m_texts.clear(); }
    QString text(SetupText which) const { return m_texts.value(static_cast<int>(which)); }

private:
    QHash<int, QString> m_texts;
};

// A window design file: "ObjectName=caption" lines ("ObjectName.Hint=…" for a hint), UTF-8,
// with the escapes of the string resource file. Empty when the file cannot be read.
QHash<QString, QString> readCaptionsFile(const QString &file);

// The design file for a locale next to the program file: the program file's name with its
// extension replaced by the language abbreviation ("Setup.RUS"), else by its first two letters
// ("Setup.RU"); empty when neither exists.
QString captionsFileFor(const QString &programFile, const QString &abbreviation);

// The window's built-in captions for a locale, as a design file would give them.
QHash<QString, QString> builtInCaptions(Locale locale);

} // namespace installer
