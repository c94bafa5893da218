#pragma once

#include <QString>
#include <functional>

// Times importing a text listing of 50,000 records into an empty catalog and copying a branch
// of 10,000 rows with its picture links and hotspots into another, each beside the
// statement-per-row algorithm the old program ran (a MAX query and an insert per record; a work
// table walked row by row with an insert and two updates per row, then per-row picture, hotspot
// and ChildL statements), without a transaction as it had none.
// `report(name, value, baseline, unit, target)` prints one line.
void benchImport(const QString &folder, int runs,
                 const std::function<void(const QString &, double, double, const QString &, const QString &)> &report);
