#pragma once

#include <QString>

// Texts of the paper catalog. The book itself is printed in Russian; the window follows the
// interface language.
namespace ecat::publishing {

struct PaperWindowTexts {
    QString caption, titleLabel, fieldsHeader, selectAll, clearAll, orientation, portrait, landscape;
    QString print, exportFiles, close, contents, index, done, exportCaption;
};
const PaperWindowTexts &paperWindowTexts(bool english);

// The refusal of a choice of `count` characteristics (more than seven, or none); empty when the
// choice is accepted.
QString paperChoiceProblem(int count, bool english = false);

inline const QString kPageText = QStringLiteral("Страница");
inline const QString kFigurePrefix = QStringLiteral("Рис.  ");
inline const QString kMissingPictureText = QStringLiteral("Необходимо подключить иллюстрацию к изделию: ");
inline const QString kNameCaption = QStringLiteral("Наименование");
inline const QString kDesignationCaption = QStringLiteral("Обозначение");
inline const QString kQuantityCaption = QStringLiteral("Кол-во");
inline const QString kContentsTitle = QStringLiteral("Содержание");
inline const QString kIndexTitle = QStringLiteral("Указатель обозначений");
inline const QString kIndexGroupCaption = QStringLiteral("Группа");
inline const QString kIndexPageCaption = QStringLiteral("Стр.");
inline const QString kBookDocumentTitle = QStringLiteral("Бумажный каталог");

} // namespace ecat::publishing
