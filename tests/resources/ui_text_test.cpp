/*
 * Checks the interface text table: Russian by default, English on request, and the English text
 * given directly for numbers from 1000 up. It also checks empty strings outside 0 to 112, the
 * 255-character limit, and that every text up to 54 is present in both languages.
 */
#include "resources/ui_text.h"

#include <gtest/gtest.h>

using ecat::resources::UiLanguage;
using ecat::resources::UiText;

TEST(UiText, RussianEnglishAndDirectEnglishNumbers)
{
    EXPECT_EQ(UiText(0), QStringLiteral("Электронный каталог. Версия 1.4.5 "));
    EXPECT_EQ(UiText(0, UiLanguage::English), QStringLiteral("The Electronic Catalogue. Version 1.4.5 "));
    EXPECT_EQ(UiText(1007), QStringLiteral("Open a Catalogue"));
    // Asking for 1007 gives the English text of 7 even when Russian is requested.
    EXPECT_EQ(UiText(7, UiLanguage::English), UiText(1007, UiLanguage::Russian));
    EXPECT_EQ(UiText(54), QStringLiteral("Следующее отмеченное изделие"));
    // The English form of 44 starts with the Cyrillic letter С, as the table has it.
    EXPECT_EQ(UiText(44, UiLanguage::English).front(), QChar(0x0421));
    EXPECT_EQ(UiText(110, UiLanguage::English), QStringLiteral("It is necessary to open picture"));
    // 113 lies past the last text, so it gives an empty string, as a negative number does.
    EXPECT_TRUE(UiText(113).isEmpty());
    EXPECT_TRUE(UiText(-1).isEmpty());
}

TEST(UiText, EveryTextFitsAndMainWindowTextsAreComplete)
{
    for (int n = 0; n <= 112; ++n) {
        EXPECT_LE(UiText(n).size(), 255) << n;
        EXPECT_LE(UiText(n, UiLanguage::English).size(), 255) << n;
    }
    for (int n = 0; n <= 54; ++n) {
        EXPECT_FALSE(UiText(n).isEmpty()) << n;
        EXPECT_FALSE(UiText(n, UiLanguage::English).isEmpty()) << n;
    }
}
