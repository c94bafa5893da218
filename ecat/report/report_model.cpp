#include "report/report_model.h"

#include <cmath>

namespace ecat::report {

namespace {

// The sheet and its margin are each rounded to whole units, as the designer's rulers show them:
// 635 − 2 × 30 = 575 upright, 898 − 2 × 30 = 838 on its side.
double units(double mm) { return std::round(mm / 25.4 * kUnitsPerInch); }

constexpr double kA4ShortMm = 210;
constexpr double kA4LongMm = 297;

} // namespace

double PageSetup::pageWidth() const
{
    return units(orientation == Orientation::Portrait ? kA4ShortMm : kA4LongMm);
}

double PageSetup::pageHeight() const
{
    return units(orientation == Orientation::Portrait ? kA4LongMm : kA4ShortMm);
}

double PageSetup::contentWidth() const { return pageWidth() - 2 * units(marginMm); }

double PageSetup::contentHeight() const { return pageHeight() - 2 * units(marginMm); }

double PageSetup::margin() const { return units(marginMm); }

} // namespace ecat::report
