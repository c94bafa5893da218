#pragma once

#include "cli/cli_context.h"

namespace ecat::cli {

// fnn-import / lkn-import CATALOG WORKBOOK: prints rows matched, invalid rows, unknown items and
// the journal written beside the workbook.
int commandFnnImport(CliContext &context);
int commandLknImport(CliContext &context);
// fnn-export / lkn-export CATALOG WORKBOOK [--new-log]: prints rows written and the journal.
int commandFnnExport(CliContext &context);
int commandLknExport(CliContext &context);

} // namespace ecat::cli
