/*
 * Builds the details of one tree row: the text lines of the details list and the description card,
 * in the interface's language. The row's own fields give the name, designation, quantity and LKN.
 * When an illustration is shown, a query on the positions table adds the row's position on it. A
 * join over Parts, Har and EdIzm then gives one line per characteristic and fills the card fields
 * whose Russian characteristic name matches.
 */
#include "browser/item_details.h"

#include "store/store.h"

#include <QSqlQuery>

namespace ecat::browser {

ItemDetails RefreshItemDetails(store::Store &store, const schema::CatalogTables &tables, const TreeRow &row,
                               resources::UiLanguage language, std::optional<int> shownIllustration)
{
    const bool english = language == resources::UiLanguage::English;
    ItemDetails details;
    DescriptionCard &card = details.card;
    card.name = english ? row.nameSysEn : row.nameSys;
    // A designation of "_" stands for none: the card gets an empty designation, and no designation
    // line is listed below.
    card.designation = row.obozn == QLatin1String("_") ? QString() : (english ? row.oboznEn : row.obozn);
    card.quantity = row.kol;

    if (row.obozn != QLatin1String("_"))
        details.lines << (english ? QStringLiteral(" Part Number ") + row.oboznEn : QStringLiteral(" Обозначение ") + row.obozn);
    if (!row.lkn.isEmpty())
        details.lines << (english ? QStringLiteral(" LKN ") : QStringLiteral(" ЛКН ")) + row.lkn;
    if (!row.kol.isEmpty())
        details.lines << (english ? QStringLiteral(" Quantity ") : QStringLiteral(" Количество ")) + row.kol;
    // Only when an illustration is shown: the first positions row by rowid for that picture and
    // the row's fnn gives the position. When the query yields no valid value, neither the card nor
    // the lines get a position.
    if (shownIllustration) {
        const QString positions = schema::quotedCatalogTable(tables.positions);
        const QVariant poz = store.scalar(QStringLiteral("SELECT Poz FROM %1 WHERE RisL = :picture AND FNNL = :key "
                                                         "ORDER BY rowid LIMIT 1")
                                              .arg(positions),
                                          {{QStringLiteral("picture"), *shownIllustration}, {QStringLiteral("key"), row.fnn}});
        if (poz.isValid()) {
            card.position = poz.toString();
            details.lines << (english ? QStringLiteral(" Position ") : QStringLiteral(" Позиция ")) + card.position;
        }
    }

    // Characteristics without a matching unit row are not listed.
    QSqlQuery q = store.exec(QStringLiteral("SELECT Har.NameHar, Parts.Znach, EdIzm.NameEdIzm, Har.NameHarEn, "
                                            "Parts.ZnachEn, EdIzm.NameEdIzmEn FROM Parts "
                                            "JOIN Har ON Parts.Har = Har.HHar "
                                            "JOIN EdIzm ON Har.IndxEdIzm = EdIzm.IndxEdIzmE "
                                            "WHERE Parts.FNNP = :key ORDER BY Parts.rowid"),
                             {{QStringLiteral("key"), row.fnn}});
    while (q.next()) {
        const QString nameRu = q.value(0).toString();
        // The value comes from the English column in English, but the characteristic is recognised
        // below by its Russian name in both languages.
        const QString value = english ? q.value(4).toString() : q.value(1).toString();
        // A characteristic without a value (a price type just added gives every item one) is no line.
        if (!value.trimmed().isEmpty())
            details.lines << QLatin1Char(' ') + (english ? q.value(3).toString() : nameRu) + QLatin1Char(' ') + value
                + QLatin1Char(' ') + (english ? q.value(5).toString() : q.value(2).toString());
        // Each characteristic fills at most one card field. A later row with the same name
        // overwrites it, and an empty value empties it. In English the approved name goes to the
        // standard field, and the standard characteristic is not taken.
        if (nameRu == QStringLiteral("ФНН"))
            card.fnn = value;
        else if (nameRu == QStringLiteral("Обозначение при заказе"))
            card.orderDesignation = value;
        else if (nameRu == QStringLiteral("Стандарт на изготовление") && !english)
            card.standard = value;
        else if (nameRu == QStringLiteral("Утвержденное наименование"))
            (english ? card.standard : card.approvedName) = value;
        else if (nameRu == QStringLiteral("Масса"))
            card.mass = value + QLatin1Char(' ') + q.value(2).toString();
        else if (nameRu == QStringLiteral("Габаритные размеры"))
            card.dimensions = value;
        else if (nameRu == QStringLiteral("Материал"))
            card.material = value;
        else if (nameRu == QStringLiteral("Примечание"))
            card.note = value;
    }
    return details;
}

} // namespace ecat::browser
