#pragma once

#include "cli/cli_context.h"

namespace ecat::cli {

// import-legacy DIR [--workspace NEW | --into WORKSPACE [--rename | --skip]]: the old program's
// catalogs (its program folder, its Baza or its data folder) into a new workspace (NEW, or the
// global --workspace), or added to the workspace WORKSPACE, a catalog whose name it has already
// renamed or left out; without either answer such a clash refuses the add. Prints the report.
int commandImportLegacy(CliContext &context);

} // namespace ecat::cli
