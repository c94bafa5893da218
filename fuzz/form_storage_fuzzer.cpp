#include "platform/form_storage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Any form-storage file gives six toggles; saving over it and loading again gives them back.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir root;
    static int round = 0;
    if (!root.isValid())
        std::abort();
    // A fresh folder each time: the settings cache never sees an earlier file of the same name.
    const QString folder = root.filePath(QString::number(++round));
    ecat::platform::FormStorage storage(folder);
    {
        QFile file(storage.filePath());
        const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            std::abort();
    }
    ecat::platform::ViewToggles toggles = storage.load();
    toggles.descriptionMenu = !toggles.descriptionMenu;
    toggles.externalViewButton = !toggles.externalViewButton;
    storage.save(toggles);
    if (ecat::platform::FormStorage(folder).load() != toggles)
        std::abort();
    QDir(folder).removeRecursively();
    return 0;
}
