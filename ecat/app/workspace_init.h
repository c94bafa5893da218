#pragma once

#include <QString>

namespace ecat::app {

// Creates an empty workspace in the program folder: Baza/Cat_Path.txt, the workspace record,
// the catalog data folder with the register and the shared tables, the picture folder and the
// placeholder pictures. Applies whole or not at all; refuses a folder that already has a workspace.
// Throws StoreError with the reason.
void initWorkspace(const QString &programFolder);

} // namespace ecat::app
