#pragma once

#include "report/report_model.h"

class QPrinter;

namespace ecat::report {

// Prints the pages of `document` (within the printer's page range, when one is chosen), each
// in its own orientation, at the same size as on the sheet the layout counted with.
// False when the printer refuses a page.
bool printDocument(const Document &document, QPrinter &printer);

} // namespace ecat::report
