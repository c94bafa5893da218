#include "picture/metafile_records.h"

#include "picture/metafile_record_bytes.h"

namespace ecat::picture {

using namespace record_bytes;

bool checkEmfStructure(const QByteArray &data, QString *error)
{
    if (data.size() < 88 || readU32(data, 0) != kEmrHeader || readU32(data, 40) != kEmfSignature) {
        setError(error, QStringLiteral("not an EMF file"));
        return false;
    }
    // The header record must hold the header's fields: they are read and, for strokes, rewritten.
    if (readU32(data, 4) < 88) {
        setError(error, QStringLiteral("damaged EMF header"));
        return false;
    }
    qsizetype at = 0;
    quint32 last = 0;
    while (at < data.size()) {
        if (at + 8 > data.size()) {
            setError(error, QStringLiteral("truncated EMF record"));
            return false;
        }
        const quint32 type = readU32(data, at);
        const quint32 size = readU32(data, at + 4);
        if (size < 8 || size % 4 != 0 || qint64(size) > data.size() - at || (at == 0 && type != kEmrHeader)) {
            setError(error, QStringLiteral("damaged EMF record"));
            return false;
        }
        last = type;
        at += size;
        if (type == kEmrEof)
            break;
    }
    if (last != kEmrEof) {
        setError(error, QStringLiteral("EMF file without its end record"));
        return false;
    }
    return true;
}

bool checkWmfStructure(const QByteArray &data, QString *error)
{
    const qsizetype header = wmfHeaderOffset(data);
    if (data.size() < header + 18 || readU16(data, header + 2) != 9) {
        setError(error, QStringLiteral("not a WMF file"));
        return false;
    }
    if (header) {
        const qint16 left = qint16(readU16(data, 6)), top = qint16(readU16(data, 8));
        const qint16 right = qint16(readU16(data, 10)), bottom = qint16(readU16(data, 12));
        if (right <= left || bottom <= top || readU16(data, 14) == 0) {
            setError(error, QStringLiteral("damaged WMF header"));
            return false;
        }
    }
    // The WMF library sizes its buffers by these fields, so none may claim more than the file
    // holds: the whole size and the largest record in words here, the number of objects (each
    // needs a record that creates it) after the records are counted.
    const qint64 fileWords = (data.size() - header) / 2;
    const quint32 sizeWords = readU32(data, header + 6);
    const quint16 objects = readU16(data, header + 10);
    const quint32 largestRecord = readU32(data, header + 12);
    // Some writers count the placeable header's 11 words in the size too.
    const bool countsPlaceable = header && sizeWords == fileWords + header / 2;
    if ((sizeWords > fileWords && !countsPlaceable) || largestRecord < 3 || largestRecord > fileWords) {
        setError(error, QStringLiteral("WMF header claims more than the file holds"));
        return false;
    }
    qsizetype at = header + 18;
    qint64 records = 0;
    bool ended = false;
    while (at < data.size()) {
        if (at + 6 > data.size())
            break;
        const quint32 words = readU32(data, at);
        const quint16 function = readU16(data, at + 4);
        if (words < 3 || qint64(words) * 2 > data.size() - at || words > largestRecord) {
            setError(error, QStringLiteral("damaged WMF record"));
            return false;
        }
        ++records;
        at += qsizetype(words) * 2;
        if (function == MetaEof) {
            ended = true;
            break;
        }
    }
    if (!ended) {
        setError(error, QStringLiteral("WMF file without its end record"));
        return false;
    }
    if (objects > records) {
        setError(error, QStringLiteral("WMF header claims more objects than the file has records"));
        return false;
    }
    return true;
}

} // namespace ecat::picture
