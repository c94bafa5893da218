#include "resources/ui_texts.h"

namespace ecat::resources {

// Russian text n and its English form n + 1000, both kept under the same id.
const UiTextEntry kUiTexts[113] = {
    // main window: caption, menus, tool bar hints and tree captions
    {0, "Электронный каталог. Версия 1.4.5 ", "The Electronic Catalogue. Version 1.4.5 "},
    {1, "Электронный каталог", "The Electronic Catalogue"},
    {2, "Модификация", "Modification"},
    {3, "Каталог", "Catalogue"},
    {4, "Создать новый каталог", "Create a New Catalogue"},
    {5, "Создать вариант существующего каталога", "Create Variant Existent Catalogue"},
    {6, "Создать каталог на основе отраслевой нормали", "Create Catalogue on Basis of Branch Standard"},
    {7, "Открыть каталог", "Open a Catalogue"},
    {8, "Удалить каталог", "Remove Catalogue"},
    {9, "Проверка рисунков", "Illustrations Testing"},
    {10, "Выход", "Exit"},
    {11, "Структурное дерево", "Structural Tree"},
    {12, "Заказ", "Order"},
    {13, "Отмечено:", "Mark:"},
    {14, "Вид", "View"},
    {15, "Иллюстрация внешнего вида", "Illustration of appearance"},
    {16, "Иллюстрация места установки", "Illustration of an installation site"},
    {17, "Каталожное описание", "The catalogue description"},
    {18, "Номенклатор", "View designation"},
    {19, "ЛКН", "LKN"},
    {20, "Импорт ЛКН", "Import LKN"},
    {21, "Экспорт ЛКН", "Export LKN"},
    {22, "Сформировать заказ", "Generate the order"},
    {23, "Очистить заказ", "Clear the order"},
    {24, "Поиск", "Search"},
    {25, "Редактирование", "Edit"},
    {26, "Создать первый уровень", "Create first level"},
    {27, "Создать подуровень", "Create subtotal"},
    {28, "Удалить", "Remove"},
    {29, "Цена", "Price"},
    {30, "Формирование состава изделия", "Forming of a composition make"},
    {31, "ФНН", "FNN"},
    {32, "Импорт ФНН", "Import FNN"},
    {33, "Экспорт ФНН", "Export FNN"},
    {34, "Экспорт", "Export"},
    {35, "Электронный каталог", "The electronic catalogue"},
    {36, "Бумажный каталог", "The paper catalogue"},
    {37, "Информация", "Information"},
    {38, "О изделии", "About a product"},
    {39, "О заводе", "About a factory"},
    {40, "Продукция завода", "Production of a factory"},
    {41, "Подключить информацию о изделии", "Attach information about a product"},
    {42, "Помощь", "Help"},
    {43, "Справка", "Catalogue Help"},
    {44, "Выбор языка", "Сhoice of language"},
    {45, "Уменьшить", "Decrease"},
    {46, "Исходный размер", "Initial size"},
    {47, "Свернуть", "Collapse"},
    {48, "Развернуть", "Expand"},
    {49, "Предыдущий элемент структуры", "Previous element of structure"},
    {50, "Следующий элемент структуры", "Following element of structure"},
    {51, "Изменение порядка следования", "Interchange of sequence"},
    {52, "Открыть рисунок", "Open picture"},
    {53, "Предыдущее отмеченное изделие", "Previous marked product"},
    {54, "Следующее отмеченное изделие", "Following marked product"},

    // open-catalog dialog (also used by the catalog variant command)
    {55, "Открыть", "Open"},
    {56, "Выбрать", "Select"},
    {57, "Наименование", "Description"},
    {58, "Введение", "Introduction"},
    {59, "Отмена", "Cancel"},

    // search window: labels, column titles and button hints
    {60, "Параметр", "Parameter"},
    {61, "Условие", "Conditions"},
    {62, "Значение", "Value"},
    {63, "Установить пометки", "Select"},
    {64, "Только найденные", "Find only"},
    {65, "Снять пометки", "Deselect"},
    {66, "Найдено записей:", "Search result:"},
    {67, "Добавить", "Add"},
    {68, "Изменить", "Change"},
    {69, "Очистить", "Clean"},
    {70, "Обозначение", "Designation"},
    {71, "Выполнить", "Execute"},
    {72, "Закрыть", "Close"},

    // search window messages
    {73, "Выбраны не все критерии поиска!", "Selection not all criteria find!"},
    {74, "Поле поиска должно быть выбрано из существующих!", "Field find is probably there selected existent!"},
    {75, "Такой критерий поиска уже добавлен!", "So criteria find already add!"},
    {76, "Не заданы критерии поиска!", "Not set criteria find!"},
    {77, "Нет записей удовлетворяющих заданному критерию поиска!", "Not record satisfying condition find!"},

    // order forming questions and messages
    {78, "Не выбрано ни одного изделия!", "It is not chosen any product!"},
    {79, "Внимание!", "Attention!"},
    {80, "Сформировать стандартный бланк заявки?", "Organize the standard form?"},
    {81, "Необходим предварительный просмотр?", "Needs preview?"},

    // order documents
    {82, "Страница", "Page"},
    {83, "Итого общая стоимость:", "The sum total:"},

    // order editor messages
    {84, "Выбрано слишком много характеристик. Уберите не меньше ", "Сhoice of too much parameters. Unselect "},
    {85, "  характеристик.", " parameters."},
    {86, "Не выбрано ни одной характеристики!", "Not choice parameters!"},
    {87, "Не заполнен ни один заказ!  Продолжить?", "Not orders!  Сontinue?"},
    {88, "Не все заказы проставлены!  Продолжить?", "Not all orders enter!  Сontinue?"},
    {89, "Не выбрано ни одной характеристики и не заполнен ни один заказ!", "Not choice parameters and not make a order!"},
    {90, "Для печати шапки не выбрана ни одна характеристика!  Продолжить?", "For print title not choice parameters!  Сontinue?"},

    // order editor: captions, column titles and button hints
    {91, "Наименование заказа", "Designation order"},
    {92, "Формирование шапки заказа", "Formation title order"},
    {93, "Параметр шапки", "Parameter title"},
    {94, "Текст", "Text"},
    {95, "Печатать", "Print"},
    {96, "Сохранить", "Save"},
    {97, "Переместить вверх", "Move up"},
    {98, "Переместить вниз", "Move down"},
    {99, "Поля отображаемые в заказе", "Fields represent in order"},
    {100, "Выбрать все", "Select all"},
    {101, "Очистить все", "Clean all"},
    {102, "Формирование заказа", "Formation order"},
    {103, "Количество", "Number"},
    {104, "Печать", "Print"},

    // current price window
    {105, "Текущие значения цен", "Сurrent price"},
    {106, "Русский", "Russian"},
    {107, "Английский", "English"},
    {108, "Очистить поле цены", "Clean price"},
    {109, "Не все изделия имеют параметр Цена. Добавить всем изделиям этот параметр?", "Not all products have parameter Price. Add all products parameter Price?"},

    // branch print messages and column captions
    {110, "Необходимо открыть рисунок", "It is necessary to open picture"},
    {111, "У данного изделия нет спецификации", "The given product does not have specification"},
    {112, "Позиция", "Position"},
};

}  // namespace ecat::resources
