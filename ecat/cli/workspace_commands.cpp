/*
 * Two commands that prepare a workspace and take no arguments: init hands the workspace to
 * initWorkspace, and demo hands it to createDemoWorkspace.
 */
#include "cli/workspace_commands.h"

#include "catalog/workspace_init.h"

namespace ecat::cli {

int commandInit(CliContext &context)
{
    // Any argument is a usage error.
    if (!context.arguments.isEmpty())
        throw UsageError(QStringLiteral("init takes no arguments"));
    catalog::initWorkspace(context.workspace);
    return 0;
}

} // namespace ecat::cli

#include "samples/demo_workspace.h"

namespace ecat::cli {

int commandDemo(CliContext &context)
{
    if (!context.arguments.isEmpty())
        throw UsageError(QStringLiteral("demo takes no arguments"));
    samples::createDemoWorkspace(context.workspace);
    return 0;
}

} // namespace ecat::cli
