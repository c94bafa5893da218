#pragma once

#include "cli/cli_context.h"

namespace ecat::cli {

// add CATALOG (--under CHILD | --top) NAME DESIGNATION [--qty Q] [--en NAME DESIGNATION]:
// a new row saved as the item editor saves it; under a row, copied under every other
// occurrence of that row's item. Prints the new row's Child.
int commandAdd(CliContext &context);
// edit CATALOG CHILD [--name T] [--designation T] [--name-en T] [--designation-en T] [--qty Q]
// [--lkn L]: saves the item as the item editor does, the key change cascade included.
int commandEdit(CliContext &context);
// har CATALOG CHILD PARAMETER VALUE [--value-en V]: the item's value of a characteristic,
// given to the item first when it has none.
int commandHar(CliContext &context);
// har-new NAME UNIT [--en NAME]: a new characteristic in the dictionary.
int commandHarNew(CliContext &context);

} // namespace ecat::cli
