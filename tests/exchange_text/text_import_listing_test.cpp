/*
 * Unit tests for reading text listings. They cover cutting a record line into picture number,
 * designation, name and quantity; filling record defaults and telling groups from parts; choosing
 * the charset; and pairing each record line with the English line after it. Each test feeds one
 * free function a table of inputs and compares the result, printing the input (raw bytes as hex)
 * on failure. encoded() produces the same Russian text as windows-1251, IBM866 or UTF-8 bytes.
 */
#include "exchange/text_import_listing.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

using namespace ecat::exchange;

// Readable failures.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// Returns the text's bytes in the named code page, so one literal can serve every charset case.
QByteArray encoded(const QString &text, const char *codec)
{
    QStringEncoder encoder(codec);
    return encoder.encode(text);
}

// line is a UTF-8 literal, and expected lists picture number, designation, name and quantity in
// that order.
struct CutCase {
    const char *line;
    RecordFields expected;
};

TEST(ListingCutTest, FieldsOfRecordLines)
{
    // The table shows that fields are split by runs of two or more spaces, while a single space
    // stays inside a field. The first field counts as the picture number only when a space falls
    // within its first four characters. For example, "1234 X" becomes the designation, while "123
    // X" is a picture number. With fewer than four fields, the last one goes to the quantity. With
    // more, the extra middle field ("пружинная") is dropped.
    const CutCase cases[] = {
        {"12  ДТ-001  Болт  4", {"12", "ДТ-001", "Болт", "4"}},
        {"12  ДТ-001  Болт с гайкой   4   ", {"12", "ДТ-001", "Болт с гайкой", "4"}},
        // The first space beyond the fourth character: no picture number.
        {"Двигатель в сборе", {"", "", "Двигатель в сборе", ""}},
        {"1234 X  Y  Z", {"", "1234 X", "Y", "Z"}},
        {"Корпусные детали  КД-1  Рама  1", {"", "Корпусные детали", "КД-1", "1"}},
        // Three leading spaces: no picture number either.
        {"   ДТ-001  Болт  2", {"", "ДТ-001", "Болт", "2"}},
        {"     ", {"", "", "", ""}},
        // A space among the first four characters: a picture number.
        {"123 X  Y  Z  W", {"123 X", "Y", "Z", "W"}},
        {"12 ДТ-001  Болт  4", {"12 ДТ-001", "Болт", "", "4"}},
        {"7  ДТ-1  Шайба  пружинная  *", {"7", "ДТ-1", "Шайба", "*"}},
        // Fewer cuts: the last field present is the quantity.
        {"5  ДТ-1  Винт", {"5", "ДТ-1", "", "Винт"}},
        {"5  Винт", {"5", "", "", "Винт"}},
        {"Гайка", {"", "", "", "Гайка"}},
        {"", {"", "", "", ""}},
        {"3  _  Шайба  1", {"3", "_", "Шайба", "1"}},
    };
    // Each literal is turned from UTF-8 into QString before cutting, and the line is printed on
    // failure.
    for (const CutCase &c : cases)
        EXPECT_EQ(cutRecordLine(QString::fromUtf8(c.line)), c.expected) << c.line;
}

TEST(ListingCutTest, DefaultsAndRecordKinds)
{
    // The record shows three defaults: an empty designation becomes "_", a "*" quantity becomes
    // "0", and the English name is trimmed.
    const ListingRecord part = makeRecord({"5", "", "Шайба", "*"}, QStringLiteral("  Washer  "));
    EXPECT_EQ(part.designation, QStringLiteral("_"));
    EXPECT_EQ(part.quantity, QStringLiteral("0"));
    EXPECT_EQ(part.nameEn, QStringLiteral("Washer"));
    EXPECT_FALSE(part.isGroup());

    // A record is a group when its quantity is empty and its designation is empty or "_". A record
    // with only a quantity is a part.
    EXPECT_TRUE(makeRecord({"", "", "Двигатель", ""}, {}).isGroup());
    EXPECT_TRUE(makeRecord({"", "", "", ""}, {}).isGroup());
    EXPECT_TRUE(makeRecord({"", "_", "Двигатель", ""}, {}).isGroup());
    EXPECT_FALSE(makeRecord({"", "ДТ-1", "Болт", ""}, {}).isGroup());
    EXPECT_FALSE(makeRecord({"", "", "", "Гайка"}, {}).isGroup());
}

