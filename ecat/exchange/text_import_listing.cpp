/*
 * Turns the bytes of a structure listing into records. A UTF-16 byte-order mark selects UTF-16.
 * Otherwise valid UTF-8 with non-ASCII bytes selects UTF-8, and failing that the first line
 * chooses between the two Cyrillic code pages. Lines that are too long, hold control characters or
 * have undecodable bytes are refused with StoreError naming the 1-based line. Lines then pair up:
 * each record line is cut into fields and joined with the English name on the line after it.
 */
#include "exchange/text_import_listing.h"

#include "store/catalog_schema.h"
#include "store/store_error.h"

#include <QStringDecoder>
#include <algorithm>

namespace ecat::exchange {

namespace {

// A pure ASCII file is not taken as UTF-8 here, so it goes on to the code-page guess, which
// decodes ASCII the same way.
bool hasHighBytes(const QByteArray &bytes)
{
    for (const char c : bytes)
        if (uchar(c) >= 0x80)
            return true;
    return false;
}

bool isValidUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes); // converts only when taken as a string
    Q_UNUSED(text);
    return !decoder.hasError();
}

QByteArray trimmedBlanks(const QByteArray &line)
{
    qsizetype begin = 0, end = line.size();
    // Every byte up to the space, tab and CR included, counts as blank.
    while (begin < end && uchar(line[begin]) <= ' ')
        ++begin;
    while (end > begin && uchar(line[end - 1]) <= ' ')
        --end;
    return line.mid(begin, end - begin);
}

// Decodes one line; false when a byte is not a character of the code page.
bool decode(const QByteArray &bytes, const char *codec, QString *text)
{
    QStringDecoder decoder(codec, QStringDecoder::Flag::Stateless);
    // A codec name the platform lacks leaves the line as Latin-1 and counts as decoded.
    if (!decoder.isValid()) {
        *text = QString::fromLatin1(bytes);
        return true;
    }
    *text = decoder.decode(bytes);
    return !decoder.hasError();
}

template<typename Text>
QList<Text> splitLines(const Text &file, typename Text::value_type lineFeed, typename Text::value_type carriageReturn)
{
    // Example: "a\r\nb\r\n" splits into "a\r", "b\r" and "". The empty last piece is dropped and
    // one CR is chopped from each, giving "a" and "b".
    QList<Text> lines = file.split(lineFeed);
    // A final line break ends the last line; it does not start another.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (Text &line : lines)
        if (line.endsWith(carriageReturn))
            line.chop(1);
    return lines;
}

[[noreturn]] void refuse(qsizetype index, const QString &why)
{
    // Indexes are 0-based, so the message shows index + 1.
    throw store::StoreError(QStringLiteral("Строка %1 списка: %2").arg(index + 1).arg(why));
}

QString controlText()
{
    return QStringLiteral("в ней управляющие знаки, так что файл не текстовый список структуры.");
}

QString tooLongText()
{
    return QStringLiteral("она длиннее %1 байт, а поля записи столько не вмещают.").arg(kLongestListingLine);
}

bool controlCharacter(uint c)
{
    // Tab is the only control character let through. DEL counts as one; 0x80–0x9F are not tested
    // here.
    return c != '\t' && (c < 0x20 || c == 0x7f);
}

// The lines of a listing that begins with a UTF-16 byte-order mark.
QStringList utf16Lines(const QByteArray &file)
{
    const bool little = file.startsWith("\xFF\xFE");
    QStringDecoder decoder(little ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(file.mid(2));
    // The error flag covers the whole text, so the line to blame is found by its replacement
    // character.
    const bool damaged = decoder.hasError();
    const QStringList lines = splitLines(text, QChar(u'\n'), QChar(u'\r'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Each UTF-16 unit counts as two bytes against the byte limit.
        if (lines[i].size() * 2 > kLongestListingLine)
            refuse(i, tooLongText());
        for (const QChar c : lines[i]) {
            if (controlCharacter(c.unicode()))
                refuse(i, controlText());
            if (damaged && c == QChar::ReplacementCharacter)
                refuse(i, QStringLiteral("она не в кодировке UTF-16."));
        }
    }
    return lines;
}

// One pass over the bytes before anything is copied or decoded, so that a file that is no listing
// (a line of 50 MB, binary data) takes no memory beyond its own.
void checkRawLines(const QByteArray &file)
{
    // line counts the line feeds passed, giving refuse its 0-based line. start is the first byte
    // of the current line.
    qsizetype line = 0, start = 0;
    for (qsizetype i = 0; i < file.size(); ++i) {
        const uchar c = uchar(file[i]);
        if (c == '\n') {
            ++line;
            start = i + 1;
            continue;
        }
        // The check fires on the first byte past the limit. A CR just before LF is exempt, since
        // splitLines drops it, so a line exactly at the limit that ends in CRLF passes.
        if (i - start >= kLongestListingLine && !(c == '\r' && i + 1 < file.size() && file[i + 1] == '\n'))
            refuse(line, tooLongText());
        // A CR is allowed only before LF or as the file's last byte. Anywhere else it is a control
        // character.
        if (controlCharacter(c) && !(c == '\r' && (i + 1 == file.size() || file[i + 1] == '\n')))
            refuse(line, controlText());
    }
}

// The lines of a listing in a code page, each checked before it is decoded.
QStringList codePageLines(const QByteArray &file, ListingCharset charset)
{
    QByteArray bytes = file;
    if (charset == ListingCharset::Utf8 && bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QList<QByteArray> raw = splitLines(bytes, '\n', '\r');
    // Record lines, at even indexes, use the listing's own code page. English lines use
    // windows-1251 for both Cyrillic code pages, and UTF-8 in UTF-8 listings.
    const char *recordCodec = charset == ListingCharset::Utf8 ? "UTF-8"
        : charset == ListingCharset::Oem                     ? "IBM866"
                                                             : "windows-1251";
    const char *englishCodec = charset == ListingCharset::Utf8 ? "UTF-8" : "windows-1251";
    QStringList lines;
    lines.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        // This repeats the raw limits on the split line, now without the UTF-8 mark and the final
        // CR.
        if (raw[i].size() > kLongestListingLine)
            refuse(i, tooLongText());
        for (const char c : raw[i])
            if (controlCharacter(uchar(c)))
                refuse(i, controlText());
        // Record lines and English lines alternate.
        const char *codec = i % 2 == 0 ? recordCodec : englishCodec;
        QString text;
        const bool decoded = decode(raw[i], codec, &text);
        // A byte the code page leaves undefined (0x98 of 1251) may come out as a C1 control.
        if (!decoded || std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x80 && c.unicode() < 0xa0; }))
            refuse(i, QStringLiteral("в ней байты, которых нет в кодировке %1.").arg(QString::fromLatin1(codec)));
        lines << text;
    }
    return lines;
}

} // namespace

