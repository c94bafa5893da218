#pragma once

#include <QString>
#include <functional>

// Times the FNN and the price exchange of 10,000 rows: importing a workbook into a catalog and
// exporting the catalog's values with the journal, each beside a baseline that does only the
// workbook and the statements by hand (reading the sheet and one reused bound update per row;
// one query and writing the same cells). `report(name, value, baseline, unit, target)` prints
// one line.
void benchExchange(const QString &folder, int runs,
                   const std::function<void(const QString &, double, double, const QString &, const QString &)> &report);
