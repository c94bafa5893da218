#include "legacy/paradox_table.h"

#include "legacy/code_page_1251.h"
#include "legacy/legacy_error.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QTime>
#include <algorithm>
#include <cstdlib>
#include "legacy/pxlib.h"

namespace ecat::legacy {

namespace {

constexpr qint64 kJulianDayOfDayZero = 1721425; // the day before 1 January of year 1

void *allocate(pxdoc_t *, size_t size, const char *) { return std::malloc(size); }
void *reallocate(pxdoc_t *, void *memory, size_t size, const char *) { return std::realloc(memory, size); }
void release(pxdoc_t *, void *memory) { std::free(memory); }
void collectError(pxdoc_t *, int, const char *message, void *data)
{
    auto *text = static_cast<QString *>(data);
    if (text && text->isEmpty() && message)
        *text = QString::fromLocal8Bit(message).trimmed();
}

bool isMemo(int type) { return type == pxfMemoBLOb || type == pxfFmtMemoBLOb; }
bool isBlob(int type) { return isMemo(type) || type == pxfBLOb || type == pxfOLE || type == pxfGraphic; }

} // namespace

ParadoxTable::ParadoxTable(const QString &dbFile, const QString &memoFile)
    : m_file(QFileInfo(dbFile).fileName()), m_libraryError(std::make_unique<QString>())
{
    {
        QFile file(dbFile);
        if (!file.open(QIODevice::ReadOnly))
            throw LegacyError(bilingual("%1: не открывается", "%1: cannot be opened").arg(m_file));
        const LegacyText problem = checkParadoxFile(file, &m_layout);
        if (!problem.isEmpty())
            throw LegacyError(bilingual("%1: %2", "%1: %2").arg(m_file).arg(problem));
    }
    bool hasMemo = false;
    for (const ParadoxLayout::Field &field : m_layout.fields)
        hasMemo = hasMemo || isBlob(field.type);
    if (hasMemo && !memoFile.isEmpty()) {
        QFile file(memoFile);
        if (!file.open(QIODevice::ReadOnly))
            throw LegacyError(bilingual("%1: не открывается", "%1: cannot be opened").arg(QFileInfo(memoFile).fileName()));
        const LegacyText problem = checkMemoFile(file);
        if (!problem.isEmpty())
            throw LegacyError(bilingual("%1: %2", "%1: %2").arg(QFileInfo(memoFile).fileName()).arg(problem));
        m_memoSize = file.size();
        m_memo = std::make_unique<QFile>(memoFile);
        if (!m_memo->open(QIODevice::ReadOnly))
            throw LegacyError(bilingual("%1: не открывается", "%1: cannot be opened").arg(QFileInfo(memoFile).fileName()));
    }

    m_doc.reset(PX_new3(collectError, allocate, reallocate, release, m_libraryError.get()));
    if (!m_doc)
        throw LegacyError(bilingual("%1: не хватает памяти", "%1: out of memory").arg(m_file));
    const QByteArray path = QFile::encodeName(dbFile);
    if (PX_open_file(m_doc.get(), path.constData()) < 0)
        throw LegacyError(bilingual("%1: %2", "%1: %2").arg(m_file, *m_libraryError));

    // The library's reading of the header must agree with ours.
    const pxhead_t *head = m_doc->px_head;
    if (!head || head->px_numfields != m_layout.fields.size() || head->px_recordsize != m_layout.recordSize
        || head->px_numrecords != m_layout.records)
        throw LegacyError(bilingual("%1: библиотека читает заголовок иначе", "%1: has a header the library reads otherwise").arg(m_file));
    for (int i = 0; i < head->px_numfields; ++i) {
        const pxfield_t *field = PX_get_field(m_doc.get(), i);
        if (!field || field->px_ftype != m_layout.fields[i].type || field->px_flen != m_layout.fields[i].size)
            throw LegacyError(bilingual("%1: библиотека читает заголовок иначе", "%1: has a header the library reads otherwise").arg(m_file));
        m_fields << Field{fromCp1251(QByteArray(field->px_fname ? field->px_fname : "")), field->px_ftype,
                          field->px_flen};
    }
    m_record.resize(m_layout.recordSize);
}

ParadoxTable::~ParadoxTable() = default;

void ParadoxTable::CloseDocument::operator()(px_doc *doc) const
{
    PX_close(doc);
    PX_delete(doc);
}

int ParadoxTable::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

LegacyText ParadoxTable::readMemo(const char *field, int size, QByteArray *bytes)
{
    const int leader = size - 10;
    const auto *tail = reinterpret_cast<const quint8 *>(field + leader);
    const auto le32 = [](const quint8 *p) { return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24); };
    const quint32 offset = le32(tail);
    const quint32 length = le32(tail + 4);
    if (length == 0)
        return {};
    if (length <= quint32(leader)) {
        *bytes = QByteArray(field, int(length));
        return {};
    }
    if (!m_memo)
        return bilingual("нужен memo-файл, а его нет", "needs the memo file, which is missing");
    const LegacyText problem = checkMemoReference(field, size, m_memoSize);
    if (!problem.isEmpty())
        return problem;
    const qint64 block = offset & 0xFFFFFF00u;
    const int entry = int(offset & 0xFF);
    quint8 head[12];
    if (!m_memo->seek(block) || m_memo->read(reinterpret_cast<char *>(head), 12) != 12)
        return bilingual("указывает за пределы memo-файла", "points outside the memo file");
    if (head[0] == 2) {
        // One memo in blocks of its own: a 9-byte header with its length, then the text.
        if (entry != 0xFF || le32(head + 3) != length || block + 9 + qint64(length) > m_memoSize)
            return bilingual("указывает на повреждённый блок memo-файла", "points to a damaged memo block");
        if (!m_memo->seek(block + 9))
            return bilingual("указывает за пределы memo-файла", "points outside the memo file");
        *bytes = m_memo->read(length);
    } else if (head[0] == 3) {
        // Small memos share a block: entry n of its table gives place and length in 16-byte units.
        quint8 slot[5];
        if (entry >= 64 || !m_memo->seek(block + 12 + entry * 5) || m_memo->read(reinterpret_cast<char *>(slot), 5) != 5)
            return bilingual("указывает на повреждённый блок memo-файла", "points to a damaged memo block");
        const qint64 start = block + qint64(slot[0]) * 16;
        if (slot[1] == 0 || quint32((int(slot[1]) - 1) * 16 + slot[4]) != length || start + qint64(length) > std::min(block + 4096, m_memoSize))
            return bilingual("указывает на повреждённый блок memo-файла", "points to a damaged memo block");
        if (!m_memo->seek(start))
            return bilingual("указывает за пределы memo-файла", "points outside the memo file");
        *bytes = m_memo->read(length);
    } else {
        return bilingual("указывает на блок memo-файла неизвестного вида", "points to a memo block of unknown kind");
    }
    if (bytes->size() != qint64(length))
        return bilingual("указывает за пределы memo-файла", "points outside the memo file");
    return {};
}

