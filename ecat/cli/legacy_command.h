#pragma once

#include "cli/cli_context.h"

namespace ecat::cli {

// import-legacy DIR [--workspace NEW]: the old program's catalogs (its program folder, its Baza
// or its data folder) into a new workspace (NEW, or the global --workspace); prints the report.
int commandImportLegacy(CliContext &context);

} // namespace ecat::cli
