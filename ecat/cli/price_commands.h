#pragma once

#include "cli/cli_context.h"

namespace ecat::cli {

// price-type add CATALOG NAME | price-type delete CATALOG NAME: adds (prints the price and date
// columns) or deletes a price type.
int commandPriceType(CliContext &context);
// price-types CATALOG: one line per type: name, price column, date column.
int commandPriceTypes(CliContext &context);
// price-import CATALOG TYPE WORKBOOK: prints rows written, items not found, the journal.
int commandPriceImport(CliContext &context);
// price-export CATALOG TYPE WORKBOOK [--new-log]: prints rows written and the journal.
int commandPriceExport(CliContext &context);
// price-paste CATALOG TYPE [--english]: prints the number of current prices written.
int commandPricePaste(CliContext &context);

} // namespace ecat::cli
