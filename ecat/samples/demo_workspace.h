#pragma once

#include <QString>

namespace ecat::samples {

// Creates the demo workspace in the program folder: an empty workspace, three catalogs of a
// lorry and its engine with drawings, hotspots, characteristics, prices and LKN codes, the
// information pages and the industry-norm template. Refuses a folder that has a workspace;
// a failure leaves the folder as it was. Throws StoreError.
void createDemoWorkspace(const QString &programFolder);

} // namespace ecat::samples
