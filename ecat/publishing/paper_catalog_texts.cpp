/*
 * Supplies the paper catalog window's interface texts in Russian or English, and the message that
 * refuses a choice of characteristics. Both text sets are function-local statics. Each is built
 * once on its first use and returned by reference, so a caller may keep the reference for the rest
 * of the run.
 */
#include "publishing/paper_catalog_texts.h"

namespace ecat::publishing {

const PaperWindowTexts &paperWindowTexts(bool english)
{
    // The strings are set in the member order of PaperWindowTexts. A string placed out of that
    // order ends up on the wrong widget, and the compiler does not catch it.
    static const PaperWindowTexts russian{
        QStringLiteral("Бумажный каталог"), QStringLiteral("Наименование каталога"), QStringLiteral("Поля каталога"),
        QStringLiteral("Выбрать все"), QStringLiteral("Очистить все"), QStringLiteral("Ориентация"),
        QStringLiteral("Книжная"), QStringLiteral("Альбомная"), QStringLiteral("Печать"), QStringLiteral("Экспорт"),
        QStringLiteral("Закрыть"), QStringLiteral("Содержание"), QStringLiteral("Указатель обозначений"),
        QStringLiteral("Каталог сформирован"), QStringLiteral("Экспорт")};
    static const PaperWindowTexts englishTexts{
        QStringLiteral("Paper catalogue"), QStringLiteral("Catalogue title"), QStringLiteral("Catalogue fields"),
        QStringLiteral("Select all"), QStringLiteral("Clear all"), QStringLiteral("Orientation"),
        QStringLiteral("Portrait"), QStringLiteral("Landscape"), QStringLiteral("Print"), QStringLiteral("Export"),
        QStringLiteral("Close"), QStringLiteral("Contents"), QStringLiteral("Index of designations"),
        QStringLiteral("The catalogue is ready"), QStringLiteral("Export")};
    return english ? englishTexts : russian;
}

QString paperChoiceProblem(int count, bool english)
{
    // Seven is the most characteristics that can be chosen. The text names the surplus, so a
    // choice of 10 asks the user to remove at least 3.
    if (count > 7)
        return english ? QStringLiteral("Too many characteristics are chosen. Remove at least %1.").arg(count - 7)
                       : QStringLiteral("Выбрано слишком много характеристик. Уберите не меньше %1 характеристик.")
                             .arg(count - 7);
    if (count == 0)
        return english ? QStringLiteral("No characteristic is chosen!") : QStringLiteral("Не выбрано ни одной характеристики!!!");
    // An empty string means the choice is accepted, which is the case for any count from 1 to 7.
    return {};
}

} // namespace ecat::publishing