LegacyText ParadoxTable::failure(qint64 index, const LegacyText &what) const
{
    return bilingual("%1, запись %2: %3", "%1, record %2: %3").arg(m_file).arg(index + 1).arg(what);
}

void ParadoxTable::read(qint64 index, QVariantList &values)
{
    if (index < 0 || index >= m_layout.records)
        throw LegacyError(failure(index, bilingual("нет в таблице", "is not in the table")));
    m_libraryError->clear();
    char *record = m_record.data();
    if (!PX_get_record(m_doc.get(), int(index), record))
        throw LegacyError(failure(index, m_libraryError->isEmpty() ? bilingual("не читается", "cannot be read") : LegacyText{*m_libraryError, *m_libraryError}));

    values.resize(m_fields.size());
    int offset = 0;
    for (int i = 0; i < m_fields.size(); ++i) {
        const Field &field = m_fields[i];
        char *data = record + offset;
        offset += field.size;
        QVariant &value = values[i];
        value = QVariant();
        // A null fixed-size value is all zero bytes. The library cannot be asked: on 64-bit
        // systems it tests a long integer by reading eight bytes from a four-byte copy.
        if (field.type != pxfAlpha && !isBlob(field.type)) {
            bool zero = true;
            for (int b = 0; b < field.size && zero; ++b)
                zero = data[b] == 0;
            if (zero)
                continue;
        }
        switch (field.type) {
        case pxfAlpha: {
            // Text ends at its first zero byte; the library copies it, we decode it ourselves.
            int length = 0;
            while (length < field.size && data[length] != 0)
                ++length;
            if (length > 0)
                value = fromCp1251(data, length);
            break;
        }
        case pxfLong:
        case pxfAutoInc: {
            long number = 0;
            if (PX_get_data_long(m_doc.get(), data, field.size, &number) > 0)
                value = int(number);
            break;
        }
        case pxfShort: {
            short number = 0;
            if (PX_get_data_short(m_doc.get(), data, field.size, &number) > 0)
                value = int(number);
            break;
        }
        case pxfNumber:
        case pxfCurrency: {
            double number = 0;
            if (PX_get_data_double(m_doc.get(), data, field.size, &number) > 0)
                value = number;
            break;
        }
        case pxfLogical: {
            char flag = 0;
            if (PX_get_data_byte(m_doc.get(), data, field.size, &flag) > 0)
                value = flag != 0;
            break;
        }
        case pxfDate: {
            long days = 0;
            if (PX_get_data_long(m_doc.get(), data, field.size, &days) > 0 && days > 0)
                value = QDate::fromJulianDay(kJulianDayOfDayZero + days);
            break;
        }
        case pxfTime: {
            long ms = 0;
            if (PX_get_data_long(m_doc.get(), data, field.size, &ms) > 0 && ms >= 0 && ms < 86400000)
                value = QTime::fromMSecsSinceStartOfDay(int(ms));
            break;
        }
        case pxfTimestamp: {
            double ms = 0;
            if (PX_get_data_double(m_doc.get(), data, field.size, &ms) > 0 && ms > 0 && ms < 4e14) {
                const auto whole = qint64(ms);
                const QDate day = QDate::fromJulianDay(kJulianDayOfDayZero + whole / 86400000);
                value = QDateTime(day, QTime::fromMSecsSinceStartOfDay(int(whole % 86400000)));
            }
            break;
        }
        case pxfMemoBLOb:
        case pxfFmtMemoBLOb:
        case pxfBLOb:
        case pxfOLE:
        case pxfGraphic: {
            if (field.type == pxfGraphic)
                break; // no table of the catalog holds pictures in the memo file
            QByteArray bytes;
            const LegacyText problem = readMemo(data, field.size, &bytes);
            if (!problem.isEmpty())
                throw LegacyError(failure(index, bilingual("поле %1 %2", "field %1 %2").arg(field.name).arg(problem)));
            if (bytes.isEmpty())
                break;
            if (isMemo(field.type)) {
                while (bytes.endsWith('\0'))
                    bytes.chop(1);
                value = fromCp1251(bytes);
            } else {
                value = bytes;
            }
            break;
        }
        case pxfBytes: {
            value = QByteArray(data, field.size);
            break;
        }
        default:
            break;
        }
    }
}

} // namespace ecat::legacy
