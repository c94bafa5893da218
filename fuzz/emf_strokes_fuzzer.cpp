#include "metafile_strokes_input.h"
#include "picture/metafile_records.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using ecat::picture::readU32;

// Strokes over any input: a new file or an error. A new file keeps the original records before
// the end record byte for byte, passes the structure check and states its own size.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const ecat::fuzz::StrokeInput input = ecat::fuzz::splitStrokeInput(data, size);
    QString error;
    const QByteArray result = ecat::picture::addStrokesToEmf(input.file, input.natural, input.strokes, &error);
    if (result.isEmpty()) {
        if (error.isEmpty())
            std::abort();
        return 0;
    }
    if (!ecat::picture::checkEmfStructure(result, &error) || readU32(result, 48) != quint32(result.size()))
        std::abort();
    // The original file up to its end record is kept as it was (the header's counters aside).
    qsizetype at = 0;
    while (readU32(input.file, at) != ecat::picture::kEmrEof)
        at += readU32(input.file, at + 4);
    if (result.mid(58, at - 58) != input.file.mid(58, at - 58) || result.left(48) != input.file.left(48))
        std::abort();
    return 0;
}
