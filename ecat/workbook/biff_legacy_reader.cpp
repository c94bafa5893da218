#include "workbook/biff_legacy_reader.h"

#include "workbook/biff_records.h"
#include "workbook/cell_values.h"
#include "workbook/code_pages.h"

namespace ecat::workbook {

namespace {

using namespace biff;

enum RecordType : quint16 {
    BOF2 = 0x0009,
    BOF3 = 0x0209,
    BOF4 = 0x0409,
    BOF5 = 0x0809,
    EOF_ = 0x000A,
    FILEPASS = 0x002F,
    CODEPAGE = 0x0042,
    DATEMODE = 0x0022,
    FORMAT2 = 0x001E, // BIFF2 and BIFF3
    FORMAT4 = 0x041E,
    XF2 = 0x0043,
    IXFE2 = 0x0044, // the XF index of the next BIFF2 cell whose attributes say 63
    XF3 = 0x0243,
    XF4 = 0x0443,
    SHEETHDR = 0x008F,
    // BIFF2 cells: row, column, three bytes of attributes, value.
    INTEGER2 = 0x0002,
    NUMBER2 = 0x0003,
    LABEL2 = 0x0004,
    BOOLERR2 = 0x0005,
    FORMULA2 = 0x0006,
    STRING2 = 0x0007,
    // BIFF3 and BIFF4 cells: row, column, XF index, value.
    NUMBER = 0x0203,
    LABEL = 0x0204,
    BOOLERR = 0x0205,
    FORMULA3 = 0x0206,
    FORMULA4 = 0x0406,
    STRING = 0x0207,
    RK = 0x027E,
};

constexpr quint16 workbookGlobals = 0x0100;

bool isBof(quint16 type)
{
    return type == BOF2 || type == BOF3 || type == BOF4 || type == BOF5;
}

[[noreturn]] void encrypted()
{
    throw WorkbookError(QStringLiteral("the workbook is encrypted (protected by a password); save it without a password"));
}

// The records that say how the whole file reads, in the globals of an Excel 4.0 workbook and in
// a worksheet of its own alike; false for any other record.
bool readFileSetting(const Record &record, int &codePage, bool &date1904)
{
    switch (record.type) {
    case FILEPASS:
        encrypted();
    case CODEPAGE:
        need(record, 2, "CODEPAGE");
        codePage = u16(record.data, 0);
        return true;
    case DATEMODE:
        need(record, 2, "DATEMODE");
        date1904 = u16(record.data, 0) == 1;
        return true;
    default:
        return false;
    }
}

// A format index without a FORMAT record names one of Excel's own formats, numbered per version.
NumberFormat missingFormat(int version, int index)
{
    const int firstDate = version >= 4 ? 18 : 12;
    if (index >= firstDate && index < firstDate + 4)
        return {FormatClass::Date, {}};
    if (index >= firstDate + 4 && index < firstDate + 8)
        return {FormatClass::Time, {}};
    if (index == firstDate + 8)
        return {FormatClass::DateTime, {}};
    return {};
}

struct Xf {
    int format = 0;
    bool style = false;
    bool ownFormat = true; // a cell XF whose format is not its style's
    int parent = 0;
};

// What a worksheet's records say about showing its cells: code page, date system, the number
// formats (numbered in the order of their records) and the XF records.
struct SheetStyles {
    int version = 2;
    int codePage = 1252;
    bool date1904 = false;
    QStringList formats;
    QList<Xf> xfs;

