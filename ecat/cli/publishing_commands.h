#pragma once

#include "cli/cli_context.h"

namespace ecat::cli {

// publish CATALOG… [--english] [--replace] [--strict]: the electronic edition.
int commandPublish(CliContext &context);
// check-pictures --yes: the illustration check and clean-up.
int commandCheckPictures(CliContext &context);
// check CATALOG…: the catalog check; exit 1 when a finding is an error.
int commandCheck(CliContext &context);

} // namespace ecat::cli
