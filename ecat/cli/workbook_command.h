#pragma once

#include "cli/cli_context.h"

namespace ecat::cli {

// workbook FILE [--sheet N]: prints a sheet (N from 1, or its name) from A1 to its last used cell.
int commandWorkbook(CliContext &context);

} // namespace ecat::cli
