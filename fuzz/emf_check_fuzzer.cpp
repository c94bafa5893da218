#include "picture/metafile_records.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using ecat::picture::readU32;

// Any input is accepted or refused with an error. An accepted file must be a chain of records
// inside the file that starts with the header and ends with the end record, as the converter
// will walk it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // No copy: a read past the input then lands outside libFuzzer's buffer and is caught.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QString error;
    if (!ecat::picture::checkEmfStructure(bytes, &error)) {
        if (error.isEmpty())
            std::abort();
        return 0;
    }
    if (readU32(bytes, 0) != ecat::picture::kEmrHeader)
        std::abort();
    qsizetype at = 0;
    quint32 last = 0;
    while (at < bytes.size() && last != ecat::picture::kEmrEof) {
        const quint32 recordSize = readU32(bytes, at + 4);
        if (at + 8 > bytes.size() || recordSize < 8 || qint64(recordSize) > bytes.size() - at)
            std::abort();
        last = readU32(bytes, at);
        at += recordSize;
    }
    if (last != ecat::picture::kEmrEof)
        std::abort();
    return 0;
}
