#pragma once

#include "cli/cli_context.h"

namespace ecat::cli {

// publish-web CATALOG... --out DIR [--english]: the web edition; prints the folder, catalogs,
// tree rows, pictures, pages and bytes written.
int commandPublishWeb(CliContext &context);

} // namespace ecat::cli
