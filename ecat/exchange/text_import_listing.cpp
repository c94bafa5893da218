#include "exchange/text_import_listing.h"

#include <QStringDecoder>

namespace ecat::exchange {

namespace {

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
    while (begin < end && uchar(line[begin]) <= ' ')
        ++begin;
    while (end > begin && uchar(line[end - 1]) <= ' ')
        --end;
    return line.mid(begin, end - begin);
}

QString decode(const QByteArray &bytes, const char *codec)
{
    QStringDecoder decoder(codec);
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

QList<QByteArray> splitLines(QByteArray file)
{
    QList<QByteArray> lines = file.split('\n');
    // A final line break ends the last line; it does not start another.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray &line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    return lines;
}

} // namespace

ListingCharset listingCharset(const QByteArray &file)
{
    if (hasHighBytes(file) && isValidUtf8(file))
        return ListingCharset::Utf8;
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
    const bool withPictureNumber = firstSpace < 4 && !line.startsWith(QLatin1String("   "));
    QString rest = line.trimmed();
    QStringList pieces;
    for (qsizetype cut = rest.indexOf(QLatin1String("  ")); cut >= 0; cut = rest.indexOf(QLatin1String("  "))) {
        pieces << rest.left(cut);
        rest = rest.mid(cut).trimmed();
    }
    RecordFields fields;
    if (!withPictureNumber && pieces.isEmpty()) {
        fields.name = rest;
        return fields;
    }
    QString *order[] = {&fields.pictureNumber, &fields.designation, &fields.name};
    const int skip = withPictureNumber ? 0 : 1;
    for (qsizetype i = 0; i < pieces.size() && i + skip < 3; ++i)
        *order[i + skip] = pieces[i];
    fields.quantity = rest;
    return fields;
}

bool ListingRecord::isGroup() const
{
    return pictureNumber.isEmpty() && designation == QLatin1String("_") && quantity.isEmpty();
}

ListingRecord makeRecord(const RecordFields &fields, const QString &englishLine)
{
    ListingRecord record;
    record.pictureNumber = fields.pictureNumber;
    record.designation = fields.designation.isEmpty() ? QStringLiteral("_") : fields.designation;
    record.name = fields.name;
    record.quantity = fields.quantity == QLatin1String("*") ? QStringLiteral("0") : fields.quantity;
    record.nameEn = englishLine.trimmed();
    return record;
}

Listing readListing(const QByteArray &file)
{
    Listing listing;
    listing.charset = listingCharset(file);
    QByteArray bytes = file;
    if (listing.charset == ListingCharset::Utf8 && bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QList<QByteArray> lines = splitLines(bytes);
    const char *recordCodec = listing.charset == ListingCharset::Utf8 ? "UTF-8"
        : listing.charset == ListingCharset::Oem                     ? "IBM866"
                                                                     : "windows-1251";
    const char *englishCodec = listing.charset == ListingCharset::Utf8 ? "UTF-8" : "windows-1251";
    for (qsizetype i = 0; i + 1 < lines.size(); i += 2)
        listing.records << makeRecord(cutRecordLine(decode(lines[i], recordCodec)), decode(lines[i + 1], englishCodec));
    return listing;
}

} // namespace ecat::exchange
