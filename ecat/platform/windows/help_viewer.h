#pragma once

#include <QUrl>

class QWidget;

namespace ecat::platform {

// Opens the help: a help file through the desktop's opener, the built-in manual in a window
// of its own. A failure of the opener is ignored.
void openHelp(const QUrl &location, QWidget *parent);

} // namespace ecat::platform
