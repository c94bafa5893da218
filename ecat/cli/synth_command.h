#pragma once

#include "cli/cli_context.h"

namespace ecat::cli {

// synth --rows N [--pictures M]: adds a generated catalog for benchmarks; prints its tree table.
int commandSynth(CliContext &context);

} // namespace ecat::cli
