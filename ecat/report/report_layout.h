#pragma once

#include "report/report_model.h"

namespace ecat::report {

// Lays the reports out on pages: the title once at the top of a report's first page, the page
// header on every page, the detail bands in order (a band that does not fit goes to the next
// page whole), the page footer at the foot of every page. Each report starts on a new page with
// its own page set-up; an empty report still gives one page.
Document layoutReport(const CompositeReport &composite);

} // namespace ecat::report