    void read(const Record &record);
    NumberFormat format(int index) const
    {
        return index < formats.size() ? customFormat(formats[index]) : missingFormat(version, index);
    }
    NumberFormat formatOfXf(int index) const
    {
        if (index >= xfs.size())
            return {};
        const Xf &xf = xfs[index];
        if (!xf.style && !xf.ownFormat && xf.parent < xfs.size())
            return format(xfs[xf.parent].format);
        return format(xf.format);
    }
    QString text(QByteArrayView bytes) const { return decodeCodePage(bytes, codePage); }
    // A byte string with a length of `lengthBytes` (1 or 2) at `at`.
    QString byteString(const Record &record, qsizetype at, int lengthBytes, const char *name) const
    {
        need(record, at + lengthBytes, name);
        const int length = lengthBytes == 1 ? uchar(record.data[at]) : u16(record.data, at);
        need(record, at + lengthBytes + length, name);
        return text(record.data.sliced(at + lengthBytes, length));
    }
};

void SheetStyles::read(const Record &record)
{
    if (readFileSetting(record, codePage, date1904))
        return;
    const QByteArrayView d = record.data;
    switch (record.type) {
    case FORMAT2:
        formats.append(byteString(record, 0, 1, "FORMAT"));
        break;
    case FORMAT4:
        formats.append(byteString(record, 2, 1, "FORMAT")); // the first two bytes are unused
        break;
    case XF2: {
        need(record, 4, "XF");
        Xf xf;
        xf.format = uchar(d[2]) & 0x3F;
        xfs.append(xf);
        break;
    }
    case XF3:
    case XF4: {
        need(record, 6, "XF");
        Xf xf;
        xf.format = uchar(d[1]);
        // BIFF3: type at 2, used attributes at 3, parent in the word at 4; BIFF4: type and
        // parent in the word at 2, used attributes at 5.
        const quint16 type = record.type == XF3 ? uchar(d[2]) : u16(d, 2);
        const quint16 parent = record.type == XF3 ? u16(d, 4) : u16(d, 2);
        const uchar used = record.type == XF3 ? uchar(d[3]) : uchar(d[5]);
        xf.style = type & 0x0004;
        xf.parent = parent >> 4;
        xf.ownFormat = used & 0x04;
        xfs.append(xf);
        break;
    }
    default:
        break;
    }
}

// Reads the cell records of one worksheet into a grid.
class CellReader {
public:
    CellReader(const SheetStyles &styles, SheetGrid &grid) : m_styles(styles), m_grid(grid) {}
    void read(const Record &record);

private:
    bool biff2(const Record &record) const { return record.type < 0x0100; }
    int row(const Record &record) const { return u16(record.data, 0); }
    int column(const Record &record) const { return u16(record.data, 2); }
    // Where the value starts: after three bytes of attributes (BIFF2) or an XF index.
    qsizetype valueAt(const Record &record) const { return biff2(record) ? 7 : 6; }
    // A BIFF2 cell names its XF in the low six bits of its first attribute byte (63: the one of
    // the IXFE record before it) and carries its own format index in the second, which counts
    // only in a file without XF records.
    NumberFormat format(const Record &record) const
    {
        if (!biff2(record))
            return m_styles.formatOfXf(u16(record.data, 4));
        if (m_styles.xfs.isEmpty())
            return m_styles.format(uchar(record.data[5]) & 0x3F);
        const int xf = uchar(record.data[4]) & 0x3F;
        return m_styles.formatOfXf(xf == 63 ? m_ixfe : xf);
    }
    void number(const Record &record, double value)
    {
        add(numberCell(row(record), column(record), value, format(record), m_styles.date1904));
    }
    void add(Cell cell)
    {
        if (++m_cells > maxCells)
            damaged(QStringLiteral("more than %1 cells").arg(maxCells));
        m_grid.add(std::move(cell));
    }
    void formula(const Record &record);

