#pragma once

#include "cli/cli_context.h"

namespace ecat::cli {

// import-text CATALOG FILE [--under CHILD] [--pictures DIR] [--report]: appends a listing's
// groups and parts to the catalog's tree; picture n is the first file of DIR whose stem is n;
// --report appends the report to ReportImport.txt in the workspace. Prints the number of rows
// added, then each line of the picture steps.
int commandImportText(CliContext &context);

} // namespace ecat::cli
