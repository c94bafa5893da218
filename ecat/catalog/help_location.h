#pragma once

#include <QUrl>

namespace ecat::catalog {

struct WorkspacePaths;

// The help to open: "help.chm" of the program folder when present, otherwise the manual
// that ships inside the program.
QUrl helpLocation(const WorkspacePaths &paths);
inline const QUrl kBuiltInManual{QStringLiteral("qrc:/help/manual.html")};

} // namespace ecat::catalog
