#include "metafile_strokes_input.h"
#include "picture/metafile_records.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using ecat::picture::readU32;

// Strokes over any input: a new file or an error. A new file passes the structure check (its
// header fields updated to the added records) and keeps the original records before the end
// record byte for byte.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const ecat::fuzz::StrokeInput input = ecat::fuzz::splitStrokeInput(data, size);
    QString error;
    const QByteArray result = ecat::picture::addStrokesToWmf(input.file, input.natural, input.strokes, &error);
    if (result.isEmpty()) {
        if (error.isEmpty())
            std::abort();
        return 0;
    }
    if (!ecat::picture::checkWmfStructure(result, &error))
        std::abort();
    const qsizetype header = readU32(input.file, 0) == ecat::picture::kWmfPlaceableKey ? 22 : 0;
    const qsizetype records = header + 18;
    if (result.left(header + 6) != input.file.left(header + 6))
        std::abort();
    qsizetype at = records;
    while (ecat::picture::readU16(input.file, at + 4) != 0)
        at += qsizetype(readU32(input.file, at)) * 2;
    if (result.mid(records, at - records) != input.file.mid(records, at - records))
        std::abort();
    return 0;
}
