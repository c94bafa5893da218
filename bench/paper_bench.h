#pragma once

#include <QString>
#include <functional>

// Times the paper catalog of a generated 100,000-row catalog with 200 illustrated groups (drawings
// of 4000 × 3000 pixels) and three characteristic columns, written to PDF by `ecat-cli paper` in
// a process of its own, whose peak resident memory getrusage gives. Baseline: rendering the same
// 200 drawings with their positions alone, in this process. `report(name, value, baseline, unit,
// target)` prints one line.
void benchPaperCatalog(const QString &folder, const QString &cliProgram,
                       const std::function<void(const QString &, double, double, const QString &, const QString &)> &report);
