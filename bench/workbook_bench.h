#pragma once

#include <QString>
#include <QTextStream>
#include <functional>

// Times reading a 10,000-row × 8-column price list as xlsx and as xls and writing it as xlsx,
// each beside a baseline: unpacking the file and walking its XML tokens or taking out its
// workbook stream; writing the same cells as csv text.
// `report(name, value, baseline, unit, target)` prints one line.
void benchWorkbooks(const QString &folder, int runs,
                    const std::function<void(const QString &, double, double, const QString &, const QString &)> &report);