ListingCharset listingCharset(const QByteArray &file)
{
    // The UTF-8 mark is left here, so a file with a mark counts as valid UTF-8 with high bytes.
    if (hasHighBytes(file) && isValidUtf8(file))
        return ListingCharset::Utf8;
    // Only the trimmed first line is counted. Bytes from 0xC0 up count for windows-1251; 0x80–0xAF
    // and 0xE0–0xEF count for CP866. A byte 0xE0 counts for both. A tie, including a line with no
    // high bytes, chooses Oem.
    const QByteArray first = trimmedBlanks(file.left(file.indexOf('\n') < 0 ? file.size() : file.indexOf('\n')));
    int ansi = 0, oem = 0;
    for (const char c : first) {
        const uchar b = uchar(c);
        if (b >= 0xC0)
            ++ansi;
        if ((b >= 0x80 && b <= 0xAF) || (b >= 0xE0 && b <= 0xEF))
            ++oem;
    }
    return ansi > oem ? ListingCharset::Ansi : ListingCharset::Oem;
}

RecordFields cutRecordLine(const QString &line)
{
    const qsizetype firstSpace = line.indexOf(QLatin1Char(' '));
    // A picture number leads when the first space falls within the first four characters and the
    // line does not open with three blanks. Fields are separated by runs of two or more spaces.
    const bool withPictureNumber = firstSpace < 4 && !line.startsWith(QLatin1String("   "));
    QString rest = line.trimmed();
    QStringList pieces;
    for (qsizetype cut = rest.indexOf(QLatin1String("  ")); cut >= 0; cut = rest.indexOf(QLatin1String("  "))) {
        pieces << rest.left(cut);
        rest = rest.mid(cut).trimmed();
    }
    RecordFields fields;
    // With no picture number and no separator, the whole trimmed line is the name, as in a group
    // line.
    if (!withPictureNumber && pieces.isEmpty()) {
        fields.name = rest;
        return fields;
    }
    QString *order[] = {&fields.pictureNumber, &fields.designation, &fields.name};
    // Example: "12  АБВ.001  Корпус  2" gives the picture number "12", the designation "АБВ.001",
    // the name "Корпус" and the quantity "2". With three leading blanks the pieces start at the
    // designation instead. Pieces past the name are dropped, and the last text is always the
    // quantity.
    const int skip = withPictureNumber ? 0 : 1;
    for (qsizetype i = 0; i < pieces.size() && i + skip < 3; ++i)
        *order[i + skip] = pieces[i];
    fields.quantity = rest;
    return fields;
}

bool ListingRecord::isGroup() const
{
    // The "_" designation is the one makeRecord stores for an empty designation.
    return pictureNumber.isEmpty() && designation == QLatin1String("_") && quantity.isEmpty();
}

ListingRecord makeRecord(const RecordFields &fields, const QString &englishLine)
{
    ListingRecord record;
    record.pictureNumber = fields.pictureNumber;
    record.designation = fields.designation.isEmpty() ? QStringLiteral("_") : fields.designation;
    record.name = fields.name;
    // A quantity of "*" is stored as "0".
    record.quantity = schema::fittedText(fields.quantity == QLatin1String("*") ? QStringLiteral("0") : fields.quantity);
    record.nameEn = schema::fittedText(englishLine.trimmed());
    return record;
}

Listing readListing(const QByteArray &file)
{
    Listing listing;
    QStringList lines;
    // Only UTF-16 marks are tested here. The UTF-8 mark is removed in codePageLines.
    if (file.startsWith("\xFF\xFE") || file.startsWith("\xFE\xFF")) {
        listing.charset = ListingCharset::Utf16;
        lines = utf16Lines(file);
    } else {
        checkRawLines(file);
        listing.charset = listingCharset(file);
        lines = codePageLines(file, listing.charset);
    }
    // A final record line without its English line is left out. A record whose name and
    // designation make no valid key is refused at its record line.
    for (qsizetype i = 0; i + 1 < lines.size(); i += 2) {
        ListingRecord record = makeRecord(cutRecordLine(lines[i]), lines[i + 1]);
        const QString problem = schema::itemKeyProblem(record.name, record.designation);
        if (!problem.isEmpty())
            refuse(i, problem);
        listing.records << std::move(record);
    }
    return listing;
}

} // namespace ecat::exchange
