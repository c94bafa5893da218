/*
 * Reads and writes small text files that may come from older editions in code page 1251.
 * decodeLegacyText tries strict UTF-8 first, then 1251, then Latin-1 when the platform has no 1251
 * codec. readFirstLine decodes through it, and writeTextFile always writes UTF-8 through
 * QSaveFile.
 */
#include "platform/text_files.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace ecat::platform {

QString decodeLegacyText(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder cp1251("windows-1251");
    if (cp1251.isValid())
        return cp1251.decode(bytes);
    return QString::fromLatin1(bytes);
}

bool readFirstLine(const QString &path, QString *line)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // At most 64 KiB are read, so a longer first line comes back cut short.
    const QByteArray raw = file.readLine(64 * 1024);
    if (file.error() != QFile::NoError)
        return false;
    QString text = decodeLegacyText(raw);
    // A UTF-8 byte order mark decodes to U+FEFF and is dropped here.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // Strips both a CR LF ending and a lone LF.
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    *line = text;
    return true;
}

bool writeTextFile(const QString &path, const QString &text, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        if (error)
            *error = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace ecat::platform
