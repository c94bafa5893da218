/*
 * Builds user-facing texts for picture files that cannot be shown, in Russian or English according
 * to the interface language.
 */
#include "browser/picture_messages.h"

#include <QDir>
#include <QFileInfo>

namespace ecat::browser {

QString pictureNotShownText(resources::UiLanguage language)
{
    return language == resources::UiLanguage::English ? QStringLiteral("The picture file does not exist, connect it again.")
                                                : QStringLiteral("Файла рисунка не существует, подключите его снова.");
}

QString sidePictureNotShownText(resources::UiLanguage language, const QString &file)
{
    const bool english = language == resources::UiLanguage::English;
    const QString path = QDir::toNativeSeparators(file);
    // A path that is not a regular file (missing, or a folder) gets the missing-file text. Any
    // other path is taken as damaged or of an unknown format. The path is shown with the
    // platform's native separators.
    if (!QFileInfo(file).isFile())
        return (english ? QStringLiteral("The picture file %1 does not exist, connect it again.")
                        : QStringLiteral("Файла рисунка %1 не существует, подключите его снова."))
            .arg(path);
    return (english ? QStringLiteral("The picture file %1 is damaged or of an unknown format and cannot be shown.")
                    : QStringLiteral("Файл рисунка %1 повреждён или имеет неизвестный формат, его невозможно показать."))
        .arg(path);
}

} // namespace ecat::browser
