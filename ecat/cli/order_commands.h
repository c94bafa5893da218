#pragma once

#include "cli/cli_context.h"

namespace ecat::cli {

// mark CATALOG CHILD [QTY]: marks a row for the order; QTY is stored as a typed quantity is.
int commandMark(CliContext &context);
// unmark CATALOG CHILD: removes a row's mark and its quantity.
int commandUnmark(CliContext &context);
// clear-order CATALOG: removes every mark and quantity of the catalog.
int commandClearOrder(CliContext &context);
// marked CATALOG: prints the number of marked rows.
int commandMarked(CliContext &context);

} // namespace ecat::cli
