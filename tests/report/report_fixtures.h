#pragma once

#include "report/report_model.h"

#include <QStringList>

// Small reports for the engine's tests.
namespace ecat::test {

// A band of the given least height with one text per entry, side by side from `left` in
// columns of `width` units.
report::Band textBand(const QStringList &texts, double height = 16, double left = 0, double width = 100,
                      Qt::Alignment alignment = Qt::AlignLeft);

// The page footer "Страница <n>" of the order reports.
report::Band pageFooter();

// A report of `details` bands "Строка <i>", each 20 units high, with a page header of column
// captions and the page footer.
report::Report orderLikeReport(int details, report::Orientation orientation = report::Orientation::Portrait);

// An order as the order document builds it, with band roles, column keys and typed values:
// a title, captions "Наименование", "Обозначение", "Заказ", "Цена", `details` lines
// "Строка <i>" / "ОБ-<i>" / quantity i / price "<i>,50", the total (sum of i × (i + 0.5)) under
// the designations, five white filler rows and the page footer.
report::Report keyedOrderReport(int details, report::Orientation orientation = report::Orientation::Portrait);

// A Python interpreter that has openpyxl, or empty.
QString pythonWithOpenpyxl();

// The output of a program run with `arguments`, empty when it cannot be run; `ok` tells
// whether it ran and ended with status 0.
QString runProgram(const QString &program, const QStringList &arguments, bool *ok = nullptr, int timeoutMs = 60000);

// The sizes of a PDF's pages in whole points, as "595x842", read with pdfinfo.
QStringList pdfPageSizes(const QString &pdf);

} // namespace ecat::test
