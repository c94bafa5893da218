#pragma once

#include "publishing/branch_print.h"
#include "report/report_model.h"

#include <QImage>
#include <QSize>

namespace ecat::publishing {

// The most pixels the print's picture needs: its area on the page at 200 dots per inch.
QSize branchPicturePixels();

// The print as a report (A4 upright): with an illustration, a first page with the assembly's
// name, the picture (`picture`; a null image leaves its area empty) and its caption, and the
// parts list from the next page on; without one, the name and the list on one page. The list's
// column captions repeat on every page.
report::CompositeReport buildBranchPrintDocument(const BranchPrint &print, const QImage &picture);

} // namespace ecat::publishing
