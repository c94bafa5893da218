#pragma once

#include "cli/cli_context.h"

namespace ecat::cli {

// paper CATALOG --out FILE [--format F] [--title TEXT] --columns NAME,… [--landscape]
//       [--no-contents] [--no-index]
int commandPaper(CliContext &context);

} // namespace ecat::cli
