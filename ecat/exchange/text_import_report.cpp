/*
 * Builds the texts of a structure-import report and writes the report file. importReportBlock
 * makes the block for one import: its heading lines stay Russian in either language, and only the
 * date follows the interface language. writeImportReport then either replaces the file with that
 * block or appends the block to it. The two notice texts tell the user beforehand which of the two
 * will happen, and importFinishedText gives the closing message.
 */
#include "exchange/text_import_report.h"

#include "store/store_error.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace ecat::exchange {

QString reportReplacedText(const QString &reportPath)
{
    return QStringLiteral("Отчет об импортированных элементах будет сохранен в файле: ") + reportPath;
}

QString reportAppendedText(const QString &reportPath)
{
    return QStringLiteral("Отчет об импортированных элементах будет добавлен в файл: ") + reportPath;
}

QStringList importReportBlock(const QDateTime &moment, const QString &listingPath, const QString &startName,
                              const QStringList &lines, resources::UiLanguage language)
{
    // The locale decides only the short date format; the time is written the same way in either
    // language, as 24-hour HH:mm:ss in local time.
    const QLocale locale(language == resources::UiLanguage::English ? QLocale::English : QLocale::Russian);
    const QDateTime local = moment.toLocalTime();
    QStringList block{QString(),
                      QStringLiteral("Импорт произведен: ") + locale.toString(local.date(), QLocale::ShortFormat)
                          + QLatin1Char(' ') + local.time().toString(QStringLiteral("HH:mm:ss")),
                      QStringLiteral("Из файла: ") + QFileInfo(listingPath).absoluteFilePath(),
                      QStringLiteral("Для изделия: ") + startName,
                      QStringLiteral("Подключены следующие ветви и рисунки:"),
                      QString()};
    // The picture-step lines follow the second empty line unchanged; an empty list gives a block
    // of six lines.
    return block + lines;
}

QString importFinishedText(int rows, int pictures, resources::UiLanguage language)
{
    return language == resources::UiLanguage::English
        ? QStringLiteral("The import has finished: %1 rows added, %2 pictures connected.").arg(rows).arg(pictures)
        : QStringLiteral("Импорт завершен: добавлено строк - %1, подключено рисунков - %2.").arg(rows).arg(pictures);
}

void writeImportReport(const QString &reportPath, const QStringList &block, bool replace)
{
    QFile file(reportPath);
    // Append keeps earlier blocks and Truncate drops them; in both cases WriteOnly creates a file
    // that does not exist yet.
    if (!file.open(QIODevice::WriteOnly | (replace ? QIODevice::Truncate : QIODevice::Append)))
        throw store::StoreError(QStringLiteral("Не удалось записать отчет %1: %2").arg(reportPath, file.errorString()));
    QByteArray bytes;
    for (const QString &line : block)
        bytes += line.toUtf8() + "\r\n";
    // The whole block goes out in one write; a short write or a failed flush is reported as
    // StoreError carrying the file's error string.
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw store::StoreError(QStringLiteral("Не удалось записать отчет %1: %2").arg(reportPath, file.errorString()));
}

} // namespace ecat::exchange
