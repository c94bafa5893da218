#pragma once

#include "cli/cli_context.h"

namespace ecat::cli {

// remove CATALOG CHILD --yes: deletes a row as the tree editor's delete does (the occurrence
// rule under a parent, the whole subtree of a top-level row). Without --yes the question's
// answer is Cancel: nothing is deleted.
int commandRemove(CliContext &context);
// move CATALOG CHILD --before CHILD: puts a row right before one of its siblings, as dragging does.
int commandMove(CliContext &context);

} // namespace ecat::cli
