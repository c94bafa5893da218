#pragma once

#include "report/report_model.h"

class QPainter;

namespace ecat::report {

// Draws a laid-out page on white paper. The painter's coordinates must be page units (callers
// scale it to their device), the origin at the sheet's top left corner.
void paintPage(QPainter &painter, const Page &page);

// The pixels a picture of shape `shape` is read at when it is fitted into `box` (page units) on
// a device finer than the pictures are printed (a PDF): about 200 dots per inch.
QSize printedPixels(const QRectF &box, QSize shape);

} // namespace ecat::report
