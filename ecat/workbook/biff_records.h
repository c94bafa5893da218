#pragma once

#include "workbook/workbook_error.h"

#include <QByteArray>
#include <QByteArrayView>
#include <cstring>

// The record layer shared by the xls readers of every Excel version: little-endian fields and a
// walk over records (type, length, data) that never reads past the stream.
namespace ecat::workbook::biff {

inline quint16 u16(QByteArrayView d, qsizetype at)
{
    return quint16(uchar(d[at]) | (uchar(d[at + 1]) << 8));
}

inline quint32 u32(QByteArrayView d, qsizetype at)
{
    return quint32(u16(d, at)) | (quint32(u16(d, at + 2)) << 16);
}

inline double f64(QByteArrayView d, qsizetype at)
{
    const quint64 bits = quint64(u32(d, at)) | (quint64(u32(d, at + 4)) << 32);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// An RK number: a 30-bit integer or the high bits of a double, optionally divided by 100.
inline double rkValue(quint32 rk)
{
    double value;
    if (rk & 2) {
        value = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 1) ? value / 100 : value;
}

[[noreturn]] inline void damaged(const QString &what)
{
    throw WorkbookError(QStringLiteral("the workbook stream is damaged: %1").arg(what));
}

struct Record {
    quint16 type = 0;
    QByteArrayView data;
};

inline void need(const Record &record, qsizetype size, const char *name)
{
    if (record.data.size() < size)
        damaged(QStringLiteral("a %1 record is too short").arg(QLatin1String(name)));
}

// Walks the records of a stream from an offset.
class Records {
public:
    Records(const QByteArray &stream, qint64 offset) : m_stream(stream), m_pos(offset) {}
    // False at the end of the stream.
    bool next(Record &record)
    {
        if (m_pos < 0 || m_pos + 4 > m_stream.size())
            return false;
        const QByteArrayView head(m_stream.constData() + m_pos, 4);
        const quint16 length = u16(head, 2);
        if (m_pos + 4 + length > m_stream.size())
            damaged(QStringLiteral("a record runs past the end"));
        record.type = u16(head, 0);
        record.data = QByteArrayView(m_stream.constData() + m_pos + 4, length);
        m_pos += 4 + length;
        return true;
    }
    // The type of the next record without taking it; 0 at the end.
    quint16 peekType() const
    {
        return m_pos >= 0 && m_pos + 4 <= m_stream.size() ? u16(QByteArrayView(m_stream.constData() + m_pos, 2), 0) : 0;
    }
    // Where the next record starts.
    qint64 position() const { return m_pos; }

private:
    const QByteArray &m_stream;
    qint64 m_pos;
};

} // namespace ecat::workbook::biff
