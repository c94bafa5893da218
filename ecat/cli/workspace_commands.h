/*
 * Declares the init and demo commands, each returning an exit code.
 */
#pragma once

#include "cli/cli_context.h"

namespace ecat::cli {

int commandInit(CliContext &context);

} // namespace ecat::cli

namespace ecat::cli {
int commandDemo(CliContext &context);
}
