#pragma once

#include "report/report_model.h"

class QPainter;

namespace ecat::report {

// Draws a laid-out page on white paper. The painter's coordinates must be page units (callers
// scale it to their device), the origin at the sheet's top left corner.
void paintPage(QPainter &painter, const Page &page);

} // namespace ecat::report
