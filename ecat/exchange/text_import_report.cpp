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
                              const QStringList &lines)
{
    const QLocale locale = QLocale::system();
    QStringList block{QString(),
                      QStringLiteral("Импорт произведен: ") + locale.toString(moment.date(), QLocale::ShortFormat)
                          + QLatin1Char(' ') + locale.toString(moment.time(), QLocale::LongFormat),
                      QStringLiteral("Из файла: ") + QFileInfo(listingPath).absoluteFilePath(),
                      QStringLiteral("Для изделия: ") + startName,
                      QStringLiteral("Подключены следующие ветви и рисунки:"),
                      QString()};
    return block + lines;
}

void writeImportReport(const QString &reportPath, const QStringList &block, bool replace)
{
    QFile file(reportPath);
    if (!file.open(QIODevice::WriteOnly | (replace ? QIODevice::Truncate : QIODevice::Append)))
        throw store::StoreError(QStringLiteral("Не удалось записать отчет %1: %2").arg(reportPath, file.errorString()));
    QByteArray bytes;
    for (const QString &line : block)
        bytes += line.toUtf8() + "\r\n";
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw store::StoreError(QStringLiteral("Не удалось записать отчет %1: %2").arg(reportPath, file.errorString()));
}

} // namespace ecat::exchange