TEST(ListingCharsetTest, DecidedFromTheFirstLine)
{
    // The double space in the text makes the whole line a single name field.
    const QString russian = QStringLiteral("Двигатель  в сборе");
    struct Case {
        QByteArray file;
        ListingCharset expected;
    } cases[] = {
        {"Engine group\r\nEngine\r\n", ListingCharset::Oem},
        {"\r\n\r\n", ListingCharset::Oem},
        {encoded(russian, "windows-1251") + "\r\nEngine\r\n", ListingCharset::Ansi},
        {encoded(russian, "IBM866") + "\r\nEngine\r\n", ListingCharset::Oem},
        // Only letters that are Cyrillic in both pages: not more 1251 letters than 866 ones.
        {encoded(QStringLiteral("ежик"), "windows-1251") + "\r\n\r\n", ListingCharset::Oem},
        // Latin first line, Russian later: still decided by the first line.
        {"Engine\r\nx\r\n" + encoded(russian, "windows-1251") + "\r\n\r\n", ListingCharset::Oem},
        {russian.toUtf8() + "\r\nEngine\r\n", ListingCharset::Utf8},
        {"Engine\r\nx\r\n" + russian.toUtf8() + "\r\n\r\n", ListingCharset::Utf8},
    };
    // The cases show that UTF-8 is detected from text anywhere in the file. The choice between
    // windows-1251 and IBM866 looks only at the first line, and it gives Oem when that line has no
    // Cyrillic or no more windows-1251 letters than IBM866 ones.
    for (const Case &c : cases)
        EXPECT_EQ(listingCharset(c.file), c.expected) << c.file.toHex().toStdString();
}

TEST(ListingReadTest, RecordsInEachCharsetDecodeAlike)
{
    // The group line and its English line come first, then one part line with its English line,
    // giving two records.
    const QString text = QStringLiteral("Блок цилиндров\r\nCylinder block\r\n5  ДТ-001  Болт М8  4\r\nBolt\r\n");
    // Each code page must yield identical names and designations, so decoding depends on the
    // detected charset.
    for (const char *codec : {"windows-1251", "IBM866", "UTF-8"}) {
        const Listing listing = readListing(encoded(text, codec));
        ASSERT_EQ(listing.records.size(), 2) << codec;
        EXPECT_EQ(listing.records[0].name, QStringLiteral("Блок цилиндров")) << codec;
        EXPECT_EQ(listing.records[0].nameEn, QStringLiteral("Cylinder block"));
        // A line with no picture number, designation or quantity is read as a group.
        EXPECT_TRUE(listing.records[0].isGroup());
        EXPECT_EQ(listing.records[1].name, QStringLiteral("Болт М8")) << codec;
        EXPECT_EQ(listing.records[1].designation, QStringLiteral("ДТ-001")) << codec;
        EXPECT_EQ(listing.records[1].pictureNumber, QStringLiteral("5"));
    }
}

// Lines are taken in pairs: a record line, then its English line. A record line with nothing after
// it is dropped. In the last case the two trailing blank lines form a pair, giving a record with
// an empty name.
TEST(ListingReadTest, StrictPairsAndTheLastLine)
{
    struct Case {
        QByteArray file;
        // Records are compared by name. For a quantity-only line the name is empty.
        QStringList names; // the records read, by name or quantity
    } cases[] = {
        // The last record line has no English line: it is not read.
        {"Group A\r\nA\r\nGroup B", {"Group A"}},
        {"Group A\r\nA\r\nGroup B\r\n", {"Group A"}},
        {"Group A\r\nA", {"Group A"}},
        {"Group A\r\n", {}},
        // A blank English line is still the English line.
        {"Group A\r\n\r\nGroup B\r\nB\r\n", {"Group A", "Group B"}},
        // Line feeds alone end lines too.
        {"Group A\nA\nGroup B\nB\n", {"Group A", "Group B"}},
        {"Group A\r\nA\r\n\r\n\r\n", {"Group A", ""}},
    };
    for (const Case &c : cases) {
        const Listing listing = readListing(c.file);
        QStringList names;
        for (const ListingRecord &record : listing.records)
            names << record.name;
        EXPECT_EQ(names, c.names) << c.file.toStdString();
    }
}

// The record line is IBM866 but the English line is windows-1251. Both decode correctly, so in an
// Oem listing the English line is read as windows-1251.
TEST(ListingReadTest, EnglishLineOfAnOemListingIsReadAs1251)
{
    const QByteArray file = encoded(QStringLiteral("Рама в сборе"), "IBM866") + "\r\n" + encoded(QStringLiteral("Frame Рама"), "windows-1251")
        + "\r\n";
    const Listing listing = readListing(file);
    ASSERT_EQ(listing.charset, ListingCharset::Oem);
    ASSERT_EQ(listing.records.size(), 1);
    EXPECT_EQ(listing.records[0].name, QStringLiteral("Рама в сборе"));
    EXPECT_EQ(listing.records[0].nameEn, QStringLiteral("Frame Рама"));
}

} // namespace
