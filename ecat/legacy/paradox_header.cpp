#include "legacy/paradox_header.h"

#include <QIODevice>
#include <QSet>

namespace ecat::legacy {

namespace {

constexpr int kHeaderSize = 0x58;     // the fixed part every data file begins with
constexpr int kDataHeaderSize = 0x20; // follows it in files of version 4 and later
constexpr int kBlockHeaderSize = 6;
constexpr int kMemoBlock = 4096;

int word(const QByteArray &b, int at) { return quint8(b[at]) | (quint8(b[at + 1]) << 8); }
qint64 longint(const QByteArray &b, int at) { return qint64(quint32(word(b, at)) | (quint32(word(b, at + 2)) << 16)); }
int shortint(const QByteArray &b, int at) { return qint16(quint16(word(b, at))); }

bool knownSize(int type, int size)
{
    switch (type) {
    case 0x01: return size >= 1 && size <= 255;         // alpha
    case 0x02: case 0x04: case 0x16: case 0x14: return size == 4; // date, long, autoincrement, time
    case 0x03: return size == 2;                          // short
    case 0x05: case 0x06: case 0x15: return size == 8;    // currency, number, timestamp
    case 0x09: return size == 1;                          // logical
    case 0x0C: case 0x0D: case 0x0E: case 0x0F: case 0x10: return size >= 10 && size <= 250; // memos and blobs
    case 0x17: return size == 17;                         // BCD
    case 0x18: return size >= 1 && size <= 255;           // bytes
    default: return false;
    }
}

LegacyText recordText(qint64 record) { return bilingual("запись %1", "record %1").arg(record); }

} // namespace

LegacyText checkParadoxFile(QIODevice &file, ParadoxLayout *layout)
{
    const qint64 fileSize = file.size();
    if (!file.seek(0))
        return bilingual("не читается", "cannot be read");
    const QByteArray head = file.read(kHeaderSize + kDataHeaderSize);
    if (head.size() < kHeaderSize)
        return bilingual("короче заголовка таблицы", "too short for a table header");

    ParadoxLayout l;
    l.recordSize = word(head, 0x00);
    l.headerSize = word(head, 0x02);
    const int fileType = quint8(head[0x04]);
    const int maxTableSize = quint8(head[0x05]);
    l.records = longint(head, 0x06);
    l.fileBlocks = word(head, 0x0C);
    const int firstBlock = word(head, 0x0E);
    const int numFields = shortint(head, 0x21);
    const int version = quint8(head[0x39]);
    // A table of version 4 or later keeps its password word in the data header, marked by
    // 0xFF00FF00 in the first one. pxlib decrypts such tables block by block, which a forged header
    // turns into minutes of work: the old program's tables have no password, so they are refused.
    const quint32 encryption1 = quint32(longint(head, 0x25));
    const quint32 encryption = encryption1 == 0xFF00FF00u && version >= 5 && head.size() >= kHeaderSize + 8
        ? quint32(longint(head, kHeaderSize + 4))
        : encryption1;

    if (fileType != 0 && fileType != 2)
        return bilingual("не таблица данных (тип файла %1)", "is not a data table (file type %1)").arg(fileType);
    if (encryption != 0)
        return bilingual("защищена паролем", "is protected by a password");
    if (maxTableSize < 1 || maxTableSize > 32)
        return bilingual("недопустимый размер блока", "has an invalid block size");
    l.blockSize = maxTableSize * 1024;
    const int fieldInfoAt = kHeaderSize + (version >= 5 ? kDataHeaderSize : 0);
    if (numFields < 1 || numFields > 255)
        return bilingual("недопустимое число полей (%1)", "has an invalid number of fields (%1)").arg(numFields);
    if (l.headerSize < fieldInfoAt + 2 * numFields || l.headerSize > fileSize)
        return bilingual("размер заголовка (%1) не согласуется с файлом", "has a header size (%1) that does not fit the file").arg(l.headerSize);
    if (l.recordSize < 1 || l.recordSize > l.blockSize - kBlockHeaderSize)
        return bilingual("недопустимый размер записи (%1)", "has an invalid record size (%1)").arg(l.recordSize);

    if (!file.seek(fieldInfoAt))
        return bilingual("не читается", "cannot be read");
    const QByteArray info = file.read(2 * numFields);
    if (info.size() != 2 * numFields)
        return bilingual("заголовок обрезан", "has a header cut short");
    int sum = 0;
    for (int i = 0; i < numFields; ++i) {
        const ParadoxLayout::Field field{quint8(info[2 * i]), quint8(info[2 * i + 1])};
        if (!knownSize(field.type, field.size))
            return bilingual("поле %1 неизвестного типа или размера", "has field %1 of an unknown type or size").arg(i + 1);
        sum += field.size;
        l.fields << field;
    }
    if (sum != l.recordSize)
        return bilingual("поля не складываются в размер записи", "has fields that do not add up to its record size");

    // The records lie in a chain of blocks from the first block on; every block of it must be in
    // the file, come once and hold no more records than it has room for.
    const int perBlock = (l.blockSize - kBlockHeaderSize) / l.recordSize;
    qint64 counted = 0;
    QSet<int> seen;
    // The whole chain is walked, as the library walks it when it opens the file: a chain that
    // loops or leaves the file would keep it reading forever or outside the file.
    for (int block = firstBlock; block != 0;) {
        if (block > l.fileBlocks || seen.contains(block))
            return bilingual("цепочка блоков разорвана: %1", "has a broken chain of blocks at %1").arg(recordText(counted + 1));
        seen.insert(block);
        const qint64 at = l.headerSize + qint64(block - 1) * l.blockSize;
        if (at + l.blockSize > fileSize)
            return bilingual("файл обрезан: %1 в нём нет", "is cut short: %1 is not in the file").arg(recordText(counted + 1));
        if (!file.seek(at))
            return bilingual("не читается", "cannot be read");
        const QByteArray blockHead = file.read(kBlockHeaderSize);
        if (blockHead.size() != kBlockHeaderSize)
            return bilingual("файл обрезан: %1 в нём нет", "is cut short: %1 is not in the file").arg(recordText(counted + 1));
        const int addDataSize = shortint(blockHead, 4);
        if (addDataSize < -l.recordSize || addDataSize % l.recordSize != 0
            || addDataSize / l.recordSize + 1 > perBlock)
            return bilingual("повреждён блок: %1", "has a damaged block at %1").arg(recordText(counted + 1));
        counted += addDataSize / l.recordSize + 1;
        block = word(blockHead, 0);
    }
    if (counted < l.records)
        return bilingual("заявлено записей: %1, а есть %2: %3 в файле нет", "claims %1 records but holds %2: %3 is not in the file")
            .arg(l.records)
            .arg(counted)
            .arg(recordText(counted + 1));
    if (counted > l.records)
        return bilingual("записей больше, чем заявлено в заголовке", "holds more records than its header claims");
    if (layout)
        *layout = l;
    return {};
}

LegacyText checkMemoFile(QIODevice &file)
{
    const qint64 size = file.size();
    // The last block may be cut to its data (pxlib writes it so); each memo is checked on reading.
    if (size < kMemoBlock)
        return bilingual("короче заголовка memo-файла", "is shorter than a memo file header");
    if (!file.seek(0))
        return bilingual("не читается", "cannot be read");
    const QByteArray head = file.read(3);
    if (head.size() != 3 || head[0] != 0)
        return bilingual("нет заголовка memo-файла", "has no memo file header");
    return {};
}

LegacyText checkMemoReference(const char *field, int size, qint64 memoFileSize)
{
    if (size < 10)
        return bilingual("memo-поле слишком мало", "memo field too small");
    const auto *tail = reinterpret_cast<const quint8 *>(field + size - 10);
    const quint32 offset = quint32(tail[0]) | (quint32(tail[1]) << 8) | (quint32(tail[2]) << 16) | (quint32(tail[3]) << 24);
    const quint32 length = quint32(tail[4]) | (quint32(tail[5]) << 8) | (quint32(tail[6]) << 16) | (quint32(tail[7]) << 24);
    if (length == 0 || length <= quint32(size - 10))
        return {}; // empty, or held in the record
    const qint64 block = offset & 0xFFFFFF00u;
    if (block == 0 || block + 12 > memoFileSize || qint64(length) > memoFileSize)
        return bilingual("указывает за пределы memo-файла", "points outside the memo file");
    // 0xFF: one memo in blocks of its own, its data after a 9-byte block header.
    if ((offset & 0xFF) == 0xFF && block + 9 + qint64(length) > memoFileSize)
        return bilingual("указывает за пределы memo-файла", "points outside the memo file");
    return {};
}

} // namespace ecat::legacy
