#pragma once

#include <QString>

namespace ecat::catalog {

struct WorkspacePaths;

// Creates an empty workspace in the program folder: Baza/Cat_Path.txt, the workspace record,
// the catalog data folder with the register and the shared tables, the picture folder and the
// placeholder pictures. The workspace is built beside its place and moved in as the last step,
// so it is there whole or not at all, even when the program is killed; a leftover of a killed
// run is removed. Refuses a folder that already has a workspace. Throws StoreError.
void initWorkspace(const QString &programFolder);

// Makes the files of an empty workspace under `where`, recording `dataFolder` (where the data
// folder will be once the workspace is in place) in Cat_Path.txt and the workspace record.
void makeEmptyWorkspace(const WorkspacePaths &where, const QString &dataFolder);

} // namespace ecat::catalog
