#pragma once

#include "cli/cli_context.h"

namespace ecat::cli {

// branch-print CATALOG CHILD --out FILE: the print of one assembly (its drawing with the
// callouts, its parts by position) as PDF; prints the file written.
int commandBranchPrint(CliContext &context);

} // namespace ecat::cli
