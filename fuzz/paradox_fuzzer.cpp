#include "legacy/legacy_error.h"
#include "legacy/paradox_table.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// An old table (its .DB file, then after the marker "MB!" its memo file) is read whole or refused
// with a LegacyError; pxlib and our checks must not read outside what they were given.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/paradox_fuzzer-XXXXXX"));
    if (!folder.isValid())
        std::abort();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype marker = bytes.indexOf("MB!");
    const QByteArray table = marker < 0 ? bytes : bytes.left(marker);
    const QByteArray memo = marker < 0 ? QByteArray() : bytes.mid(marker + 3);
    const QString db = folder.filePath(QStringLiteral("T.DB"));
    const QString mb = folder.filePath(QStringLiteral("T.MB"));
    for (const auto &[path, content] : {std::pair{db, table}, std::pair{mb, memo}}) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
            std::abort();
    }
    try {
        ecat::legacy::ParadoxTable reader(db, memo.isEmpty() ? QString() : mb);
        QVariantList row;
        for (qint64 i = 0; i < reader.recordCount(); ++i)
            reader.read(i, row);
    } catch (const ecat::legacy::LegacyError &) {
    }
    return 0;
}
