#pragma once

#include "search/search_criteria.h"

#include <QList>
#include <QString>

namespace ecat::store {
class Store;
}

namespace ecat::search {

// A tree row that satisfies every criterion; name and designation in the language asked for.
struct FoundRow {
    int child = 0;
    QString name;
    QString designation;
    bool operator==(const FoundRow &) const = default;
};

// The rows of a catalog's tree that satisfy every criterion, by Child; nothing is marked.
// No criteria: no rows.
QList<FoundRow> findRows(store::Store &store, const QString &treeTable, const QList<Criterion> &criteria, bool english);

struct MarkOutcome {
    QList<FoundRow> rows;   // the found rows, as findRows gives them
    QStringList foundKeys;  // their item keys, each once: every tree row of these is marked
    bool unmarkedOthers = false;
    QString message;        // "no criteria" or "nothing found", for the user; empty otherwise
};

// "Установить пометки": with `onlyFound` every mark of the catalog is removed first; then every
// tree row of an item that a found row has is marked. Quantities stay. One transaction: a
// failure leaves the marks as they were.
MarkOutcome markFound(store::Store &store, const QString &treeTable, const QList<Criterion> &criteria, bool english,
                      bool onlyFound);

// "Снять пометки": removes every mark of the catalog, not only the found ones; quantities stay.
void removeAllMarks(store::Store &store, const QString &treeTable);

} // namespace ecat::search
