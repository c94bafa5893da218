#pragma once

#include "cli/cli_context.h"

namespace ecat::cli {

// copy-branch SOURCE CHILD TARGET [--under CHILD]: copies a row with its branch, picture links
// and hotspots into another catalog, under a row or at the top level; prints the new Child of
// the copied root.
int commandCopyBranch(CliContext &context);

} // namespace ecat::cli
