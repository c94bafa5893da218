/*
 * Fuzzes the reading of Cat_Path.txt. Each input becomes the whole file inside a temporary
 * workspace and is read back through readCatalogDataFolder. The result must be a single trimmed
 * line with no notice, and the file's bytes must be unchanged. Any breach aborts, so libFuzzer
 * reports the input.
 */
#include "catalog/workspace.h"
#include "platform/text_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Any Cat_Path.txt gives one line of text without line breaks, and a file that could be read is
// left as it was.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The folder, the paths and the Baza folder are made once per fuzzing process. If they cannot
    // be set up the run aborts, since no input could be judged without them.
    static QTemporaryDir folder;
    static const ecat::catalog::WorkspacePaths paths(folder.path());
    static const bool made = QDir().mkpath(paths.bazaFolder());
    if (!folder.isValid() || !made)
        std::abort();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    {
        QFile file(paths.catPathFile());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            std::abort();
    }
    ecat::catalog::DataFolderNotice notice;
    const QString folderRead = ecat::catalog::readCatalogDataFolder(paths, &notice);
    if (!notice.isEmpty() || folderRead.contains(QLatin1Char('\n')) || folderRead != folderRead.trimmed())
        std::abort();
    QFile again(paths.catPathFile());
    if (!again.open(QIODevice::ReadOnly) || again.readAll() != bytes)
        std::abort();
    return 0;
}
