/*
 * Builds the journal files of exchange runs: their paths beside the workbook, the single write of
 * the lines a Journal has gathered, the choice between appending to and replacing an export
 * journal, fixed-width export lines and the date texts.
 */
#include "exchange/journal.h"

#include "exchange/exchange_error.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ecat::exchange {

QString journalBeside(const QString &workbookPath, const QString &name)
{
    return QFileInfo(workbookPath).absoluteDir().filePath(name);
}

void Journal::write(bool replace) const
{
    QFile file(m_path);
    // Append keeps the lines of earlier runs, and like Truncate it creates a missing file.
    const QIODevice::OpenMode mode = QIODevice::WriteOnly | (replace ? QIODevice::Truncate : QIODevice::Append);
    if (!file.open(mode))
        throw ExchangeError(QStringLiteral("Не удалось записать журнал %1: %2").arg(m_path, file.errorString()));
    QByteArray bytes;
    for (const QString &text : m_lines)
        bytes += text.toUtf8() + "\n";
    // A short write or a failed flush gets the same message as a file that would not open.
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw ExchangeError(QStringLiteral("Не удалось записать журнал %1: %2").arg(m_path, file.errorString()));
}

bool exportJournalReplaces(const QString &path, bool newLog, const TellUser &tell)
{
    // A new journal is asked for, so whether the file exists does not matter.
    if (newLog)
        return true;
    if (!QFileInfo::exists(path)) {
        if (tell)
            tell(QStringLiteral("Файл не существует. Будет создан новый."));
        return true;
    }
    return false;
}

QString padLeft(const QString &text, int width)
{
    // Example: padLeft("42", 5) gives "   42". A 7-character text at width 5 comes back unchanged,
    // so the later columns shift rather than lose characters.
    return text.size() >= width ? text : QString(width - text.size(), QLatin1Char(' ')) + text;
}

QString exportLine(const QString &name, const QString &designation, const QString &value)
{
    return padLeft(name, 10) + padLeft(designation, 10) + padLeft(value, 12);
}

QString journalDate(const QDate &date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

QString journalDateTime(const QDateTime &moment)
{
    return moment.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

} // namespace ecat::exchange