    const SheetStyles &m_styles;
    SheetGrid &m_grid;
    qint64 m_cells = 0;
    int m_ixfe = 0;
    int m_pendingRow = -1; // a formula whose text result follows in a STRING record
    int m_pendingColumn = -1;
};

void CellReader::read(const Record &record)
{
    const QByteArrayView d = record.data;
    switch (record.type) {
    case IXFE2:
        need(record, 2, "IXFE");
        m_ixfe = u16(d, 0);
        break;
    case INTEGER2:
        need(record, 9, "INTEGER");
        number(record, u16(d, 7));
        break;
    case NUMBER2:
    case NUMBER:
        need(record, valueAt(record) + 8, "NUMBER");
        number(record, f64(d, valueAt(record)));
        break;
    case RK:
        need(record, 10, "RK");
        number(record, rkValue(u32(d, 6)));
        break;
    case LABEL2:
    case LABEL: {
        need(record, 6, "LABEL");
        const QString text = m_styles.byteString(record, valueAt(record), biff2(record) ? 1 : 2, "LABEL");
        add(textCell(row(record), column(record), text));
        break;
    }
    case BOOLERR2:
    case BOOLERR: {
        const qsizetype at = valueAt(record);
        need(record, at + 2, "BOOLERR");
        if (d[at + 1])
            add(errorCell(row(record), column(record), errorCodeText(uchar(d[at]))));
        else
            add(booleanCell(row(record), column(record), d[at] != 0));
        break;
    }
    case FORMULA2:
    case FORMULA3:
    case FORMULA4:
        formula(record);
        break;
    case STRING2:
    case STRING:
        if (m_pendingRow >= 0) {
            const QString text = m_styles.byteString(record, 0, record.type == STRING2 ? 1 : 2, "STRING");
            add(textCell(m_pendingRow, m_pendingColumn, text));
            m_pendingRow = -1;
        }
        break;
    default:
        break;
    }
}

// A formula's cached result: a number, or a marker 0xFFFF in its last two bytes with the kind in
// its first byte (0 text in the STRING record that follows, 1 boolean, 2 error, 3 empty text).
void CellReader::formula(const Record &record)
{
    const qsizetype at = record.type == FORMULA2 ? 7 : 6;
    need(record, at + 8, "FORMULA");
    const QByteArrayView d = record.data;
    m_pendingRow = -1;
    if (u16(d, at + 6) != 0xFFFF) {
        number(record, f64(d, at));
        return;
    }
    switch (uchar(d[at])) {
    case 0:
        m_pendingRow = row(record);
        m_pendingColumn = column(record);
        break;
    case 1:
        add(booleanCell(row(record), column(record), d[at + 2] != 0));
        break;
    case 2:
        add(errorCell(row(record), column(record), errorCodeText(uchar(d[at + 2]))));
        break;
    default:
        break; // an empty text
    }
}

// Calls `take` with each record of the worksheet whose BOF is at `offset`, up to its EOF, passing
// over embedded substreams (each with its own BOF … EOF); returns the worksheet's BIFF version.
template <typename Take>
int forEachSheetRecord(const QByteArray &stream, qint64 offset, int index, Take take)
{
    Records records(stream, offset);
    Record record;
    if (!records.next(record) || !isBof(record.type))
        damaged(QStringLiteral("sheet %1 does not start with a BOF record").arg(index + 1));
    const int version = record.type == BOF2 ? 2 : record.type == BOF3 ? 3 : 4;
    int depth = 1;
    while (depth > 0 && records.next(record)) {
        if (isBof(record.type))
            ++depth;
        else if (record.type == EOF_)
            --depth;
        else if (depth == 1)
            take(record);
    }
    return version;
}

} // namespace

bool BiffLegacyReader::recognises(const QByteArray &bytes)
{
    if (bytes.size() < 8)
        return false;
    const quint16 type = u16(bytes, 0);
    return (type == BOF2 || type == BOF3 || type == BOF4) && u16(bytes, 2) >= 4 && u16(bytes, 2) <= 20;
}

BiffLegacyReader::BiffLegacyReader(const QByteArray &stream) : m_stream(stream)
{
    Records records(m_stream, 0);
    Record record;
    if (!records.next(record) || !isBof(record.type))
        damaged(QStringLiteral("it does not start with a BOF record"));
    need(record, 4, "BOF");
    if (u16(record.data, 2) != workbookGlobals) {
        m_sheets.append({QStringLiteral("Sheet1"), 0});
        return;
    }
    if (record.type != BOF4)
        throw WorkbookError(QStringLiteral("this is an Excel workspace file, which holds no sheets; open the workbooks it names"));

    // An Excel 4.0 workbook: each worksheet's BOF … EOF follows its SHEETHDR record, inside the
    // BOF … EOF of the workbook (sheets after the workbook's EOF are taken too).
    int depth = 1;
    while (records.next(record)) {
        if (isBof(record.type)) {
            ++depth;
            continue;
        }
        if (record.type == EOF_) {
            if (--depth <= 0 && records.peekType() != SHEETHDR)
                break;
            continue;
        }
        if (depth > 1 || (depth <= 0 && record.type != SHEETHDR))
            continue;
        if (readFileSetting(record, m_codePage, m_date1904) || record.type != SHEETHDR)
            continue;
        const QByteArrayView d = record.data;
        need(record, 5, "SHEETHDR"); // size of the worksheet's records, then its name
        const int length = uchar(d[4]);
        need(record, 5 + length, "SHEETHDR");
        m_sheets.append({decodeCodePage(d.sliced(5, length), m_codePage), records.position()});
    }
}

QStringList BiffLegacyReader::sheetNames() const
{
    QStringList names;
    for (const SheetRef &sheet : m_sheets)
        names << sheet.name;
    return names;
}

SheetGrid BiffLegacyReader::readSheet(int index) const
{
    const qint64 offset = m_sheets[index].offset;
    SheetStyles styles;
    styles.codePage = m_codePage;
    styles.date1904 = m_date1904;
    // Formats and XF records come before the cells in a well-made file; gathering them first
    // also serves files that write them later.
    styles.version = forEachSheetRecord(m_stream, offset, index, [&](const Record &record) { styles.read(record); });
    SheetGrid grid;
    CellReader cells(styles, grid);
    forEachSheetRecord(m_stream, offset, index, [&](const Record &record) { cells.read(record); });
    return grid;
}

} // namespace ecat::workbook
