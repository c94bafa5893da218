#pragma once

#include "cli/cli_context.h"

namespace ecat::cli {

// order CATALOG --out FILE [--format F] [--standard] [--columns NAME,…] [--title TEXT] [--header] [--yes]:
// forms the order of the marked items and writes the document; prints the files written.
int commandOrder(CliContext &context);

} // namespace ecat::cli
