/*
 * Declares the catalog-level commands; each takes the parsed context and returns the exit code.
 */
#pragma once

#include "cli/cli_context.h"

namespace ecat::cli {

int commandCatalogs(CliContext &context);
int commandNew(CliContext &context);
int commandVariant(CliContext &context);
int commandNorm(CliContext &context);
int commandDelete(CliContext &context);
int commandTree(CliContext &context);
int commandDetails(CliContext &context);

} // namespace ecat::cli
