#pragma once

#include "legacy/legacy_text.h"

#include <QByteArray>
#include <QList>
#include <QString>

class QIODevice;

namespace ecat::legacy {

// What the header of a Paradox data file (.DB) says, checked against the file itself before the
// library is given the file: its fields, its blocks and its records must fit in what is there.
struct ParadoxLayout {
    int recordSize = 0;
    int headerSize = 0;
    int blockSize = 0;
    int fileBlocks = 0;
    qint64 records = 0;
    struct Field {
        int type = 0;
        int size = 0;
    };
    QList<Field> fields;
};

// Reads and checks the header and the headers of the data blocks the records are chained
// through. Returns an empty text and fills `layout` when the file is sound, otherwise what is
// wrong, naming the first record that is not there whole ("record 12") when the header claims
// more records than the file holds.
LegacyText checkParadoxFile(QIODevice &file, ParadoxLayout *layout);

// Checks a memo (.MB) file's size and first block before the library opens it.
LegacyText checkMemoFile(QIODevice &file);

// Where a memo field of a record points in the memo file; an empty text when the value is held in
// the record itself or lies within `memoFileSize` bytes.
LegacyText checkMemoReference(const char *field, int size, qint64 memoFileSize);

} // namespace ecat::legacy
