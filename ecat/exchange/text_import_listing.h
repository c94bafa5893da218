#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Reading a structure listing: a text file of two-line records, a record line holding up to
// four fields and an English line holding the record's English name.
namespace ecat::exchange {

enum class ListingCharset {
    Ansi, // code page 1251
    Oem,  // code page 866 (record lines only; English lines are read as 1251)
    Utf8, // a listing made on today's systems
    Utf16, // a listing that begins with a UTF-16 byte-order mark
};

// The character set of a listing: UTF-8 when the whole file is valid UTF-8 holding bytes above
// ASCII; otherwise decided from the first line, trimmed of blanks, by counting its bytes that
// are Cyrillic letters in 1251 (0xC0–0xFF) and in 866 (0x80–0xAF, 0xE0–0xEF): 1251 only when
// it has more of the first.
ListingCharset listingCharset(const QByteArray &file);

// The fields of a record line as cut (defaults not yet applied).
struct RecordFields {
    QString pictureNumber;
    QString designation;
    QString name;
    QString quantity;
    bool operator==(const RecordFields &) const = default;
};

// Cuts a record line at each run of two or more spaces. A line whose first space stands beyond
// its fourth character, or that begins with three spaces, has no picture number; with fewer
// cuts than fields the text after the last cut is always the quantity.
RecordFields cutRecordLine(const QString &line);

// One record of a listing with the defaults applied ("_" for no designation, "0" for "*").
struct ListingRecord {
    QString pictureNumber;
    QString designation;
    QString name;
    QString quantity;
    QString nameEn;
    // A group line: no picture number, no designation and no quantity.
    bool isGroup() const;
};

ListingRecord makeRecord(const RecordFields &fields, const QString &englishLine);

struct Listing {
    ListingCharset charset = ListingCharset::Oem;
    QList<ListingRecord> records;
};

// The most bytes a listing line may hold: four fields of 255 characters with room for their
// separators. A longer line cannot be a record, and would only take memory.
inline constexpr qsizetype kLongestListingLine = 4096;

// Reads a listing's bytes. A record line is taken only when a line follows it (its English
// line); lines end with CR LF or LF. A file with a UTF-16 byte-order mark is read as UTF-16.
// Throws StoreError naming the line (from 1) for a file that is not a text listing: a line with
// NUL or another control character (tab aside), one not valid in the listing's code page, one
// longer than kLongestListingLine; and for a record whose name and designation make no item key
// (a "#" in either, or too long). Other texts are cut to their fields.
Listing readListing(const QByteArray &file);

} // namespace ecat::exchange
