/*
 * Builds the notice about data-folder problems in the interface language. Paths use native
 * separators, each problem adds one line, and the lines are joined with newlines.
 */
#include "catalog/data_folder_notice.h"

#include <QDir>
#include <QStringList>

namespace ecat::catalog {

QString dataFolderNoticeText(const DataFolderNotice &notice, resources::UiLanguage language)
{
    const bool english = language == resources::UiLanguage::English;
    const QString file = QDir::toNativeSeparators(notice.catPathFile);
    const QString folder = QDir::toNativeSeparators(notice.fallbackFolder);
    QStringList lines;
    if (notice.unreadable) {
        lines << (english ? QStringLiteral("The file %1 cannot be read; the default data folder %2 is used.")
                          : QStringLiteral("Не удалось прочитать файл %1; используется папка данных по умолчанию %2."))
                     .arg(file, folder);
    }
    if (!notice.rewriteError.isEmpty()) {
        lines << (english ? QStringLiteral("The default data folder could not be recorded in %1 (%2).")
                          : QStringLiteral("Не удалось записать папку данных по умолчанию в %1 (%2)."))
                     .arg(file, notice.rewriteError);
    }
    // An empty string means there is nothing to report.
    return lines.join(QLatin1Char('\n'));
}

} // namespace ecat::catalog
