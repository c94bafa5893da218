#pragma once

#include <QString>
#include <functional>

// Times an order-like report of 1,000 and of 2,000 detail bands with eleven texts each (the
// names wrap over two lines) laid out and written to PDF and to JPEG pages. Baselines: the
// layout alone, and the 1,000-band time doubled, to show the time grows linearly.
// `report(name, value, baseline, unit, target)` prints one line.
void benchReports(const QString &folder, int runs,
                  const std::function<void(const QString &, double, double, const QString &, const QString &)> &report);

// Times the whole order path on catalogs of 1,000 and 2,000 marked items with eight
// characteristic values each: the order table built from the store, the document laid out and
// written to PDF and to JPEG pages, and the 1,000-line order to xlsx, RTF and HTML beside PDF.
void benchOrders(const QString &folder, int runs,
                 const std::function<void(const QString &, double, double, const QString &, const QString &)> &report);
