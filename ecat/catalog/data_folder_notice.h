#pragma once

#include "resources/ui_text.h"

#include <QString>

namespace ecat::catalog {

// What reading Cat_Path.txt could not do quietly. A missing file is simply written anew; a file
// that exists but cannot be read, or a rewrite that fails, is told to the user.
struct DataFolderNotice {
    QString catPathFile;
    QString fallbackFolder;
    bool unreadable = false;  // the file exists but could not be read: the default folder is used
    QString rewriteError;     // the default folder could not be written back
    bool isEmpty() const { return !unreadable && rewriteError.isEmpty(); }
};

// The notice as a message in the interface's language; empty when there is nothing to tell.
QString dataFolderNoticeText(const DataFolderNotice &notice, resources::UiLanguage language);

} // namespace ecat::catalog
