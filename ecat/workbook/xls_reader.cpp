/*
 * Reads the BIFF5 and BIFF8 workbook streams of xls files. A constructor either pulls the workbook
 * stream out of a compound file or takes a bare stream. readGlobals then walks the globals
 * substream from offset 0 up to its EOF, keeping the code page, date system, number formats, the
 * format id of each XF, the shared strings, and where each sheet starts. readSheet later seeks to
 * a sheet's offset and turns its cell records into grid cells through that state, so readGlobals
 * must run first, as both constructors make it. Segments reads strings that spill over into
 * CONTINUE records.
 */
#include "workbook/xls_reader.h"

#include "workbook/biff_records.h"
#include "workbook/code_pages.h"
#include "workbook/gsf_container.h"
#include "workbook/workbook_error.h"

namespace ecat::workbook {

namespace {

using namespace biff;

enum RecordType : quint16 {
    BOF = 0x0809,
    EOF_ = 0x000A,
    FILEPASS = 0x002F,
    CODEPAGE = 0x0042,
    DATEMODE = 0x0022,
    FORMAT = 0x041E,
    XF = 0x00E0,
    SST = 0x00FC,
    CONTINUE = 0x003C,
    BOUNDSHEET = 0x0085,
    NUMBER = 0x0203,
    RK = 0x027E,
    MULRK = 0x00BD,
    LABELSST = 0x00FD,
    LABEL = 0x0204,
    RSTRING = 0x00D6,
    BOOLERR = 0x0205,
    FORMULA = 0x0006,
    STRING = 0x0207,
};

const QString askForOther = QStringLiteral("save it as xlsx, ods or xls and try again");

// Reads across a record and the CONTINUE records after it. A string's characters that go on in
// a CONTINUE record start there with a new flag byte telling their width.
class Segments {
public:
    explicit Segments(QList<QByteArrayView> segments) : m_segments(std::move(segments)) {}
    bool atEnd()
    {
        // Exhausted and empty segments are stepped over, so a read never starts at the end of a
        // segment.
        while (m_index < m_segments.size() && m_pos >= m_segments[m_index].size()) {
            ++m_index;
            m_pos = 0;
        }
        return m_index >= m_segments.size();
    }
    quint8 byte()
    {
        if (atEnd())
            damaged(QStringLiteral("a string runs past its record"));
        return quint8(m_segments[m_index][m_pos++]);
    }
    // lo is read in its own statement so that the two byte() calls happen in a fixed order; within
    // one expression they would be unsequenced.
    quint16 word() { const quint8 lo = byte(); return quint16(lo | (byte() << 8)); }
    quint32 dword() { const quint16 lo = word(); return quint32(lo) | (quint32(word()) << 16); }
    void skip(qint64 n)
    {
        while (n > 0) {
            if (atEnd())
                damaged(QStringLiteral("a string runs past its record"));
            // Skipping crosses segment boundaries freely; unlike characters, it reads no flag byte
            // at the start of a continuation.
            const qint64 take = std::min<qint64>(n, m_segments[m_index].size() - m_pos);
            m_pos += take;
            n -= take;
        }
    }
    QString characters(qint64 count, bool wide)
    {
        QString text;
        // The count comes from the file, so the reservation is capped; a false count costs no more
        // memory than the text actually read.
        text.reserve(qsizetype(std::min<qint64>(count, 65535)));
        while (count > 0) {
            // On moving into the next segment, that segment's first byte resets the width, with
            // bit 0 meaning two bytes per character. Example: for 5 one-byte characters with only
            // 3 in the record, the continuation needs 1 flag byte plus 2 bytes, or 1 plus 4 if its
            // flag is 1.
            if (m_index >= m_segments.size() || m_pos >= m_segments[m_index].size()) {
                if (++m_index >= m_segments.size() || m_segments[m_index].isEmpty())
                    damaged(QStringLiteral("a string runs past its record"));
                m_pos = 0;
                wide = m_segments[m_index][m_pos++] & 1;
            }
            const QByteArrayView s = m_segments[m_index];
            const qint64 available = (s.size() - m_pos) / (wide ? 2 : 1);
            // This is zero only when a wide read has a single byte left in the segment, because
            // exhausted segments are handled above.
            if (available == 0)
                damaged(QStringLiteral("a string is cut in the middle of a character"));
            const qint64 take = std::min(available, count);
            for (qint64 i = 0; i < take; ++i) {
                if (wide) {
                    text += QChar(char16_t(u16(s, m_pos)));
                    m_pos += 2;
                } else {
                    text += QChar(uchar(s[m_pos++]));
                }
            }
            count -= take;
        }
        return text;
    }
    // An XLUnicodeRichExtendedString: length, flags, optional run and extension sizes, characters,
    // then the runs and extension, which are skipped.
    QString richString(bool shortLength = false)
    {
        const quint16 length = shortLength ? byte() : word();
        const quint8 flags = byte();
        // Example: flags 0x0D give wide characters, a run count and an extension size; with 2 runs
        // and an extension of 10, 8 + 10 = 18 bytes are skipped after the characters.
        const quint16 runs = (flags & 0x08) ? word() : 0;
        const quint32 extension = (flags & 0x04) ? dword() : 0;
        QString text = characters(length, flags & 0x01);
        skip(qint64(runs) * 4 + extension);
        return text;
    }

private:
    QList<QByteArrayView> m_segments;
    qsizetype m_index = 0;
    qsizetype m_pos = 0;
};

QByteArray workbookStream(const QByteArray &fileBytes)
{
    const GsfContainer ole(fileBytes, GsfContainer::Kind::Ole2);
    const QStringList names = ole.topLevelNames();
    // Encryption is checked across all top-level names before any stream is read. After that,
    // "Workbook" is preferred over "Book", each matched without regard to case.
    for (const QString &name : names) {
        if (name == QLatin1String("EncryptionInfo") || name == QLatin1String("EncryptedPackage"))
            throw WorkbookError(QStringLiteral("the workbook is encrypted (protected by a password); save it without a password"));
    }
    for (const char *wanted : {"Workbook", "Book"}) {
        for (const QString &name : names) {
            if (name.compare(QLatin1String(wanted), Qt::CaseInsensitive) == 0)
                return ole.read(name, maxPartBytes);
        }
    }
    throw WorkbookError(QStringLiteral("the compound file holds no workbook stream (is it an Excel file?)"));
}

} // namespace

XlsReader::XlsReader(const QByteArray &fileBytes) : m_stream(workbookStream(fileBytes))
{
    readGlobals();
}

XlsReader::XlsReader(const QByteArray &stream, FromStream) : m_stream(stream)
{
    readGlobals();
}

XlsReader XlsReader::fromWorkbookStream(const QByteArray &stream)
{
    return XlsReader(stream, FromStream{});
}

QString XlsReader::byteString(QByteArrayView bytes) const
{
    return decodeCodePage(bytes, m_codePage);
}

void XlsReader::readGlobals()
{
    Records records(m_stream, 0);
    Record record;
    if (!records.next(record))
        damaged(QStringLiteral("it is empty"));
    // The first record is tested for the older BOF types before the BOF check, so such files get a
    // message naming their age rather than being called damaged.
    if (record.type == 0x0009 || record.type == 0x0209 || record.type == 0x0409)
        throw WorkbookError(QStringLiteral("this is an old Excel 2–4 workbook, which is not read; ") + askForOther);
    if (record.type != BOF || record.data.size() < 4)
        damaged(QStringLiteral("it does not start with a BOF record"));
    const quint16 version = u16(record.data, 0);
    // Only these two versions are read; any other appears as four hex digits in the message, so
    // 0x0400 reads as BIFF 0400.
    if (version == 0x0600)
        m_biff8 = true;
    else if (version == 0x0500)
        m_biff8 = false;
    else
        throw WorkbookError(QStringLiteral("this Excel version (BIFF %1) is not read; ").arg(version, 4, 16, QLatin1Char('0')) + askForOther);

    bool ended = false;
    // Records are taken up to the globals EOF; the sheet substreams after it are left for
    // readSheet.
    while (!ended && records.next(record)) {
        switch (record.type) {
        case EOF_:
            ended = true;
            break;
        case FILEPASS:
            throw WorkbookError(QStringLiteral("the workbook is encrypted (protected by a password); save it without a password"));
        case CODEPAGE:
            need(record, 2, "CODEPAGE");
            // Only strings decoded after this record use the new code page; any decoded before it
            // used the default 1252.
            m_codePage = u16(record.data, 0);
            break;
        case DATEMODE:
            need(record, 2, "DATEMODE");
            m_date1904 = u16(record.data, 0) == 1;
            break;
        case FORMAT: {
            need(record, 3, "FORMAT");
            const int id = u16(record.data, 0);
            QString code;
            // In BIFF8 the format text is a rich string after the 2-byte id; in BIFF5 a byte
            // length at offset 2 precedes the code-page bytes.
            if (m_biff8) {
                Segments s({record.data.sliced(2)});
                code = s.richString();
            } else {
                const int length = uchar(record.data[2]);
                need(record, 3 + length, "FORMAT");
                code = byteString(record.data.sliced(3, length));
            }
            // A later FORMAT with the same id replaces the earlier one.
            m_customFormats.insert(id, customFormat(code));
            break;
        }
        case XF:
            need(record, 4, "XF");
            // XF records are appended in file order, so a cell's XF index is its position in this
            // list.
            m_xfFormats.append(u16(record.data, 2));
            break;
        case SST: {
            need(record, 8, "SST");
            const quint32 unique = u32(record.data, 4);
            QList<QByteArrayView> segments{record.data.sliced(8)};
            // The CONTINUE records are consumed here, so the main loop never sees them.
            while (records.peekType() == CONTINUE && records.next(record))
                segments.append(record.data);
            Segments strings(segments);
            // The count is the file's claim: memory is taken only as strings are really read.
            for (quint32 i = 0; i < unique && !strings.atEnd(); ++i)
                m_sharedStrings.append(strings.richString());
            break;
        }
        case BOUNDSHEET: {
            need(record, 7, "BOUNDSHEET");
            SheetRef sheet;
            sheet.offset = u32(record.data, 0);
            if (m_biff8) {
                Segments s({record.data.sliced(6)});
                // BIFF8 sheet names have a one-byte length, hence the short form of richString.
                sheet.name = s.richString(true);
            } else {
                const int length = uchar(record.data[6]);
                need(record, 7 + length, "BOUNDSHEET");
                sheet.name = byteString(record.data.sliced(7, length));
            }
            m_sheets.append(sheet);
            break;
        }
        default:
            break;
        }
    }
}

QStringList XlsReader::sheetNames() const
{
    QStringList names;
    for (const SheetRef &s : m_sheets)
        names << s.name;
    return names;
}

SheetGrid XlsReader::readSheet(int index) const
{
    SheetGrid grid;
    // index is taken as valid here; Workbook::sheet checks it before calling.
    const qint64 offset = m_sheets[index].offset;
    Records records(m_stream, offset);
    Record record;
    if (offset < 0 || !records.next(record) || record.type != BOF)
        damaged(QStringLiteral("sheet %1 does not start where the workbook says").arg(index + 1));

    // An XF index past the XF list gives the default format, and a custom format replaces the
    // built-in one with the same id.
    auto formatOf = [&](quint16 xf) {
        if (xf >= m_xfFormats.size())
            return NumberFormat();
        const int id = m_xfFormats[xf];
        return m_customFormats.value(id, builtinFormat(id));
    };
    auto number = [&](int row, int column, quint16 xf, double value) {
        grid.add(numberCell(row, column, value, formatOf(xf), m_date1904));
    };
    qint64 cells = 0;
    // A single count covers every cell record of the sheet and is checked as each record is taken,
    // so a huge MULRK fails before any of its cells are added.
    auto count = [&](qint64 n) {
        cells += n;
        if (cells > maxCells)
            damaged(QStringLiteral("more than %1 cells").arg(maxCells));
    };

    int depth = 1; // embedded charts have their own BOF … EOF inside a sheet
    int pendingRow = -1, pendingColumn = -1; // a formula whose text result follows
    // Old-style BOF types also raise the depth, so a nested substream of any version is passed
    // over until its own EOF; the sheet's EOF brings depth to 0 and ends the loop.
    while (depth > 0 && records.next(record)) {
        const QByteArrayView d = record.data;
        switch (record.type) {
        case BOF: case 0x0009: case 0x0209: case 0x0409:
            ++depth;
            continue;
        case EOF_:
            --depth;
            continue;
        default:
            break;
        }
        // Records inside embedded substreams are skipped, so their cells do not land in the sheet.
        if (depth != 1)
            continue;
        switch (record.type) {
        case NUMBER:
            need(record, 14, "NUMBER");
            count(1);
            // Row is at 0, column at 2, XF at 4 and the double at 6, 14 bytes in all.
            number(u16(d, 0), u16(d, 2), u16(d, 4), f64(d, 6));
            break;
        case RK:
            need(record, 10, "RK");
            count(1);
            number(u16(d, 0), u16(d, 2), u16(d, 4), rkValue(u32(d, 6)));
            break;
        case MULRK: {
            need(record, 6, "MULRK");
            const int row = u16(d, 0);
            const int first = u16(d, 2);
            // Example: a 24-byte record gives (24 − 6) / 6 = 3 cells, with XF words at 4, 10 and
            // 16 and RK values at 6, 12 and 18.
            const qsizetype n = (d.size() - 6) / 6;
            count(n);
            for (qsizetype i = 0; i < n; ++i)
                number(row, first + int(i), u16(d, 4 + i * 6), rkValue(u32(d, 6 + i * 6)));
            break;
        }
        case LABELSST: {
            need(record, 10, "LABELSST");
            const quint32 i = u32(d, 6);
            // The index is checked against the strings actually read, which may be fewer than the
            // SST claimed.
            if (i >= quint32(m_sharedStrings.size()))
                damaged(QStringLiteral("a cell refers to shared string %1, which does not exist").arg(i));
            count(1);
            grid.add(textCell(u16(d, 0), u16(d, 2), m_sharedStrings[qsizetype(i)]));
            break;
        }
        case LABEL:
        case RSTRING: {
            need(record, 8, "LABEL");
            QString text;
            if (m_biff8) {
                Segments s({d.sliced(6)});
                text = s.richString();
            } else {
                const int length = u16(d, 6);
                need(record, 8 + length, "LABEL");
                text = byteString(d.sliced(8, length));
            }
            count(1);
            grid.add(textCell(u16(d, 0), u16(d, 2), text));
            break;
        }
        case BOOLERR:
            need(record, 8, "BOOLERR");
            count(1);
            // Byte 7 chooses between an error, whose code is in byte 6, and a boolean held in byte
            // 6.
            if (d[7])
                grid.add(errorCell(u16(d, 0), u16(d, 2), errorCodeText(uchar(d[6]))));
            else
                grid.add(booleanCell(u16(d, 0), u16(d, 2), d[6] != 0));
            break;
        case FORMULA: {
            need(record, 14, "FORMULA");
            const int row = u16(d, 0), column = u16(d, 2);
            count(1);
            // Cleared on every FORMULA, so a STRING attaches only to the formula just before it.
            pendingRow = -1;
            // When the word at 12 is not 0xFFFF, the 8 bytes at 6 are the cached number; otherwise
            // byte 6 gives the kind of result, and byte 8 holds the boolean or error code.
            if (u16(d, 12) != 0xFFFF) {
                number(row, column, u16(d, 4), f64(d, 6));
                break;
            }
            switch (uchar(d[6])) {
            case 0:
                pendingRow = row;
                pendingColumn = column;
                break;
            case 1:
                grid.add(booleanCell(row, column, d[8] != 0));
                break;
            case 2:
                grid.add(errorCell(row, column, errorCodeText(uchar(d[8]))));
                break;
            default:
                break; // an empty text
            }
            break;
        }
        case STRING: {
            // A STRING with no pending text formula before it is ignored.
            if (pendingRow < 0)
                break;
            QString text;
            // BIFF8 result text may go on into CONTINUE records; BIFF5 text is a 16-bit length
            // followed by code-page bytes.
            if (m_biff8) {
                QList<QByteArrayView> segments{d};
                while (records.peekType() == CONTINUE && records.next(record))
                    segments.append(record.data);
                Segments s(segments);
                text = s.richString();
            } else {
                need(record, 2, "STRING");
                const int length = u16(d, 0);
                need(record, 2 + length, "STRING");
                text = byteString(d.sliced(2, length));
            }
            grid.add(textCell(pendingRow, pendingColumn, text));
            pendingRow = -1;
            break;
        }
        default:
            break;
        }
    }
    return grid;
}

} // namespace ecat::workbook
