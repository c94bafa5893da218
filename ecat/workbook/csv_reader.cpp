/*
 * Parses delimited text into one sheet of text cells. The bytes are decoded first and the
 * separator is picked from the first line. The constructor then scans the text once, handling
 * quoted fields, separators and line breaks, and adds each finished field. Cells arrive strictly
 * in row and column order, so the grid stays sorted without finish().
 */
#include "workbook/csv_reader.h"

#include "workbook/cell_values.h"
#include "workbook/code_pages.h"
#include "workbook/workbook_error.h"

#include <QStringDecoder>

namespace ecat::workbook {

namespace {

constexpr int maxCsvColumns = 16384;

} // namespace

QString decodeUtf8Or1251(const QByteArray &bytes)
{
    QByteArrayView view(bytes);
    // A leading byte-order mark is dropped, and the rest is taken as UTF-8 without a validity
    // check.
    if (view.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(view.sliced(3));
    // Any invalid UTF-8 sequence sends the whole text to code page 1251 instead.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(view);
    if (!utf8.hasError())
        return text;
    return decode1251(view);
}

QChar CsvReader::detectSeparator(QStringView text)
{
    int comma = 0, semicolon = 0, tab = 0;
    bool quoted = false;
    for (QChar c : text) {
        // A quote toggles quoted mode, so a line break inside quotes does not end the first line.
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            break;
        else if (c == QLatin1Char(','))
            ++comma;
        else if (c == QLatin1Char(';'))
            ++semicolon;
        else if (c == QLatin1Char('\t'))
            ++tab;
    }
    // On a tie the rarer character in data wins: "12,50;x" is two fields.
    if (tab > 0 && tab >= comma && tab >= semicolon)
        return QLatin1Char('\t');
    if (semicolon > 0 && semicolon >= comma)
        return QLatin1Char(';');
    return QLatin1Char(',');
}

CsvReader::CsvReader(const QByteArray &bytes)
{
    const QString text = decodeUtf8Or1251(bytes);
    const QChar separator = detectSeparator(text);
    int row = 0, column = 0;
    qint64 cells = 0;
    QString field;
    bool wasQuoted = false;
    auto endField = [&] {
        // An empty unquoted field adds no cell, but a quoted "" adds an empty text cell. The
        // column advances either way.
        if (!field.isEmpty() || wasQuoted) {
            if (++cells > maxCells)
                throw WorkbookError(QStringLiteral("more than %1 cells").arg(maxCells));
            m_grid.add(textCell(row, column, field));
        }
        field.clear();
        wasQuoted = false;
        if (++column > maxCsvColumns)
            throw WorkbookError(QStringLiteral("a line has more than %1 fields").arg(maxCsvColumns));
    };
    const qsizetype n = text.size();
    qsizetype i = 0;
    bool lineHasContent = false;
    while (i < n) {
        const QChar c = text[i];
        // A quote opens a quoted field only at the field's start. Elsewhere it is a literal, and
        // text after a closing quote joins the same field.
        if (c == QLatin1Char('"') && field.isEmpty() && !wasQuoted) {
            // A quoted field: separators and line breaks inside are text, "" is a quote.
            wasQuoted = true;
            lineHasContent = true;
            ++i;
            for (;;) {
                if (i >= n)
                    break; // an unclosed quote runs to the end, as spreadsheet programs read it
                if (text[i] == QLatin1Char('"')) {
                    if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                        field += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text[i++];
            }
            continue;
        }
        if (c == separator) {
            endField();
            lineHasContent = true;
            ++i;
            continue;
        }
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // A blank line adds no field but still advances the row.
            if (lineHasContent || !field.isEmpty())
                endField();
            ++row;
            column = 0;
            lineHasContent = false;
            // CR LF is one break; a lone CR or LF is one as well.
            i += (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n')) ? 2 : 1;
            continue;
        }
        field += c;
        lineHasContent = true;
        ++i;
    }
    if (lineHasContent || !field.isEmpty())
        endField();
}

QStringList CsvReader::sheetNames() const
{
    return {QStringLiteral("Sheet1")};
}

SheetGrid CsvReader::readSheet(int) const
{
    return m_grid;
}

} // namespace ecat::workbook
