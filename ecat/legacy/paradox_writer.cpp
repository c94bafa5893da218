/*
 * Creates a Paradox table through pxlib and fills it one record at a time. The constructor turns
 * the given fields into pxlib's field list, replaces any existing .DB file (and the .MB file when
 * a memo file is named), and sizes one record buffer as the sum of the field sizes. Each append
 * packs its values into that buffer at running offsets and hands it to the library. Close ends the
 * document once; later appends throw.
 */
#include "legacy/paradox_writer.h"

#include "legacy/code_page_1251.h"
#include "legacy/legacy_error.h"

#include <QDate>
#include <QFile>
#include <cstdlib>
#include <cstring>
#include "legacy/pxlib.h"

namespace ecat::legacy {

namespace {

// Dates are stored as a day count from this Julian day: a QDate whose toJulianDay() is 1721426 is
// written as 1.
constexpr qint64 kJulianDayOfDayZero = 1721425;

// Memory hooks for PX_new3 on the plain C heap, so the field list allocated below with calloc can
// be released by the library through release.
void *allocate(pxdoc_t *, size_t size, const char *) { return std::malloc(size); }
void *reallocate(pxdoc_t *, void *memory, size_t size, const char *) { return std::realloc(memory, size); }
void release(pxdoc_t *, void *memory) { std::free(memory); }
// Drops pxlib's error messages; each failure is caught from a negative return code and thrown as a
// LegacyError instead.
void quiet(pxdoc_t *, int, const char *, void *) {}

} // namespace

ParadoxWriter::ParadoxWriter(const QString &dbFile, const QList<Field> &fields, const QString &memoFile)
    : m_fields(fields), m_file(dbFile)
{
    m_doc = PX_new3(quiet, allocate, reallocate, release, nullptr);
    // The library takes the field list and frees it with the document.
    auto *list = static_cast<pxfield_t *>(std::calloc(size_t(fields.size()), sizeof(pxfield_t)));
    // Fields are laid end to end with no gaps, so the record size is the sum of the field sizes,
    // and append walks the same offsets.
    int recordSize = 0;
    for (int i = 0; i < fields.size(); ++i) {
        // Names pass through toLatin1, so any character outside Latin-1 in a field name is lost.
        list[i].px_fname = PX_strdup(m_doc, fields[i].name.toLatin1().constData());
        list[i].px_ftype = char(fields[i].type);
        list[i].px_flen = fields[i].size;
        list[i].px_fdc = 0;
        recordSize += fields[i].size;
    }
    // A file left under the same name is removed first, so the table is created from nothing.
    QFile::remove(dbFile);
    if (PX_create_file(m_doc, list, int(fields.size()), QFile::encodeName(dbFile).constData(), pxfFileTypNonIndexDB) < 0)
        throw LegacyError(bilingual("Не удалось создать %1", "Cannot create %1").arg(dbFile));
    if (!memoFile.isEmpty()) {
        QFile::remove(memoFile);
        if (PX_set_blob_file(m_doc, QFile::encodeName(memoFile).constData()) < 0)
            throw LegacyError(bilingual("Не удалось создать %1", "Cannot create %1").arg(memoFile));
    }
    // One buffer, reused by every append.
    m_record.resize(recordSize);
}

ParadoxWriter::~ParadoxWriter()
{
    close();
}

void ParadoxWriter::close()
{
    // The null check lets the destructor call close after an explicit close.
    if (!m_doc)
        return;
    PX_close(m_doc);
    PX_delete(m_doc);
    // Cleared, so append refuses any further records.
    m_doc = nullptr;
}

void ParadoxWriter::append(const QVariantList &values)
{
    if (!m_doc)
        throw LegacyError(bilingual("%1 закрыт", "%1 is closed").arg(m_file));
    char *record = m_record.data();
    // Zeroing the whole record first leaves every skipped field as all zero bytes, which the
    // format reads as null.
    std::memset(record, 0, size_t(m_record.size()));
    int offset = 0;
    for (int i = 0; i < m_fields.size(); ++i) {
        const Field &field = m_fields[i];
        char *data = record + offset;
        offset += field.size;
        // Missing trailing values count as nulls; values beyond the field list are ignored.
        const QVariant value = i < values.size() ? values[i] : QVariant();
        if (!value.isValid() || value.isNull())
            continue; // zero bytes are null
        switch (field.type) {
        case pxfAlpha: {
            // The text is cut to the field size in code page 1251 bytes and then terminated, so
            // the library sees a C string. A 12-byte text in a 10-byte field keeps its first 10
            // bytes.
            QByteArray bytes = toCp1251(value.toString()).left(field.size);
            bytes.append('\0');
            PX_put_data_alpha(m_doc, data, field.size, bytes.data());
            break;
        }
        case pxfLong:
        case pxfAutoInc:
            PX_put_data_long(m_doc, data, field.size, value.toInt());
            break;
        case pxfShort:
            // The int is narrowed to short, so a value outside the short range is not kept.
            PX_put_data_short(m_doc, data, field.size, short(value.toInt()));
            break;
        case pxfNumber:
        case pxfCurrency:
            PX_put_data_double(m_doc, data, field.size, value.toDouble());
            break;
        case pxfLogical:
            PX_put_data_byte(m_doc, data, field.size, value.toBool() ? 1 : 0);
            break;
        case pxfDate:
            PX_put_data_long(m_doc, data, field.size, int(value.toDate().toJulianDay() - kJulianDayOfDayZero));
            break;
        case pxfMemoBLOb:
        case pxfFmtMemoBLOb: {
            QByteArray bytes = toCp1251(value.toString());
            // A memo that cannot be stored throws before the record is put, so no partial record
            // is written.
            if (PX_put_data_blob(m_doc, data, field.size, bytes.data(), int(bytes.size())) < 0)
                throw LegacyError(bilingual("Не удалось записать memo в %1", "Cannot write a memo of %1").arg(m_file));
            break;
        }
        // Any other field type throws rather than leaving zeros that would read as null.
        default:
            throw LegacyError(bilingual("Поля типа %1 не записываются", "Field type %1 is not written").arg(field.type));
        }
    }
    if (PX_put_record(m_doc, record) < 0)
        throw LegacyError(bilingual("Не удалось записать запись в %1", "Cannot write a record of %1").arg(m_file));
}

} // namespace ecat::legacy
