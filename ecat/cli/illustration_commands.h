#pragma once

#include "cli/cli_context.h"

namespace ecat::cli {

// attach CATALOG CHILD FILE [--kind R|G|U] [--replace]: attaches an illustration, external-view
// or installation-site picture to a row; prints the picture number.
int commandAttach(CliContext &context);
// position CATALOG CHILD ITEM X1 Y1 X2 Y2 [--type designation|number] [--yes]: adds a position
// for row ITEM on the illustration of row CHILD.
int commandPosition(CliContext &context);
// burn CATALOG CHILD: writes the illustration's copy with its positions burnt in.
int commandBurn(CliContext &context);

} // namespace ecat::cli
