/*
 * Reads the installer's text sources: the numbered string resource file, the per-locale window
 * design files of captions, and the built-in captions used when no design file exists. Both file
 * kinds go through readLines, which decodes UTF-8, drops a byte-order mark and folds CRLF to LF.
 * Both pass their values through unescaped. SetupTexts::load then picks five texts from the
 * resource for a locale.
 */
#include "setup_texts.h"

#include <QFile>
#include <QFileInfo>

namespace installer {

namespace {

// "\n" and "\t" become a line break and a tab, and any other backslash pair becomes its second
// character, so "\\" gives one backslash and `a\qb` gives `aqb`. A lone backslash at the very end
// is kept as it is.
QString unescaped(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\' && i + 1 < text.size()) {
            const QChar next = text[++i];
            out += next == u'n' ? QChar(u'\n') : next == u't' ? QChar(u'\t') : next;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The lines of a UTF-8 text file without a byte-order mark; nullopt when it cannot be read.
std::optional<QStringList> readLines(const QString &file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    QString text = QString::fromUtf8(in.readAll());
    // Without this, a leading U+FEFF would stick to the first key, and that line's number or
    // object name would not match.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // Folding CRLF keeps a stray '\r' off the end of every text. A trailing newline leaves a last
    // empty element, which both readers skip.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text.split(u'\n');
}

} // namespace

std::optional<QHash<int, QString>> readStringResource(const QString &file)
{
    const auto lines = readLines(file);
    if (!lines)
        return std::nullopt;
    QHash<int, QString> texts;
    for (const QString &line : *lines) {
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        // The separator is whichever of tab or '=' comes first. "5=a<TAB>b" cuts at '=' and keeps
        // the tab in the text. "5<TAB>x=y" cuts at the tab and gives "x=y".
        qsizetype cut = line.indexOf(u'\t');
        const qsizetype equals = line.indexOf(u'=');
        if (cut < 0 || (equals >= 0 && equals < cut))
            cut = equals;
        // A cut of 0 means the line starts with its separator and has no number. A cut of -1 means
        // neither separator occurs.
        if (cut <= 0)
            continue;
        bool number = false;
        const int id = line.left(cut).trimmed().toInt(&number);
        // Lines whose key is not a number are dropped without notice. When a number repeats,
        // insert replaces the text, so the later line wins.
        if (number)
            texts.insert(id, unescaped(QStringView(line).mid(cut + 1)));
    }
    return texts;
}

void SetupTexts::load(const QHash<int, QString> &resource, Locale locale)
{
    // English texts sit 100 numbers above the Russian ones: ReplaceQuestion is 100 and
    // RestartCaption is 104. Missing numbers load as empty texts.
    const int base = locale == Locale::English ? 100 : 0;
    // Clearing first means a language switch leaves no text behind from the earlier locale.
    m_texts.clear();
    for (int i = 0; i <= 4; ++i)
        m_texts.insert(i, resource.value(base + i).left(254)); // a 255-character buffer with its terminator
}

QHash<QString, QString> readCaptionsFile(const QString &file)
{
    QHash<QString, QString> captions;
    const auto lines = readLines(file);
    if (!lines)
        return captions;
    for (const QString &line : *lines) {
        const qsizetype equals = line.indexOf(u'=');
        // Blank lines and lines starting with '=' drop out here through `equals <= 0`. Keys are
        // trimmed, but values keep any leading spaces.
        if (line.startsWith(u'#') || equals <= 0)
            continue;
        captions.insert(line.left(equals).trimmed(), unescaped(QStringView(line).mid(equals + 1)));
    }
    return captions;
}

QString captionsFileFor(const QString &programFile, const QString &abbreviation)
{
    const QFileInfo program(programFile);
    const QString stem = program.path() + u'/' + program.completeBaseName() + u'.';
    // For "/m/Setup.exe" and "RUS" this tries "/m/Setup.RUS" and then "/m/Setup.RU".
    // completeBaseName keeps inner dots, so "Setup.v2.exe" gives "Setup.v2.RUS". An empty
    // abbreviation is skipped, which yields an empty result.
    for (const QString &suffix : {abbreviation, abbreviation.left(2)}) {
        if (suffix.isEmpty())
            continue;
        const QString candidate = stem + suffix;
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return {};
}

// Every locale other than English gets the Russian set. TFrmSetup::applyCaptions applies only
// plain object names and ".Hint" keys, so it skips the ".Prefix" entries.
QHash<QString, QString> builtInCaptions(Locale locale)
{
    if (locale == Locale::English)
        return {
            {QStringLiteral("TFrmSetup"), QStringLiteral("Catalog installation.")},
            {QStringLiteral("LblOtmech"),
             QStringLiteral("After choosing where to install, press \"Install\".\nMind the free disk space.")},
            {QStringLiteral("GroupBox4"), QStringLiteral("Catalog location")},
            {QStringLiteral("BtnShowPan.Hint"), QStringLiteral("Choose a folder")},
            {QStringLiteral("BtnOK"), QStringLiteral("Install")},
            {QStringLiteral("BtnCancel"), QStringLiteral("Cancel")},
            {QStringLiteral("GroupBox3"), QStringLiteral("Choose a folder")},
            {QStringLiteral("BtnYes"), QStringLiteral("Yes")},
            {QStringLiteral("BtnHidePan"), QStringLiteral("Cancel")},
            {QStringLiteral("Label8.Prefix"), QStringLiteral("Free: ")},
            {QStringLiteral("Label9.Prefix"), QStringLiteral("Required: ")},
        };
    return {
        {QStringLiteral("TFrmSetup"), QStringLiteral("Установка каталога.")},
        {QStringLiteral("LblOtmech"),
         QStringLiteral("После выбора места установки нажмите на кнопку \"Установить\".\n"
                        "Обратите внимание на свободное дисковое пространство.")},
        {QStringLiteral("GroupBox4"), QStringLiteral("Расположение каталога")},
        {QStringLiteral("BtnShowPan.Hint"), QStringLiteral("Выбор директории")},
        {QStringLiteral("BtnOK"), QStringLiteral("Установить")},
        {QStringLiteral("BtnCancel"), QStringLiteral("Отмена")},
        {QStringLiteral("GroupBox3"), QStringLiteral("Выбор директории")},
        {QStringLiteral("BtnYes"), QStringLiteral("Да")},
        {QStringLiteral("BtnHidePan"), QStringLiteral("Отмена")},
        {QStringLiteral("Label8.Prefix"), QStringLiteral("Свободно: ")},
        {QStringLiteral("Label9.Prefix"), QStringLiteral("Требуется: ")},
    };
}

} // namespace installer
