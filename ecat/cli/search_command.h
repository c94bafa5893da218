#pragma once

#include "cli/cli_context.h"

namespace ecat::cli {

// search CATALOG [--unmark] [--keep] CRITERION…: CRITERION is "parameter|operator|value" in the
// window's texts. Marks every tree row of the found items (every other mark removed first
// unless --keep) and prints the found rows (Child, name, designation) and their number; with
// --unmark removes every mark of the catalog instead, keeping the quantities.
int commandSearch(CliContext &context);

} // namespace ecat::cli
