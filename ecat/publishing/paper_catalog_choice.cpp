/*
 * Reads the Har dictionary in row order, chooses the page orientation from the column count, and
 * records the ticked characteristics in Har's Sost, returning the chosen ones in table order.
 */
#include "publishing/paper_catalog_choice.h"

#include "store/store.h"

#include <QSqlQuery>

namespace ecat::publishing {

QVector<PaperCharacteristic> paperCharacteristics(store::Store &store)
{
    QSqlQuery query = store.exec(QStringLiteral("SELECT HHar, NameHar FROM Har ORDER BY rowid"));
    QVector<PaperCharacteristic> list;
    while (query.next())
        list.append({query.value(0).toInt(), query.value(1).toString()});
    return list;
}

report::Orientation paperOrientation(int columns, bool portraitWished)
{
    // Three columns with portrait wished give Portrait; four columns, or portrait not wished, give
    // Landscape.
    return portraitWished && columns <= 3 ? report::Orientation::Portrait : report::Orientation::Landscape;
}

QVector<PaperCharacteristic> recordPaperChoice(store::Store &store, const QSet<int> &codes)
{
    QVector<PaperCharacteristic> chosen;
    // A catalog on read-only media still prints; only the choice is not kept.
    if (store.isReadOnly()) {
        for (const PaperCharacteristic &c : paperCharacteristics(store))
            if (codes.contains(c.code))
                chosen.append(c);
        return chosen;
    }
    store::Transaction transaction(store);
    // Every dictionary row is written, unticked ones to 0, so the earlier choice is cleared; codes
    // that are not in Har are ignored.
    for (const PaperCharacteristic &c : paperCharacteristics(store)) {
        const bool ticked = codes.contains(c.code);
        store.exec(QStringLiteral("UPDATE Har SET Sost = :sost WHERE HHar = :code"),
                   {{QStringLiteral("sost"), ticked ? 1 : 0}, {QStringLiteral("code"), c.code}});
        if (ticked)
            chosen.append(c);
    }
    transaction.commit();
    return chosen;
}

} // namespace ecat::publishing
