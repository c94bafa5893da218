/*
 * Reads the dictionary of characteristics in table Har and records which of them become order
 * columns. The column Sost serves as the choice flag shared between calls: reset clears it, record
 * sets it and reads the chosen rows back.
 */
#include "orders/order_characteristics.h"

#include "store/store.h"

#include <QSqlQuery>

namespace ecat::orders {

QVector<OrderCharacteristic> orderCharacteristics(store::Store &store, bool english)
{
    // The name column follows the language. Rows whose name is NULL in that language are left out,
    // but an empty name is kept. Rowid order stands for table order.
    QSqlQuery query = store.exec(QStringLiteral("SELECT HHar, %1 FROM Har ORDER BY rowid")
                                     .arg(english ? QStringLiteral("NameHarEn") : QStringLiteral("NameHar")));
    QVector<OrderCharacteristic> list;
    while (query.next())
        if (!query.value(1).isNull())
            list.append({query.value(0).toInt(), query.value(1).toString()});
    return list;
}

void resetCharacteristicChoice(store::Store &store)
{
    store.exec(QStringLiteral("UPDATE Har SET Sost = 0"));
}

QVector<ChosenCharacteristic> recordCharacteristicChoice(store::Store &store, const QSet<int> &codes, bool standardBlank)
{
    // Setting the flags and reading them back happen within one transaction, committed only at the
    // end.
    store::Transaction transaction(store);
    if (standardBlank) {
        // With the standard blank, `codes` is ignored: only rows named exactly "ФНН" are flagged,
        // and every other row is cleared.
        store.exec(QStringLiteral("UPDATE Har SET Sost = CASE WHEN NameHar = :fnn THEN 1 ELSE 0 END"),
                   {{QStringLiteral("fnn"), kFnnCharacteristic}});
    } else {
        store.exec(QStringLiteral("UPDATE Har SET Sost = 0"));
        // One update per code; a code with no matching row changes nothing.
        for (int code : codes)
            store.exec(QStringLiteral("UPDATE Har SET Sost = 1 WHERE HHar = :code"), {{QStringLiteral("code"), code}});
    }
    QSqlQuery query = store.exec(QStringLiteral("SELECT HHar, NameHar, NameHarEn FROM Har WHERE Sost = 1 ORDER BY rowid"));
    QVector<ChosenCharacteristic> chosen;
    while (query.next())
        chosen.append({query.value(0).toInt(), query.value(1).toString(), query.value(2).toString()});
    transaction.commit();
    return chosen;
}

} // namespace ecat::orders
