#pragma once

#include "cli/cli_context.h"

namespace ecat::cli {

// auto-positions CATALOG CHILD [--apply] [--replace] [--min-score S]
int commandAutoPositions(CliContext &context);

} // namespace ecat::cli
