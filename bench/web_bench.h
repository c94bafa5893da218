#pragma once

#include <QString>
#include <functional>

using Report = std::function<void(const QString &, double, double, const QString &, const QString &)>;

// The web edition of a generated catalog of `rows` rows with 200 drawings: publishing beside
// rendering the same drawings alone, the edition's size beside its limit, and opening, selecting
// and searching it in headless Chromium (through tests/web/web_edition_speed.py, whose times are
// the page's performance entries) beside the same on the demo's edition. `sourceFolder` is the
// source tree that holds that script. `report(name, value, baseline, unit, target)` prints one line.
void benchWebEdition(const QString &folder, const QString &sourceFolder, int rows, int runs, const Report &report);
