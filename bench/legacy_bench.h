#pragma once

#include <QString>
#include <functional>

// Times importing an old installation whose catalog has 100,000 tree rows and 300,000
// characteristic values (written with pxlib here) into a new workspace, beside reading the same
// Paradox files alone through the checked pxlib reader, in the same run.
// `report(name, value, baseline, unit, target)` prints one line.
void benchLegacyImport(const QString &folder, int runs,
                       const std::function<void(const QString &, double, double, const QString &, const QString &)> &report);
