#pragma once

#include <QString>
#include <functional>

// Times finding callouts and proposing positions: a DXF and an EMF drawing with 200 callouts,
// read from their bytes (baseline: rendering the same drawing at its natural size), and a
// 4000 × 3000 scan of a sheet with 200 callouts read by OCR (baseline: decoding the scan's JPEG
// file). Prints the recall and precision of each kind beside the times. `report(name, value,
// baseline, unit, target)` prints one line.
void benchAutoplace(int runs, const std::function<void(const QString &, double, double, const QString &, const QString &)> &report);
