/*
 * Tests reading the numbered string resource and the design captions file. A resource file is
 * written by hand with a comment, a blank line, CRLF and LF line ends, both tab and equals
 * separators, escapes, a non-numeric key and an over-long text; readStringResource reads it and
 * SetupTexts loads it for Russian. captionsFileFor chooses the captions file beside the program,
 * and readCaptionsFile parses its key=value lines.
 */
#include "setup_texts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace installer::test {
namespace {

// ASSERT_TRUE in a void helper only returns from the helper, so a failed open lets the calling
// test go on.
void writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

TEST(SetupTexts, ResourceFileReadsNumbersEscapesAndCutsLongTexts)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Strings.dll"));
    writeFile(file, "\xEF\xBB\xBF# comment\r\n0\tЗаменить?\r\n\r\n1=a\\\\b\\nc\n2\tname=with equals\nx\tnot a number\n4\t"
                        + QByteArray(300, 'w') + "\n");
    // The comment line, the blank line and the line keyed x are not read as entries.
    const auto resource = readStringResource(file);
    ASSERT_TRUE(resource);
    EXPECT_EQ(resource->value(0), QStringLiteral("Заменить?"));
    // The escaped backslash becomes one backslash and the escaped n becomes a line break.
    EXPECT_EQ(resource->value(1), QStringLiteral("a\\b\nc"));
    // Only the first separator splits the line, so the later equals sign stays in the text.
    EXPECT_EQ(resource->value(2), QStringLiteral("name=with equals"));
    EXPECT_EQ(resource->size(), 4);
    SetupTexts texts;
    texts.load(*resource, Locale::Russian);
    // The 300-character entry is cut to 254 characters.
    EXPECT_EQ(texts.text(SetupText::RestartCaption).size(), 254);
    EXPECT_TRUE(texts.text(SetupText::RestartText).isEmpty());
    // A missing file gives an empty result rather than throwing.
    EXPECT_FALSE(readStringResource(dir.filePath(QStringLiteral("missing.dll"))));
}

TEST(SetupTexts, DesignFileByAbbreviationThenByItsFirstTwoLetters)
{
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("Setup"));
    // With no captions file beside the program the path is empty.
    EXPECT_TRUE(captionsFileFor(program, QStringLiteral("RUS")).isEmpty());
    writeFile(dir.filePath(QStringLiteral("Setup.RU")), "BtnOK=Поставить\n");
    // With only Setup.RU present, the first two letters of RUS find it.
    EXPECT_EQ(captionsFileFor(program, QStringLiteral("RUS")), dir.filePath(QStringLiteral("Setup.RU")));
    writeFile(dir.filePath(QStringLiteral("Setup.RUS")), "BtnOK=Ставить\nBtnShowPan.Hint=Папка\\n…\n");
    // Once Setup.RUS exists, the full abbreviation wins over the two-letter file.
    EXPECT_EQ(captionsFileFor(program, QStringLiteral("RUS")), dir.filePath(QStringLiteral("Setup.RUS")));
    // A program file with an extension has it replaced.
    EXPECT_EQ(captionsFileFor(dir.filePath(QStringLiteral("Setup.exe")), QStringLiteral("RUS")),
              dir.filePath(QStringLiteral("Setup.RUS")));
    const auto captions = readCaptionsFile(dir.filePath(QStringLiteral("Setup.RUS")));
    EXPECT_EQ(captions.value(QStringLiteral("BtnOK")), QStringLiteral("Ставить"));
    // An escaped n in a caption becomes a real line break.
    EXPECT_EQ(captions.value(QStringLiteral("BtnShowPan.Hint")), QStringLiteral("Папка\n…"));
}

} // namespace
} // namespace installer::test
