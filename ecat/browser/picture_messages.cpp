#include "browser/picture_messages.h"

#include <QDir>
#include <QFileInfo>

namespace ecat::browser {

QString pictureNotShownText(app::UiLanguage language)
{
    return language == app::UiLanguage::English ? QStringLiteral("The picture file does not exist, connect it again.")
                                                : QStringLiteral("Файла рисунка не существует, подключите его снова.");
}

QString sidePictureNotShownText(app::UiLanguage language, const QString &file)
{
    const bool english = language == app::UiLanguage::English;
    const QString path = QDir::toNativeSeparators(file);
    if (!QFileInfo(file).isFile())
        return (english ? QStringLiteral("The picture file %1 does not exist, connect it again.")
                        : QStringLiteral("Файла рисунка %1 не существует, подключите его снова."))
            .arg(path);
    return (english ? QStringLiteral("The picture file %1 is damaged or of an unknown format and cannot be shown.")
                    : QStringLiteral("Файл рисунка %1 повреждён или имеет неизвестный формат, его невозможно показать."))
        .arg(path);
}

} // namespace ecat::browser
