#pragma once

#include "cli/cli_context.h"

namespace ecat::cli {

// picture FILE [--out PNG] [--max N]: prints the format and the natural width and height of a
// picture file; with --out renders it at its natural size, at most N pixels on the longer side.
int commandPicture(CliContext &context);

} // namespace ecat::cli
